#pragma once

// The operating system's side of the engine's file work: opening, reading, writing and closing
// files, directories, and the listing of a directory. One implementation for POSIX systems,
// one for Windows; both report every failure as FileError with the user's text for the
// system's error number.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace talmiro {

/// The platform's path separator: "\" on Windows, "/" elsewhere.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

/// A file opened through the operating system and read or written in blocks. File names
/// are passed to the system as the bytes they are.
class SystemFile {
public:
#ifdef _WIN32
    using Handle = void*;  // a Windows HANDLE
#else
    using Handle = int;    // a file descriptor
#endif

    /// Opens an existing file for reading; throws FileError when it can't.
    static SystemFile OpenForReading(const std::string& path);

    /// Creates a new file for writing; throws FileError when it can't or when one of that
    /// name exists.
    static SystemFile CreateNew(const std::string& path);

    ~SystemFile();  // closes a file that is still open, ignoring any failure
    SystemFile(const SystemFile&) = delete;
    SystemFile& operator=(const SystemFile&) = delete;

    /// Reads up to size bytes into buffer; returns how many were read, 0 at the end of the
    /// file. Throws FileError on a read error.
    std::size_t Read(char* buffer, std::size_t size);

    /// Writes all size bytes of data; throws FileError on a write error (a full disk).
    void Write(const char* data, std::size_t size);

    /// Closes the file; throws FileError when the close fails. Safe to call twice.
    void Close();

private:
    SystemFile(Handle handle, const std::string& path) : handle_(handle), path_(path) {}

    Handle handle_;
    std::string path_;
    bool open_ = true;
};

/// Returns true when something (a file, a directory, a link) exists at path.
bool PathExists(const std::string& path);

/// Returns true when path names an existing directory.
bool DirectoryExists(const std::string& path);

/// Creates one directory level; returns 0, or the system's error number when it could not be
/// created (one that exists already gives the system's number for that). Never throws.
int CreateDirectoryLevel(const std::string& path);

/// Throws FileError when path can't be opened for writing without changing it; does nothing
/// when it does not exist. Tells a read-only file before a new version is put in its place.
void CheckWritable(const std::string& path);

/// Puts the file from in place of to, replacing it at once; throws FileError on failure.
void ReplaceFile(const std::string& from, const std::string& to);

/// Removes a file, ignoring failure (used to clean up after a failed write).
void RemoveFileQuietly(const std::string& path) noexcept;

/// What a directory listing gives: regular files or sub-directories.
enum class EntryKind { File, Directory };

/// Returns the names (without path) of the entries of directory of that kind that the system
/// does not hide, in no particular order. Throws FileError when the directory can't be read;
/// "Invalid filename" when it is missing or not a directory.
std::vector<std::string> ListVisibleEntries(const std::string& directory, EntryKind kind);

/// Returns UTF-16 text as the system's 8-bit text: UTF-8 on POSIX systems, the ANSI code page
/// on Windows. Never fails; what can't be shown becomes a replacement character.
std::string SystemTextFromUtf16(std::u16string_view text);

namespace detail {

/// Returns true for a path the system would read only in part, up to its NUL byte: such a
/// name would open some other file, so it is refused.
inline bool HasForbiddenByte(std::string_view path) {
    return path.find('\0') != std::string_view::npos;
}

}  // namespace detail

}  // namespace talmiro
