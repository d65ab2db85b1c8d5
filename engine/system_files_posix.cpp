// The engine's file work on POSIX systems: file descriptors, errno, std::filesystem for the
// listing, and UTF-8 as the 8-bit text.

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/file_error.h"
#include "engine/system_files.h"

namespace talmiro {

namespace {

using detail::FileCall;
using detail::HasForbiddenByte;
using detail::ReportFileCall;

// The cause given for a name that the system would read only up to its NUL byte.
const char* const kNulInName = "the name holds a NUL character";

int OpenChecked(const std::string& path, FileOperation operation, int flags, int mode = 0) {
    if (HasForbiddenByte(path))
        throw FileError(FileErrorKind::InvalidName, operation, path, kNulInName);
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) ThrowFileError(errno, path, operation);
    return fd;
}

// What a file that is no regular file is, in the words of a sentence ("it is a named pipe, not a
// file"); nullptr for a regular file and a directory, whose opening fails or works as files do.
const char* OddFileWords(mode_t mode) {
    if (S_ISFIFO(mode)) return "it is a named pipe, not a file";
    if (S_ISLNK(mode)) return "it is a symbolic link, not a file";
    if (S_ISSOCK(mode)) return "it is a socket, not a file";
    if (S_ISCHR(mode)) return "it is a character device, not a file";
    if (S_ISBLK(mode)) return "it is a block device, not a file";
    return nullptr;
}

// Throws when what is at path, as info says, is no file that can stand where a regular file
// belongs.
void RefuseOddFile(const struct stat& info, const std::string& path, FileOperation operation) {
    if (const char* words = OddFileWords(info.st_mode))
        throw FileError(FileErrorKind::AccessDenied, operation, path, words);
}

// The name of the user who owns a file, or "user" and the number when the system knows none.
std::string OwnerName(uid_t owner) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(owner, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr)
        return found->pw_name;
    return "user " + std::to_string(owner);
}

void CloseChecked(int fd, const std::string& path) {
    if (::close(fd) != 0 && errno != EINTR) ThrowFileError(errno, path, FileOperation::Close);
}

int ErrorNumber(const std::error_code& error) {
    return error.category() == std::generic_category() || error.category() == std::system_category()
               ? error.value()
               : EIO;
}

void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// When the file's data or state was last changed, in nanoseconds: every write and every cut
// moves it to the time of the change, and no program can set it back.
std::int64_t ChangeTime(const struct stat& info) {
    return static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// SystemFile

// Writers are never kept out here: a file that changed while it was open is told by its change
// time instead (see FileMapping::TryMap).
SystemFile SystemFile::OpenForReading(const std::string& path, Writers) {
    // Opened without waiting, so that a log that became a named pipe since it was listed is
    // not waited on until some other program opens it to write; once open, it is read as any
    // reader of a pipe reads one: what its writers write, waiting for them (a list from
    // `<(program)`), to its end once none holds it any more, at once when none ever did.
    const Handle handle = OpenChecked(path, FileOperation::Open, O_RDONLY | O_NONBLOCK);
    struct stat info {};
    ::fstat(handle, &info);
    ::fcntl(handle, F_SETFL, ::fcntl(handle, F_GETFL) & ~O_NONBLOCK);
    ReportFileCall(FileCall::Open, path);
    return SystemFile(handle, path, ChangeTime(info));
}

SystemFile SystemFile::CreateNew(const std::string& path) {
    const Handle handle =
        OpenChecked(path, FileOperation::Create, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    ReportFileCall(FileCall::Create, path);
    return SystemFile(handle, path);
}

SystemFile::~SystemFile() {
    if (open_) ::close(handle_);
}

std::size_t SystemFile::Read(char* buffer, std::size_t size) {
    for (;;) {
        const auto got = ::read(handle_, buffer, size);
        if (got < 0) {
            if (errno == EINTR) continue;
            ThrowFileError(errno, path_, FileOperation::Read);
        }
        read_ += static_cast<std::uint64_t>(got);
        struct stat info {};
        if (got == 0 && size > 0 && ::fstat(handle_, &info) == 0 && S_ISREG(info.st_mode) &&
            static_cast<std::uint64_t>(info.st_size) < read_)
            ThrowFileError(EIO, path_, FileOperation::Read);
        ReportFileCall(FileCall::Read, path_);
        return static_cast<std::size_t>(got);
    }
}

bool SystemFile::Rewind() noexcept {
    if (::lseek(handle_, 0, SEEK_SET) != 0) return false;
    read_ = 0;
    return true;
}

void SystemFile::Write(const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const auto wrote = ::write(handle_, data + done, size - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            ThrowFileError(errno, path_, FileOperation::Write);
        }
        done += static_cast<std::size_t>(wrote);
    }
    ReportFileCall(FileCall::Write, path_);
}

namespace {

// Syncs the data of fd, and for a directory its entries; a file system that has nothing to
// sync (EINVAL: some network and user-space file systems) is not a failure.
void SyncChecked(int fd, const std::string& path, bool entries) {
    int result;
    do {
#if defined(__linux__)
        // The data and what is needed to find them again; the times of the file can wait.
        result = entries ? ::fsync(fd) : ::fdatasync(fd);
#else
        result = ::fsync(fd);
#endif
    } while (result != 0 && errno == EINTR);
    if (result != 0 && errno != EINVAL) ThrowFileError(errno, path, FileOperation::Sync);
}

}  // namespace

void SystemFile::Sync() {
    SyncChecked(handle_, path_, false);
    ReportFileCall(FileCall::Sync, path_);
}

void SystemFile::StartSync() noexcept {
#if defined(__linux__)
    ::sync_file_range(handle_, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

void SystemFile::Close() {
    if (!open_) return;
    open_ = false;
    CloseChecked(handle_, path_);
    ReportFileCall(FileCall::Close, path_);
}

// ---------------------------------------------------------------------------------------------
// FileMapping

namespace {

// A program that cuts a mapped file takes its pages away, and touching one of them then raises
// SIGBUS, which ends the process. The mappings are watched instead: a handler of SIGBUS puts a
// page of zeros where one of theirs was lost, marks the mapping as damaged and lets the read
// go on, so the file fails as one that changed while it was read. A fault anywhere else goes
// to whoever handled SIGBUS before, or ends the process as it would have.
//
// The handler finds the mappings in a table that it reads without a lock, as a signal handler
// must: a slot is taken, filled, and then shown by its start.
struct WatchedMapping {
    std::atomic<bool> taken{false};
    std::atomic<std::uintptr_t> start{0};  // 0 while the slot is not shown
    std::atomic<std::size_t> size{0};
    std::atomic<bool> damaged{false};
};

// As many mappings as a contest has logs, and more: the single scan keeps each log mapped
// until the check logs are made. Where the table is full, nothing more is mapped.
constexpr std::size_t kWatchedMappings = std::size_t{1} << 17;
WatchedMapping watched[kWatchedMappings];
std::atomic<std::size_t> nextWatch{0};  // where the search for a free slot starts

std::uintptr_t pageSize = 0;
struct sigaction earlierBusHandler {};

// Hands the fault on as if this handler had never been set.
void PassOnBusFault(int signal, siginfo_t* info, void* context) {
    if ((earlierBusHandler.sa_flags & SA_SIGINFO) != 0) {
        earlierBusHandler.sa_sigaction(signal, info, context);
        return;
    }
    if (earlierBusHandler.sa_handler != SIG_DFL && earlierBusHandler.sa_handler != SIG_IGN) {
        earlierBusHandler.sa_handler(signal);
        return;
    }
    // The process ends as it would have: the signal comes again once this handler returns.
    struct sigaction fatal {};
    fatal.sa_handler = SIG_DFL;
    sigemptyset(&fatal.sa_mask);
    ::sigaction(SIGBUS, &fatal, nullptr);
    ::raise(SIGBUS);
}

// Returns the watched mapping that holds address, or nullptr.
WatchedMapping* WatchedMappingAt(std::uintptr_t address) {
    for (WatchedMapping& mapping : watched) {
        const std::uintptr_t start = mapping.start.load(std::memory_order_acquire);
        if (start != 0 && address >= start &&
            address - start < mapping.size.load(std::memory_order_relaxed))
            return &mapping;
    }
    return nullptr;
}

void HandleBusFault(int signal, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    // Only a page lost beyond the end of its file is made good; a signal that a program sent
    // names no page.
    WatchedMapping* const mapping =
        info->si_code == BUS_ADRERR ? WatchedMappingAt(address) : nullptr;
    void* const page = reinterpret_cast<void*>(address & ~(pageSize - 1));
    if (mapping != nullptr &&
        ::mmap(page, static_cast<std::size_t>(pageSize), PROT_READ,
               MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) != MAP_FAILED) {
        mapping->damaged.store(true, std::memory_order_release);
    } else {
        PassOnBusFault(signal, info, context);
    }
    errno = savedErrno;
}

// Sets the handler of SIGBUS, once for the process; returns false when it could not be set.
bool WatchForLostPages() {
    static const bool set = [] {
        pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        struct sigaction handler {};
        handler.sa_sigaction = HandleBusFault;
        handler.sa_flags = SA_SIGINFO;
        sigemptyset(&handler.sa_mask);
        return pageSize != 0 && ::sigaction(SIGBUS, &handler, &earlierBusHandler) == 0;
    }();
    return set;
}

// Takes a free slot of the table for the mapping of size bytes at data and shows it there;
// returns kWatchedMappings when every slot is taken.
std::size_t Watch(const void* data, std::size_t size) {
    const std::size_t first = nextWatch.fetch_add(1, std::memory_order_relaxed);
    for (std::size_t k = 0; k < kWatchedMappings; ++k) {
        const std::size_t slot = (first + k) % kWatchedMappings;
        WatchedMapping& mapping = watched[slot];
        if (mapping.taken.exchange(true, std::memory_order_acquire)) continue;
        mapping.size.store(size, std::memory_order_relaxed);
        mapping.damaged.store(false, std::memory_order_relaxed);
        mapping.start.store(reinterpret_cast<std::uintptr_t>(data), std::memory_order_release);
        return slot;
    }
    return kWatchedMappings;
}

void StopWatching(std::size_t slot) {
    watched[slot].start.store(0, std::memory_order_release);
    watched[slot].taken.store(false, std::memory_order_release);
}

}  // namespace

std::unique_ptr<FileMapping> FileMapping::TryMap(const SystemFile& file, std::uint64_t size) {
    struct stat info {};
    if (size == 0 || size > SIZE_MAX || ::fstat(file.handle_, &info) != 0 ||
        !S_ISREG(info.st_mode) || static_cast<std::uint64_t>(info.st_size) < size ||
        ChangeTime(info) != file.changedAtOpen_ || !WatchForLostPages())
        return nullptr;
        // The pages are asked for at once: the file was just read, so they are in the system's
        // cache, and one call maps them all where touching them would fault page by page.
#ifdef MAP_POPULATE
    const int flags = MAP_PRIVATE | MAP_POPULATE;
#else
    const int flags = MAP_PRIVATE;
#endif
    void* const data =
        ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, flags, file.handle_, 0);
    if (data == MAP_FAILED) return nullptr;
    const std::size_t watch = Watch(data, static_cast<std::size_t>(size));
    if (watch == kWatchedMappings) {
        ::munmap(data, static_cast<std::size_t>(size));
        return nullptr;
    }
    return std::unique_ptr<FileMapping>(
        new FileMapping(static_cast<const char*>(data), static_cast<std::size_t>(size), watch));
}

bool FileMapping::MayMap(const SystemFile& file) {
    struct stat info {};
    return ::fstat(file.handle_, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

FileMapping::~FileMapping() {
    StopWatching(watch_);
    ::munmap(const_cast<char*>(data_), size_);
}

bool FileMapping::Damaged() const {
    return watched[watch_].damaged.load(std::memory_order_acquire);
}

// ---------------------------------------------------------------------------------------------
// LockFile

namespace {

// The mode of a new lock file in directory: readable and writable by every class of users that
// may write the directory, readable by those who may read it, whatever the umask of the run that
// made it, so that a lock a killed run left behind is taken by the next run of any of them.
mode_t LockFileModeIn(const std::string& path) {
    const auto cut = path.find_last_of(kPathSeparator);
    const std::string directory = cut == std::string::npos ? "."
                                  : cut == 0               ? "/"
                                                           : path.substr(0, cut);
    struct stat info {};
    if (::stat(directory.c_str(), &info) != 0) return 0644;
    const mode_t writers = info.st_mode & 0222;
    return writers | (writers << 1) | (info.st_mode & 0444) | 0600;
}

// Opens the lock file at path, making it when it is missing; never follows a link, never waits
// on a named pipe. Returns -1 where it can't be made because nothing can be written there.
int OpenLockFile(const std::string& path) {
    for (;;) {
        int fd = -1;
        try {
            // Made with its mode, and given it again past the umask at once, so that another
            // user's run that comes meanwhile finds a file it may open.
            const mode_t mode = LockFileModeIn(path);
            fd = OpenChecked(path, FileOperation::Lock,
                             O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK, mode);
            ::fchmod(fd, mode);
            return fd;
        } catch (const FileError& error) {
            // Where no lock file can be made (a read-only medium, a directory without the
            // right to write, one that is not there), no run can write its files there either:
            // nothing is held, and the file's own creation says why it can't be written.
            const int number = error.SystemError();
            if (number == EROFS || number == EACCES || number == ENOENT || number == ENOTDIR)
                return -1;
            if (number != EEXIST) throw;
        }
        // Read-only: a lock file that another user's run left behind is taken as well.
        struct stat named {};
        if (::lstat(path.c_str(), &named) != 0) continue;  // let go of meanwhile: made anew
        RefuseOddFile(named, path, FileOperation::Lock);
        fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        const int failure = fd < 0 ? errno : 0;
        if (failure == ENOENT) continue;
        if (failure == ELOOP)  // made a link since it was looked at
            throw FileError(FileErrorKind::AccessDenied, FileOperation::Lock, path,
                            OddFileWords(S_IFLNK));
        if (failure == EACCES || failure == EPERM) {
            // Going on without the hold would let another run write the same check logs.
            throw FileError(
                FileErrorKind::AccessDenied, FileOperation::Lock, path,
                SystemErrorText(failure) + ": the lock file belongs to " + OwnerName(named.st_uid));
        }
        if (failure != 0) ThrowFileError(failure, path, FileOperation::Lock);
        struct stat opened {};
        if (::fstat(fd, &opened) == 0 && !S_ISREG(opened.st_mode)) {
            ::close(fd);
            RefuseOddFile(opened, path, FileOperation::Lock);
        }
        return fd;
    }
}

}  // namespace

std::unique_ptr<LockFile> LockFile::TryTake(const std::string& path) {
    for (;;) {
        const int fd = OpenLockFile(path);
        if (fd < 0) return std::unique_ptr<LockFile>(new LockFile(-1, path, false));
        int result;
        do {
            result = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (result != 0 && errno == EINTR);
        if (result != 0) {
            const int error = errno;
            if (error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS)
                return std::unique_ptr<LockFile>(new LockFile(fd, path, false));
            ::close(fd);
            if (error == EWOULDBLOCK) return nullptr;
            ThrowFileError(error, path, FileOperation::Lock);
        }
        // A holder removes the file before it lets go; a lock taken on the removed file, which
        // this run opened just before, holds nothing, so it is taken again on the one there now.
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
            opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
            ReportFileCall(FileCall::Lock, path);
            return std::unique_ptr<LockFile>(new LockFile(fd, path, true));
        }
        ::close(fd);
    }
}

LockFile::~LockFile() {
    // Removed while still held, so no other run takes the file that is going away.
    if (exclusive_) ::unlink(path_.c_str());
    if (handle_ >= 0) ::close(handle_);
    ReportFileCall(FileCall::Unlock, path_);
}

// ---------------------------------------------------------------------------------------------
// Directories and whole files

bool PathExists(const std::string& path) {
    struct stat info {};
    return !HasForbiddenByte(path) && ::lstat(path.c_str(), &info) == 0;
}

bool DirectoryExists(const std::string& path) {
    struct stat info {};
    return !HasForbiddenByte(path) && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

int CreateDirectoryLevel(const std::string& path) {
    if (HasForbiddenByte(path)) return EINVAL;
    return ::mkdir(path.c_str(), 0777) == 0 ? 0 : errno;
}

std::string NotADirectoryWords(const std::string& path, int error) {
    if (error == ENOSPC) return "no room for another file on that disk";
    struct stat named {};
    if (error != EEXIST || HasForbiddenByte(path) || ::lstat(path.c_str(), &named) != 0) return {};
    if (S_ISREG(named.st_mode)) return "it is a file, not a directory";
    if (!S_ISLNK(named.st_mode)) return {};
    struct stat target {};
    if (::stat(path.c_str(), &target) == 0) return {};
    if (errno == ELOOP) return "it is a symbolic link that leads round in a loop";
    if (errno != ENOENT) return {};
    std::string leadsTo(4096, '\0');
    const auto length = ::readlink(path.c_str(), leadsTo.data(), leadsTo.size());
    if (length < 0) return "it is a symbolic link to nothing";
    leadsTo.resize(static_cast<std::size_t>(length));
    return "it is a symbolic link to " + leadsTo + ", which does not exist";
}

void CheckWritable(const std::string& path) {
    if (HasForbiddenByte(path))
        throw FileError(FileErrorKind::InvalidName, FileOperation::Replace, path, kNulInName);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return;
    // Looked at before it is opened, and opened without waiting: a named pipe in the place of
    // the file would hold the run until some program reads it.
    RefuseOddFile(info, path, FileOperation::Replace);
    const int fd = OpenChecked(path, FileOperation::Replace, O_WRONLY | O_NONBLOCK);
    if (::fstat(fd, &info) == 0 && OddFileWords(info.st_mode) != nullptr) {
        ::close(fd);
        RefuseOddFile(info, path, FileOperation::Replace);
    }
    CloseChecked(fd, path);
}

bool WriteThrough(const std::string& path, std::string_view text) {
    struct stat info {};
    if (HasForbiddenByte(path) || ::stat(path.c_str(), &info) != 0 ||
        !(S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode)))
        return false;
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno == ENXIO && S_ISFIFO(info.st_mode))
        throw FileError(FileErrorKind::AccessDenied, FileOperation::Open, path,
                        "no program reads from the named pipe");
    if (fd < 0) ThrowFileError(errno, path, FileOperation::Open);
    SystemFile file(fd, path);
    if (::fstat(fd, &info) != 0 || !(S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode)))
        return false;  // made something else since it was looked at: written as a file is
    // Opened without waiting; written as any program writes to a pipe, waiting for its reader.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file.Write(text.data(), text.size());
    file.Close();
    return true;
}

std::string LinkedFile(const std::string& path) {
    struct stat named {};
    struct stat target {};
    if (HasForbiddenByte(path) || ::lstat(path.c_str(), &named) != 0 || !S_ISLNK(named.st_mode) ||
        ::stat(path.c_str(), &target) != 0 || !S_ISREG(target.st_mode))
        return path;
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                               &std::free);
    // A link of /proc to a file removed since gives a name that is no file ("/tmp/x (deleted)").
    struct stat found {};
    if (resolved == nullptr || ::stat(resolved.get(), &found) != 0 ||
        found.st_dev != target.st_dev || found.st_ino != target.st_ino)
        return path;
    return resolved.get();
}

void ReplaceFile(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0)
        ThrowFileError(errno, to, FileOperation::Replace);
    ReportFileCall(FileCall::Rename, from, to);
}

void SyncFile(const std::string& path) {
    // Linux and the BSDs sync a file through any descriptor of it, one for reading too.
    SystemFile file(OpenChecked(path, FileOperation::Sync, O_RDONLY), path);
    file.Sync();
    file.Close();
}

void SyncDirectory(const std::string& directory) {
    const std::string path = directory.empty() ? "." : directory;
    const int fd = OpenChecked(path, FileOperation::Sync, O_RDONLY | O_DIRECTORY);
    try {
        SyncChecked(fd, path, true);
    } catch (...) {
        ::close(fd);
        throw;
    }
    CloseChecked(fd, path);
    ReportFileCall(FileCall::SyncDirectory, directory);
}

void RemoveFileQuietly(const std::string& path) noexcept {
    std::remove(path.c_str());
    ReportFileCall(FileCall::Remove, path);
}

void RemoveEmptyDirectoryQuietly(const std::string& directory) noexcept {
    // rmdir takes only an empty directory.
    ::rmdir(directory.c_str());
}

std::vector<std::string> ListVisibleEntries(const std::string& directory, EntryKind kind) {
    const bool directories = kind == EntryKind::Directory;
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(fs::path(directory), error);
    if (error) {
        // A directory that is missing or not a directory is a bad path to list files under.
        const int number = ErrorNumber(error);
        if (number == ENOENT || number == ENOTDIR)
            throw FileError(FileErrorKind::InvalidName, FileOperation::List, directory, number);
        ThrowFileError(number, directory, FileOperation::List);
    }
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name.front() == '.') continue;  // hidden
        std::error_code statError;
        const bool wanted =
            directories ? it->is_directory(statError) : it->is_regular_file(statError);
        if (wanted) names.push_back(std::move(name));  // follows links
    }
    if (error) ThrowFileError(ErrorNumber(error), directory, FileOperation::List);
    return names;
}

std::vector<std::string> ListFilesStartingWith(const std::string& directory,
                                               std::string_view prefix) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(fs::path(directory.empty() ? "." : directory), error);
    for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        std::error_code statError;
        if (name.starts_with(prefix) && !it->is_directory(statError))
            names.push_back(std::move(name));
    }
    if (error) ThrowFileError(ErrorNumber(error), directory, FileOperation::List);
    return names;
}

std::string SystemTextFromUtf16(std::u16string_view units) {
    constexpr unsigned kReplacement = 0xFFFD;
    std::string text;
    text.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        unsigned code = units[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < units.size()) {
            const unsigned low = units[i + 1];
            if (low >= 0xDC00 && low <= 0xDFFF) {
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            } else {
                code = kReplacement;
            }
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = kReplacement;
        }
        AppendUtf8(text, code);
    }
    return text;
}

}  // namespace talmiro
