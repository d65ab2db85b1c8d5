#pragma once

#include <stdexcept>
#include <string>

namespace talmiro {

/// A failed open, read, write or close of a file; what() is the text the user sees.
class FileError : public std::runtime_error {
public:
    explicit FileError(const std::string& message) : std::runtime_error(message) {}
};

/// Returns the user's text for a system error number (errno; GetLastError's number on
/// Windows): "File not found", "Invalid filename", "Too many open files", "File access denied"
/// or "I/O error %d".
std::string FileErrorMessage(int systemError);

/// Throws the FileError for the last system error of an operation on path; the path tells
/// a missing file ("File not found") from a missing directory on its way ("Invalid filename").
[[noreturn]] void ThrowFileError(int systemError, const std::string& path);

/// Returns message as the error box shows it: a full stop is added when the message is not
/// empty and its last character has a code above that of the full stop.
std::string WithFullStop(const std::string& message);

}  // namespace talmiro
