#include "engine/file_error.h"

#include <utility>

#ifdef _WIN32
#include <windows.h>

#include "engine/wide_text.h"
#else
#include <cerrno>
#include <system_error>

#include "engine/system_files.h"
#endif

#include "engine/text.h"

namespace talmiro {

namespace {

#ifndef _WIN32
// What "No space left on device" means where a file or a directory is made: the disk may have
// bytes left but no entry for one more file (its inodes are used up).
const char* const kNoRoomForAFile = "no room for another file on that disk";
#endif

const char* VerbOf(FileOperation operation) {
    switch (operation) {
        case FileOperation::Unknown:
            break;
        case FileOperation::Open:
            return "cannot open";
        case FileOperation::Create:
            return "cannot create";
        case FileOperation::Read:
            return "cannot read";
        case FileOperation::Write:
            return "cannot write";
        case FileOperation::Close:
            return "cannot close";
        case FileOperation::Replace:
            return "cannot replace";
        case FileOperation::List:
            return "cannot read the directory";
        case FileOperation::MakeDirectory:
            return "cannot create the directory";
        case FileOperation::Sync:
            return "cannot write to the disk";
        case FileOperation::Lock:
            return "cannot lock";
    }
    return nullptr;
}

}  // namespace

FileError::FileError(const std::string& message) : std::runtime_error(message) {}

FileError::FileError(FileErrorKind kind, FileOperation operation, std::string path, int systemError)
    : std::runtime_error(FileErrorText(kind, systemError)),
      kind_(kind),
      operation_(operation),
      path_(std::move(path)),
      systemError_(systemError),
      cause_(systemError != 0 ? SystemErrorText(systemError) : std::string()) {}

FileError::FileError(FileErrorKind kind, FileOperation operation, std::string path, int systemError,
                     std::string cause)
    : std::runtime_error(FileErrorText(kind, systemError)),
      kind_(kind),
      operation_(operation),
      path_(std::move(path)),
      systemError_(systemError),
      cause_(std::move(cause)) {}

FileError::FileError(FileErrorKind kind, FileOperation operation, std::string path,
                     std::string cause)
    : std::runtime_error(FileErrorText(kind, 0)),
      kind_(kind),
      operation_(operation),
      path_(std::move(path)),
      cause_(std::move(cause)) {}

FileError FileError::At(std::string path) const {
    FileError moved(*this);
    moved.path_ = std::move(path);
    return moved;
}

std::string FileError::Describe() const {
    std::string text;
    if (!path_.empty()) text += path_ + ": ";
    if (const char* verb = VerbOf(operation_)) text += std::string(verb) + ": ";
    if (cause_.empty()) return text + what();
    return text + cause_ + " (" + what() + ")";
}

std::string FileErrorText(FileErrorKind kind, int systemError) {
    switch (kind) {
        case FileErrorKind::NotFound:
            return "File not found";
        case FileErrorKind::InvalidName:
            return "Invalid filename";
        case FileErrorKind::TooManyOpenFiles:
            return "Too many open files";
        case FileErrorKind::AccessDenied:
            return "File access denied";
        case FileErrorKind::Other:
            break;
    }
    return "I/O error " + std::to_string(systemError);
}

std::string FileErrorMessage(int systemError) {
    return FileErrorText(FileErrorKindOf(systemError), systemError);
}

#ifdef _WIN32

FileErrorKind FileErrorKindOf(int systemError) {
    switch (systemError) {
        case ERROR_FILE_NOT_FOUND:
            return FileErrorKind::NotFound;
        case ERROR_PATH_NOT_FOUND:
            return FileErrorKind::InvalidName;
        case ERROR_TOO_MANY_OPEN_FILES:
            return FileErrorKind::TooManyOpenFiles;
        case ERROR_ACCESS_DENIED:
            return FileErrorKind::AccessDenied;
        default:
            return FileErrorKind::Other;
    }
}

std::string SystemErrorText(int systemError) {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(systemError), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // In UTF-8, as the path beside it: the words of a system in any language.
    std::string words =
        length > 0 && text != nullptr ? Utf8Text(std::wstring_view(text, length)) : std::string();
    if (text != nullptr) ::LocalFree(text);
    // The system's texts end with a full stop and a line end.
    while (!words.empty() && (IsTrimmable(words.back()) || words.back() == '.')) words.pop_back();
    if (words.empty()) return "system error " + std::to_string(systemError);
    return words;
}

void ThrowFileError(int systemError, const std::string& path, FileOperation operation) {
    // Windows tells a missing directory on the way (ERROR_PATH_NOT_FOUND) from a missing file
    // by itself.
    throw FileError(FileErrorKindOf(systemError), operation, path, systemError);
}

#else

FileErrorKind FileErrorKindOf(int systemError) {
    switch (systemError) {
        case ENOENT:
            return FileErrorKind::NotFound;
        case ENOTDIR:
            return FileErrorKind::InvalidName;
        case EMFILE:
        case ENFILE:
            return FileErrorKind::TooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EISDIR:
            return FileErrorKind::AccessDenied;
        default:
            return FileErrorKind::Other;
    }
}

std::string SystemErrorText(int systemError) {
    std::string words = std::generic_category().message(systemError);
    if (words.empty()) return "system error " + std::to_string(systemError);
    return words;
}

void ThrowFileError(int systemError, const std::string& path, FileOperation operation) {
    FileErrorKind kind = FileErrorKindOf(systemError);
    if (systemError == ENOENT) {
        // The system says "no such file" both for a missing file and for a missing directory
        // on its way; only the first is "File not found".
        const auto cut = path.find_last_of(kPathSeparator);
        if (cut != std::string::npos && cut > 0 && !DirectoryExists(path.substr(0, cut)))
            kind = FileErrorKind::InvalidName;
    }
    if (systemError == ENOSPC &&
        (operation == FileOperation::Create || operation == FileOperation::Lock))
        throw FileError(kind, operation, path, systemError, kNoRoomForAFile);
    throw FileError(kind, operation, path, systemError);
}

#endif

FileError OutOfMemoryReading(const std::string& path, std::size_t records) {
    return FileError("Not enough memory to read " + path + ": " + std::to_string(records) +
                     " records were held; no check log was replaced");
}

FileError OutOfMemoryWriting(const std::string& callSign, std::size_t records) {
    return FileError("Not enough memory to write the check log of " + callSign + ": " +
                     std::to_string(records) + " records were held; no check log was replaced");
}

std::string WithFullStop(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + '.';
    return message;
}

}  // namespace talmiro
