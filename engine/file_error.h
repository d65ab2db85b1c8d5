#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace talmiro {

/// What went wrong with a file, as far as a program needs to tell: each kind has its own text
/// for the user, and code that handles a failure branches on it.
enum class FileErrorKind {
    NotFound,          ///< "File not found": the file is missing
    InvalidName,       ///< "Invalid filename": a directory on the way is missing, or a bad name
    TooManyOpenFiles,  ///< "Too many open files": the process has no file descriptor left
    AccessDenied,      ///< "File access denied": the system refused the access
    Other,             ///< "I/O error %d" with the system's number (a full disk, ...)
};

/// The operation that failed on a file.
enum class FileOperation {
    Unknown,
    Open,    ///< opening an existing file
    Create,  ///< creating a new file
    Read,
    Write,
    Close,
    Replace,        ///< putting a new version in place of a file
    List,           ///< listing a directory
    MakeDirectory,  ///< creating a directory
    Sync,           ///< waiting for a file's or a directory's data to reach the disk
    Lock,           ///< taking the lock of a directory that check logs go into
};

/// A failed open, read, write or close of a file. what() is the text the user sees in the
/// windows ("File not found", "I/O error 112", ...); the failure's path, operation and the
/// system's error number come with it for a fuller report.
class FileError : public std::runtime_error {
public:
    /// A failure that is no system error, with message as its text; its kind is Other.
    explicit FileError(const std::string& message);

    /// A failure of operation on path with the system's error number (0 for none); the cause
    /// is the system's text for that number.
    FileError(FileErrorKind kind, FileOperation operation, std::string path, int systemError);

    /// A failure of operation on path with the system's error number, told in words of its own:
    /// what() is the user's text for the number, the cause is cause.
    FileError(FileErrorKind kind, FileOperation operation, std::string path, int systemError,
              std::string cause);

    /// A failure of operation on path that the system did not report: cause says why.
    FileError(FileErrorKind kind, FileOperation operation, std::string path, std::string cause);

    /// Returns the kind of failure.
    FileErrorKind Kind() const noexcept { return kind_; }
    /// Returns the operation that failed.
    FileOperation Operation() const noexcept { return operation_; }
    /// Returns the path of the file or directory, empty when unknown.
    const std::string& Path() const noexcept { return path_; }
    /// Returns the system's error number (errno; GetLastError's number on Windows), 0 for none.
    int SystemError() const noexcept { return systemError_; }
    /// Returns why it failed in the system's words ("Read-only file system"), empty when unknown.
    const std::string& Cause() const noexcept { return cause_; }

    /// Returns what the failure cost, as a sentence of its own ("The list run stopped at
    /// QX2CD: 3 listed calls got no check log this time."); empty when nothing is said.
    const std::string& Note() const noexcept { return note_; }

    /// Returns the same failure at another path: a file written under a temporary name is
    /// reported under the name it was written for.
    FileError At(std::string path) const;

    /// Returns the same failure with note saying what it cost.
    FileError WithNote(std::string note) const;

    /// Returns the failure as a command line reports it: the path, the operation, the cause
    /// and what(): "/media/cd/TALMIRO/qx1ab.cbr: cannot create: Read-only file system (I/O
    /// error 30)". Parts that are unknown are left out; never fails.
    std::string Describe() const;

    /// Returns the failure in plain words, as the error box shows them below what(): the path,
    /// what could not be done to it and why, as a sentence ("C:\\Contest\\TALMIRO\\lz0at.cbr:
    /// cannot replace it: another program has the file open."); common causes in words of its
    /// own, others in the system's. Empty when the path is unknown; never fails.
    std::string Explain() const;

private:
    FileErrorKind kind_ = FileErrorKind::Other;
    FileOperation operation_ = FileOperation::Unknown;
    std::string path_;
    int systemError_ = 0;
    std::string cause_;
    std::string note_;
};

/// Returns the kind of failure for a system error number (errno; GetLastError's number on
/// Windows).
FileErrorKind FileErrorKindOf(int systemError);

/// Returns the user's text for a kind of failure: "File not found", "Invalid filename",
/// "Too many open files", "File access denied" or, for Other, "I/O error %d" with systemError.
std::string FileErrorText(FileErrorKind kind, int systemError);

/// Returns the user's text for a system error number: FileErrorText of its kind.
std::string FileErrorMessage(int systemError);

/// Returns the system's own words for an error number ("No such file or directory"), without
/// a full stop at the end; "system error %d" when the system has none.
std::string SystemErrorText(int systemError);

/// Returns the failure of a run that could not get the memory it needed while it read the log at
/// path, with the number of records it held then: "Not enough memory to read PATH: N records
/// were held; no check log was replaced". Never fails once the held records are let go of.
FileError OutOfMemoryReading(const std::string& path, std::size_t records);

/// Returns the failure of a run that could not get the memory to sort and write the check log of
/// callSign from records records: "Not enough memory to write the check log of CALL: N records
/// were held; no check log was replaced".
FileError OutOfMemoryWriting(const std::string& callSign, std::size_t records);

/// Throws the FileError for the last system error of an operation on path; the path tells
/// a missing file ("File not found") from a missing directory on its way ("Invalid filename").
[[noreturn]] void ThrowFileError(int systemError, const std::string& path,
                                 FileOperation operation = FileOperation::Unknown);

/// Returns message as the error box shows it: a full stop is added when the message is not
/// empty and its last character has a code above that of the full stop.
std::string WithFullStop(const std::string& message);

}  // namespace talmiro
