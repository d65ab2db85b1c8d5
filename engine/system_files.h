#pragma once

// The operating system's side of the engine's file work: opening, reading, writing and closing
// files, directories, and the listing of a directory. One implementation for POSIX systems,
// one for Windows; both report every failure as FileError with the user's text for the
// system's error number.

#include <cstddef>
#include <cstdint>
#include <memory>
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

/// Whether others may write a file while this program has it open for reading.
enum class Writers {
    Allowed,  ///< others may write and cut it meanwhile, as a logging program may
    /// Where the system can keep writers out (Windows), nobody may write or cut the file while
    /// it is open here, so that its bytes stay those read; a file that another program has
    /// open for writing already is opened as with Allowed. Elsewhere the same as Allowed.
    KeptOut,
};

/// A file opened through the operating system and read or written in blocks. File names
/// are passed to the system as the bytes they are.
class SystemFile {
public:
#ifdef _WIN32
    using Handle = void*;  // a Windows HANDLE
#else
    using Handle = int;  // a file descriptor
#endif

    /// Opens an existing file for reading, sharing it with writers as writers says; throws
    /// FileError when it can't.
    static SystemFile OpenForReading(const std::string& path, Writers writers = Writers::Allowed);

    /// Creates a new file for writing; throws FileError when it can't or when one of that
    /// name exists.
    static SystemFile CreateNew(const std::string& path);

    ~SystemFile();  // closes a file that is still open, ignoring any failure
    SystemFile(const SystemFile&) = delete;
    SystemFile& operator=(const SystemFile&) = delete;

    /// Reads up to size bytes into buffer; returns how many were read, 0 at the end of the
    /// file. Throws FileError on a read error, and the system's error for a failed read when
    /// the end comes before the bytes already read: the file was cut shorter meanwhile, and
    /// what was read of it is no version the file ever had.
    std::size_t Read(char* buffer, std::size_t size);

    /// Goes back to the start of the file, to read it again from there; returns false where
    /// the file can't (a pipe). Never throws.
    bool Rewind() noexcept;

    /// Writes all size bytes of data; throws FileError on a write error (a full disk).
    void Write(const char* data, std::size_t size);

    /// Waits until the data written so far are on the disk, so that a power cut keeps them;
    /// throws FileError when the disk reports a failure.
    void Sync();

    /// Starts writing the data written so far to the disk without waiting for it, where the
    /// system can (Linux); a later sync of the file then has less to wait for. Never fails.
    void StartSync() noexcept;

    /// Closes the file; throws FileError when the close fails. Safe to call twice.
    void Close();

private:
    friend void SyncFile(const std::string& path);
    friend bool WriteThrough(const std::string& path, std::string_view text);
    friend class FileMapping;

    SystemFile(Handle handle, const std::string& path, std::int64_t changedAtOpen = 0,
               bool writersKeptOut = false)
        : handle_(handle),
          path_(path),
          changedAtOpen_(changedAtOpen),
          writersKeptOut_(writersKeptOut) {}

    Handle handle_;
    std::string path_;
    std::uint64_t read_ = 0;  // bytes read so far
    bool open_ = true;
    std::int64_t changedAtOpen_ = 0;  // when the file was last changed, as seen at its opening
    // Nobody may write the file while it is open here; only Windows is asked to keep writers
    // out, so only its mappings look at it.
    [[maybe_unused]] bool writersKeptOut_ = false;
};

/// The first bytes of a file mapped read-only into memory for as long as this lives: the
/// system serves them from its cache of the file as they are touched, so they take none of the
/// process's own memory however long they are kept.
class FileMapping {
public:
    /// Maps the first size bytes of file, open for reading; returns nullptr where the system
    /// maps nothing (no regular file, size 0, shorter than size, no room, no mappings) and when
    /// the file was written or cut since it was opened, so that what is mapped is what was read
    /// from it. Never throws.
    static std::unique_ptr<FileMapping> TryMap(const SystemFile& file, std::uint64_t size);

    /// Returns true when TryMap may map file: it is a regular file that is not empty, on a
    /// system that maps files; on Windows, only one opened with writers kept out, on a local
    /// fixed disk. Never throws.
    static bool MayMap(const SystemFile& file);

    ~FileMapping();
    FileMapping(const FileMapping&) = delete;
    FileMapping& operator=(const FileMapping&) = delete;

    /// The mapped bytes.
    const char* Data() const { return data_; }

    /// Returns true when pages of the mapping were lost since it was made, as when another
    /// program cut the file: what was read of them since are zeros, not the file's bytes.
    /// Never throws.
    bool Damaged() const;

private:
    FileMapping(const char* data, std::size_t size, std::size_t watch)
        : data_(data), size_(size), watch_(watch) {}

    const char* data_;
    std::size_t size_;
    std::size_t watch_;  // where the mapping is watched for lost pages
};

/// A lock file that one holder at a time takes, in this process or any other, for as long as
/// it keeps this object; the system lets go of it when the process ends, however it ends (a
/// crash, a kill), so a lock is never held by a run that is over.
class LockFile {
public:
    /// Takes the lock file at path, creating it when it is missing, readable and writable by
    /// whoever may write its directory; returns nullptr when another holder has it, and a lock
    /// that holds nothing where the directory can't be written at all. Never follows a link
    /// and never waits. Throws FileError when something other than a regular file is there
    /// (a link, a named pipe: the cause says what), when the lock file exists but can't be
    /// opened (the cause names its owner), or when it can't be made or opened otherwise.
    static std::unique_ptr<LockFile> TryTake(const std::string& path);

    ~LockFile();  // removes the file, then lets go of it
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    /// Returns true when the system keeps the lock for this holder alone; false where the
    /// file system keeps no locks (a network share without its lock service), so nothing is
    /// known of other holders.
    bool Exclusive() const { return exclusive_; }

private:
    LockFile(SystemFile::Handle handle, const std::string& path, bool exclusive)
        : handle_(handle), path_(path), exclusive_(exclusive) {}

    SystemFile::Handle handle_;
    std::string path_;
    bool exclusive_;
};

/// Returns true when something (a file, a directory, a link) exists at path.
bool PathExists(const std::string& path);

/// Returns true when path names an existing directory.
bool DirectoryExists(const std::string& path);

/// Returns true when two paths name one existing file of the file system, under any names (a
/// link, another case, a hard link); false when either is missing.
bool SameFile(const std::string& a, const std::string& b);

/// Creates one directory level; returns 0, or the system's error number when it could not be
/// created (one that exists already gives the system's number for that). Never throws.
int CreateDirectoryLevel(const std::string& path);

/// Returns why a directory could not be made at path, in the words of a sentence, where the
/// system's words for error (its number) would not say: "it is a symbolic link that leads round
/// in a loop", "it is a symbolic link to TARGET, which does not exist", "it is a file, not a
/// directory", "no room for another file on that disk"; empty otherwise. Never fails.
std::string NotADirectoryWords(const std::string& path, int error);

/// Throws FileError when path can't be opened for writing without changing it, or when it is
/// no regular file or directory (a named pipe, a device: the cause says what), without waiting
/// on it; does nothing when it does not exist. Tells a read-only file before a new version is
/// put in its place.
void CheckWritable(const std::string& path);

/// Writes text straight to path and returns true when path is a character device or a named
/// pipe (a terminal, /dev/null, a pipe that another program reads): what is written goes
/// through, and the device or pipe is never replaced. Returns false, having written nothing,
/// for anything else or nothing at path. Never waits to open: a named pipe that no program
/// reads is refused. Throws FileError when it can't be opened or written.
bool WriteThrough(const std::string& path, std::string_view text);

/// Returns the whole path of the regular file that path leads to when path is a symbolic link
/// to one (through a chain of links too), so that a new version of that file can be put in
/// place of it in its own folder and the link stays; path itself for anything else (a file, a
/// device, a link that leads to nothing) and on Windows. Never throws.
std::string LinkedFile(const std::string& path);

/// Puts the file from in place of to, replacing it at once; throws FileError on failure.
void ReplaceFile(const std::string& from, const std::string& to);

/// Waits until the data of the file at path, which nobody writes any more, are on the disk;
/// throws FileError when it can't be opened or the disk reports a failure.
void SyncFile(const std::string& path);

/// Waits until the entries lately made, renamed or removed in directory (the working directory
/// when it is empty) are on the disk, so that a power cut keeps them; throws FileError when
/// the directory can't be opened or the disk reports a failure. Does nothing on Windows, whose
/// file systems keep a journal of their own entries and offer no such call.
void SyncDirectory(const std::string& directory);

/// Removes a file, ignoring failure (used to clean up after a failed write).
void RemoveFileQuietly(const std::string& path) noexcept;

/// Removes directory when it is empty, ignoring failure: a directory that holds anything stays.
void RemoveEmptyDirectoryQuietly(const std::string& directory) noexcept;

/// What a directory listing gives: regular files or sub-directories.
enum class EntryKind { File, Directory };

/// Returns the names (without path) of the entries of directory of that kind that the system
/// does not hide, in no particular order. Throws FileError when the directory can't be read;
/// "Invalid filename" when it is missing or not a directory.
std::vector<std::string> ListVisibleEntries(const std::string& directory, EntryKind kind);

/// Returns the names (without path) of the files of directory, hidden ones too, whose names
/// begin with prefix, in no particular order. Throws FileError when the directory can't be
/// read.
std::vector<std::string> ListFilesStartingWith(const std::string& directory,
                                               std::string_view prefix);

/// Returns UTF-16 text as the system's 8-bit text: UTF-8 on POSIX systems, the ANSI code page
/// on Windows. Never fails; what can't be shown becomes a replacement character.
std::string SystemTextFromUtf16(std::u16string_view text);

namespace detail {

/// The calls of the file layer that the safety of a check log rests on.
enum class FileCall {
    Create,         ///< a new file made for writing (SystemFile::CreateNew)
    Open,           ///< a file opened for reading
    Read,           ///< one read of a file, at its end too
    Write,          ///< one write into a file
    Sync,           ///< a file's data synced to the disk
    Close,          ///< a file closed
    Rename,         ///< a file put in place of another (ReplaceFile); target is the new name
    Remove,         ///< a file removed (RemoveFileQuietly), whatever the outcome
    SyncDirectory,  ///< a directory's entries synced to the disk
    Lock,           ///< a lock file taken
    Unlock,         ///< a lock file let go of
};

/// Sees the calls of the file layer once they succeeded, on the thread that made them; a test
/// gives one to follow their order or to change a file between two of them.
class FileCallObserver {
public:
    virtual ~FileCallObserver() = default;
    /// Called after call on path; target is the new name of a rename, empty otherwise.
    virtual void Done(FileCall call, const std::string& path, const std::string& target) = 0;
};

/// Makes observer see every later call of the file layer, of every thread; nullptr stops it.
void ObserveFileCalls(FileCallObserver* observer);

/// Tells the observer, if one is set, of a call that succeeded.
void ReportFileCall(FileCall call, const std::string& path, const std::string& target = {});

/// Returns true for a path the system would read only in part, up to its NUL byte: such a
/// name would open some other file, so it is refused.
inline bool HasForbiddenByte(std::string_view path) {
    return path.find('\0') != std::string_view::npos;
}

}  // namespace detail

}  // namespace talmiro
