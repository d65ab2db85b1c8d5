/*
 * Turns a failed file operation into an exception that carries both a short text for the user and
 * the details for a fuller report. A system error number goes through ThrowFileError, which
 * reduces it to a kind, corrects that kind from the path where the number alone is ambiguous, and
 * throws. The kind and number fix what() at construction, while path, operation and cause are kept
 * apart and joined when Describe or Explain is called. The number tables, the system's wording and
 * the throwing function exist once for Windows and once for POSIX; everything else is common to
 * both.
 */
#include "engine/file_error.h"

#include <utility>

#ifdef _WIN32
#include <windows.h>

#include "engine/wide_text.h"
#else
#include <cerrno>
#include <system_error>
#endif

#include "engine/system_files.h"
#include "engine/text.h"

namespace talmiro {

namespace {

#ifndef _WIN32
// What "No space left on device" means where a file or a directory is made: the disk may have
// bytes left but no entry for one more file (its inodes are used up).
const char* const kNoRoomForAFile = "no room for another file on that disk";
#endif

// What could not be done, as the command line says it and as the error box says it.
struct Verb {
    // Used by Describe; null leaves the operation out of the report.
    const char* Terse;
    // Used by Explain, where it follows the path, so "it" refers to the file named just before.
    const char* Plain;
};

// Unknown, and a value outside the enumeration, end in a pair of null pointers, so a caller must
// test the member before making a string of it.
Verb VerbOf(FileOperation operation) {
    switch (operation) {
        case FileOperation::Unknown:
            break;
        case FileOperation::Open:
            return {"cannot open", "cannot open it"};
        case FileOperation::Create:
            return {"cannot create", "cannot create it"};
        case FileOperation::Read:
            return {"cannot read", "cannot read it"};
        case FileOperation::Write:
            return {"cannot write", "cannot write it"};
        case FileOperation::Close:
            return {"cannot close", "cannot close it"};
        case FileOperation::Replace:
            return {"cannot replace", "cannot replace it"};
        case FileOperation::List:
            return {"cannot read the directory", "cannot read the folder"};
        case FileOperation::MakeDirectory:
            return {"cannot create the directory", "cannot create the folder"};
        case FileOperation::Sync:
            return {"cannot write to the disk", "cannot write it to the disk"};
        case FileOperation::Lock:
            return {"cannot lock", "cannot lock it"};
    }
    return {nullptr, nullptr};
}

// Returns the common causes of a failure in plain words; nothing for the others.
const char* PlainCauseOf(FileErrorKind kind, int systemError);

}  // namespace

// The other members keep their defaults, so the path is empty and the operation Unknown: Describe
// then gives the message alone and Explain gives nothing.
FileError::FileError(const std::string& message) : std::runtime_error(message) {}

// Number 0 means that the system reported nothing, so it is not looked up: the system has words
// for 0 too, and they would appear as a cause.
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

// The number stays 0, which has no entry in PlainCauseOf, so Explain falls back on the cause given
// here. With kind Other, what() reads "I/O error 0".
FileError::FileError(FileErrorKind kind, FileOperation operation, std::string path,
                     std::string cause)
    : std::runtime_error(FileErrorText(kind, 0)),
      kind_(kind),
      operation_(operation),
      path_(std::move(path)),
      cause_(std::move(cause)) {}

// Works on a copy, so what(), number, cause and note carry over and the original exception is
// unchanged.
FileError FileError::At(std::string path) const {
    FileError moved(*this);
    moved.path_ = std::move(path);
    return moved;
}

// Replaces an earlier note. Neither Describe nor Explain includes it, so a caller that wants it
// shown must ask for Note().
FileError FileError::WithNote(std::string note) const {
    FileError noted(*this);
    noted.note_ = std::move(note);
    return noted;
}

// With a cause, what() goes into brackets behind it; without one, what() itself takes the cause's
// place, as in "a.cbr: cannot open: File not found".
std::string FileError::Describe() const {
    std::string text;
    if (!path_.empty()) text += path_ + ": ";
    if (const char* verb = VerbOf(operation_).Terse) text += std::string(verb) + ": ";
    if (cause_.empty()) return text + what();
    return text + cause_ + " (" + what() + ")";
}

std::string FileError::Explain() const {
    // This also guarantees that text is not empty when its last character is looked at below.
    if (path_.empty()) return {};
    std::string text = path_;
    if (const char* verb = VerbOf(operation_).Plain) text += std::string(": ") + verb;
    // The plain wording wins over cause_, which is used only where the table has no entry for the
    // number.
    const char* plain = PlainCauseOf(kind_, systemError_);
    const std::string cause = plain != nullptr ? std::string(plain) : cause_;
    if (!cause.empty()) text += ": " + cause;
    return text.back() == '.' ? text : text + '.';
}

// The number matters only for Other; on Linux a full disk, error 28, gives "I/O error 28".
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

// Has no path to look at, so on POSIX ENOENT is "File not found" here even when a directory is
// missing; ThrowFileError makes that distinction.
std::string FileErrorMessage(int systemError) {
    return FileErrorText(FileErrorKindOf(systemError), systemError);
}

#ifdef _WIN32

// Numbers not listed become Other, so a sharing violation shows as "I/O error 32" in what() and
// gets its plain words from PlainCauseOf.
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

namespace {

// Goes by the number because it is finer than the kind: several causes with different remedies
// share the kind Other.
const char* PlainCauseOf(FileErrorKind kind, int systemError) {
    switch (systemError) {
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return "another program has the file open";
        case ERROR_FILENAME_EXCED_RANGE:
            return "the path is too long";
        case ERROR_ACCESS_DENIED:
            return "it is read-only, or you have no right to it";
        case ERROR_WRITE_PROTECT:
            return "the disk is read-only";
        case ERROR_PATH_NOT_FOUND:
            return "it or a folder on its way is missing";
        case ERROR_FILE_NOT_FOUND:
            // The kind is passed to the constructors separately from the number, so the two may
            // disagree; null then leaves the explanation to cause_.
            return kind == FileErrorKind::NotFound ? "there is no such file" : nullptr;
        case ERROR_INVALID_NAME:
            return "the name is not one that Windows takes";
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return "the disk is full";
        case ERROR_TOO_MANY_OPEN_FILES:
            return "the program has too many files open";
        case ERROR_NOT_READY:
            return "the drive is not ready";
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS:
            return "a file of that name is in the way";
        default:
            return nullptr;
    }
}

}  // namespace

std::string SystemErrorText(int systemError) {
    wchar_t* text = nullptr;
    // The system allocates the buffer and stores its address in text, hence the cast of a pointer
    // to the pointer. No arguments are passed, so inserts such as %1 must be left unexpanded.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(systemError), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // In UTF-8, as the path beside it: the words of a system in any language.
    std::string words =
        length > 0 && text != nullptr ? Utf8Text(std::wstring_view(text, length)) : std::string();
    // The buffer belongs to this function and must be released with LocalFree, after its words
    // have been copied out.
    if (text != nullptr) ::LocalFree(text);
    // The system's texts end with a full stop and a line end.
    while (!words.empty() && (IsTrimmable(words.back()) || words.back() == '.')) words.pop_back();
    // Covers both a number without a text and a text that trimming used up.
    if (words.empty()) return "system error " + std::to_string(systemError);
    return words;
}

void ThrowFileError(int systemError, const std::string& path, FileOperation operation) {
    // Windows tells a missing directory on the way (ERROR_PATH_NOT_FOUND) from a missing file
    // by itself.
    throw FileError(FileErrorKindOf(systemError), operation, path, systemError);
}

#else

// ENOENT gives NotFound only provisionally: ThrowFileError changes it to InvalidName when the
// directory is what is missing.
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

namespace {

const char* PlainCauseOf(FileErrorKind kind, int systemError) {
    switch (systemError) {
        case ENAMETOOLONG:
            return "the path is too long";
        case EACCES:
        case EPERM:
            return "it is read-only, or you have no right to it";
        case EROFS:
            return "the disk is read-only";
        case ENOENT:
            // Relies on the kind that ThrowFileError settled by looking for the directory.
            return kind == FileErrorKind::NotFound ? "there is no such file"
                                                   : "it or a folder on its way is missing";
        case ENOTDIR:
            return "a part of its path is a file, not a folder";
        case EISDIR:
            return "it is a folder, not a file";
        case ENOSPC:
        case EDQUOT:
            return "the disk is full";
        case EMFILE:
        case ENFILE:
            return "the program has too many files open";
        case EEXIST:
            return "a file of that name is in the way";
        case ETXTBSY:
        case EBUSY:
            return "another program is using it";
        default:
            return nullptr;
    }
}

}  // namespace

std::string SystemErrorText(int systemError) {
    std::string words = std::generic_category().message(systemError);
    if (words.empty()) return "system error " + std::to_string(systemError);
    return words;
}

// The error number comes by value, so the directory check below cannot disturb it even if it
// changes errno.
void ThrowFileError(int systemError, const std::string& path, FileOperation operation) {
    FileErrorKind kind = FileErrorKindOf(systemError);
    if (systemError == ENOENT) {
        // The system says "no such file" both for a missing file and for a missing directory
        // on its way; only the first is "File not found".
        const auto cut = path.find_last_of(kPathSeparator);
        // For "/logs/a.cbr" the cut is 5 and "/logs" is tested. A bare name has no separator and
        // "/a.cbr" has its cut at 0, which would leave an empty directory name; both keep
        // NotFound.
        if (cut != std::string::npos && cut > 0 && !DirectoryExists(path.substr(0, cut)))
            kind = FileErrorKind::InvalidName;
    }
    // Only the cause is replaced; what() still carries the number. For other operations, such as
    // Write, the system's own words stand.
    if (systemError == ENOSPC &&
        (operation == FileOperation::Create || operation == FileOperation::Lock))
        throw FileError(kind, operation, path, systemError, kNoRoomForAFile);
    throw FileError(kind, operation, path, systemError);
}

#endif

// Takes a count rather than the records, so that the caller can free them first and leave memory
// for building this text. It returns the failure, and the caller throws it.
FileError OutOfMemoryReading(const std::string& path, std::size_t records) {
    return FileError("Not enough memory to read " + path + ": " + std::to_string(records) +
                     " records were held; no check log was replaced");
}

// The call sign stands in the message only; Path() stays empty, so Explain adds nothing.
FileError OutOfMemoryWriting(const std::string& callSign, std::size_t records) {
    return FileError("Not enough memory to write the check log of " + callSign + ": " +
                     std::to_string(records) + " records were held; no check log was replaced");
}

std::string WithFullStop(const std::string& message) {
    // The full stop has code 46, so "I/O error 5" gets one ('5' is 53) and a text ending in "." or
    // "!" does not. Without the cast, bytes of UTF-8 letters would be negative where char is
    // signed, and such a text would get none.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + '.';
    return message;
}

}  // namespace talmiro
