// The engine's file work on Windows: the system's own wide (W) file calls, with the names the
// engine keeps in UTF-8 turned into UTF-16 at each call (long ones in the "\\?\" form),
// GetLastError's numbers, and the ANSI code page as the 8-bit text of a log.

#include <windows.h>
// After windows.h, whose types it uses.
#include <winternl.h>
// The system's own ReplaceFile is a macro that would rename the engine's.
#undef ReplaceFile

#include <algorithm>
#include <cstdint>

#include "engine/file_error.h"
#include "engine/system_files.h"
#include "engine/wide_text.h"

namespace talmiro {

namespace {

using detail::FileCall;
using detail::HasForbiddenByte;
using detail::ReportFileCall;

[[noreturn]] void ThrowLastError(const std::string& path, FileOperation operation) {
    ThrowFileError(static_cast<int>(::GetLastError()), path, operation);
}

// The cause given for a name that the system would read only up to its NUL byte.
const char* const kNulInName = "the name holds a NUL character";

HANDLE OpenChecked(const std::string& path, FileOperation operation, DWORD access,
                   DWORD disposition) {
    if (HasForbiddenByte(path))
        throw FileError(FileErrorKind::InvalidName, operation, path, kNulInName);
    // Others may go on reading and writing a log while it is read here.
    const HANDLE handle =
        ::CreateFileW(SystemPath(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) ThrowLastError(path, operation);
    return handle;
}

void CloseChecked(HANDLE handle, const std::string& path) {
    if (!::CloseHandle(handle)) ThrowLastError(path, FileOperation::Close);
}

// The largest block one call reads or writes.
constexpr std::size_t kMaxBlock = 1u << 30;

}  // namespace

// ---------------------------------------------------------------------------------------------
// SystemFile

SystemFile SystemFile::OpenForReading(const std::string& path, Writers writers) {
    if (writers == Writers::KeptOut && !HasForbiddenByte(path)) {
        // Shared with readers, and with whoever removes or renames the file (its data stay
        // while it is open), but with no writer: the system refuses to open it for writing or
        // to cut it until this handle is closed.
        const Handle handle = ::CreateFileW(SystemPath(path).c_str(), GENERIC_READ,
                                            FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            ReportFileCall(FileCall::Open, path);
            return SystemFile(handle, path, 0, true);
        }
        // Another program has it open for writing (a logging program, an editor), or it can't
        // be opened at all: it is opened as any file is, which fails as that opening fails.
    }
    const Handle handle = OpenChecked(path, FileOperation::Open, GENERIC_READ, OPEN_EXISTING);
    ReportFileCall(FileCall::Open, path);
    return SystemFile(handle, path);
}

SystemFile SystemFile::CreateNew(const std::string& path) {
    const Handle handle = OpenChecked(path, FileOperation::Create, GENERIC_WRITE, CREATE_NEW);
    ReportFileCall(FileCall::Create, path);
    return SystemFile(handle, path);
}

SystemFile::~SystemFile() {
    if (open_) ::CloseHandle(handle_);
}

std::size_t SystemFile::Read(char* buffer, std::size_t size) {
    DWORD got = 0;
    if (!::ReadFile(handle_, buffer, static_cast<DWORD>(std::min(size, kMaxBlock)), &got, nullptr))
        ThrowLastError(path_, FileOperation::Read);
    read_ += got;
    LARGE_INTEGER length{};
    if (got == 0 && size > 0 && ::GetFileType(handle_) == FILE_TYPE_DISK &&
        ::GetFileSizeEx(handle_, &length) && static_cast<std::uint64_t>(length.QuadPart) < read_)
        ThrowFileError(ERROR_READ_FAULT, path_, FileOperation::Read);
    ReportFileCall(FileCall::Read, path_);
    return got;
}

bool SystemFile::Rewind() noexcept {
    if (!::SetFilePointerEx(handle_, LARGE_INTEGER{}, nullptr, FILE_BEGIN)) return false;
    read_ = 0;
    return true;
}

void SystemFile::Write(const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        DWORD wrote = 0;
        const auto block = static_cast<DWORD>(std::min(size - done, kMaxBlock));
        if (!::WriteFile(handle_, data + done, block, &wrote, nullptr))
            ThrowLastError(path_, FileOperation::Write);
        // A write that takes nothing and says nothing is a disk that has no room left.
        if (wrote == 0) ThrowFileError(ERROR_DISK_FULL, path_, FileOperation::Write);
        done += wrote;
    }
    ReportFileCall(FileCall::Write, path_);
}

void SystemFile::Sync() {
    if (!::FlushFileBuffers(handle_)) ThrowLastError(path_, FileOperation::Sync);
    ReportFileCall(FileCall::Sync, path_);
}

void SystemFile::StartSync() noexcept {}

void SystemFile::Close() {
    if (!open_) return;
    open_ = false;
    CloseChecked(handle_, path_);
    ReportFileCall(FileCall::Close, path_);
}

// ---------------------------------------------------------------------------------------------
// FileMapping

namespace {

// Returns true when the open file lies on a local fixed disk, as the system tells its drives
// apart (GetDriveTypeW's DRIVE_FIXED), asked of the file's own volume. A mapped page of a file
// on a network share or on a removable disk is read again from there when it is touched, and one
// that can't be read any more (the share or the stick went away) raises an error that ends the
// program; the lines of such logs are kept as copies.
bool OnFixedDisk(HANDLE file) {
    constexpr ULONG kRemovable = 0x1;  // FILE_REMOVABLE_MEDIA
    constexpr ULONG kRemote = 0x10;    // FILE_REMOTE_DEVICE
    FILE_FS_DEVICE_INFORMATION device{};
    IO_STATUS_BLOCK status{};
    return ::NtQueryVolumeInformationFile(file, &status, &device, sizeof device,
                                          FileFsDeviceInformation) >= 0 &&
           (device.DeviceType == FILE_DEVICE_DISK ||
            device.DeviceType == FILE_DEVICE_DISK_FILE_SYSTEM) &&
           (device.Characteristics & (kRemovable | kRemote)) == 0;
}

}  // namespace

// A log is mapped only while nobody may write it (opened with writers kept out): what is mapped
// is then what was read. The view is made while that handle is still open and stays valid after
// the handle and the mapping object are closed; the system refuses to cut a file while a view
// of it exists (ERROR_USER_MAPPED_FILE), and keeps the data of a file removed meanwhile until
// the view is gone, so no page of a mapping is ever lost here.
std::unique_ptr<FileMapping> FileMapping::TryMap(const SystemFile& file, std::uint64_t size) {
    LARGE_INTEGER length{};
    if (size == 0 || size > SIZE_MAX || !MayMap(file) || !::GetFileSizeEx(file.handle_, &length) ||
        static_cast<std::uint64_t>(length.QuadPart) < size)
        return nullptr;
    const HANDLE section =
        ::CreateFileMappingW(file.handle_, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (section == nullptr) return nullptr;
    // Nothing is asked for ahead: the log was just read, so its pages are in the system's cache,
    // which is all that PrefetchVirtualMemory would see to.
    const void* const data =
        ::MapViewOfFile(section, FILE_MAP_READ, 0, 0, static_cast<SIZE_T>(size));
    ::CloseHandle(section);
    if (data == nullptr) return nullptr;
    return std::unique_ptr<FileMapping>(
        new FileMapping(static_cast<const char*>(data), static_cast<std::size_t>(size), 0));
}

bool FileMapping::MayMap(const SystemFile& file) {
    LARGE_INTEGER length{};
    return file.writersKeptOut_ && ::GetFileType(file.handle_) == FILE_TYPE_DISK &&
           ::GetFileSizeEx(file.handle_, &length) && length.QuadPart > 0 &&
           OnFixedDisk(file.handle_);
}

FileMapping::~FileMapping() { ::UnmapViewOfFile(data_); }

bool FileMapping::Damaged() const { return false; }

// ---------------------------------------------------------------------------------------------
// LockFile

std::unique_ptr<LockFile> LockFile::TryTake(const std::string& path) {
    if (HasForbiddenByte(path))
        throw FileError(FileErrorKind::InvalidName, FileOperation::Lock, path, kNulInName);
    // A link or junction where the lock belongs would have the run make and hold a file
    // wherever it points; it is refused, and opened as itself, never followed, meanwhile.
    const DWORD attributes = ::GetFileAttributesW(SystemPath(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        throw FileError(FileErrorKind::AccessDenied, FileOperation::Lock, path,
                        "it is a symbolic link, not a file");
    // Shared with nobody, so a second holder's opening fails; the system removes the file when
    // the handle is closed, by this run or, when it ends otherwise, by the system itself.
    const HANDLE handle = ::CreateFileW(
        SystemPath(path).c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_ALWAYS,
        FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_SHARING_VIOLATION) return nullptr;
        // On a medium that can't be written, or in a directory that is not there, no run can
        // write its files either: nothing is held, and the file's own creation says why.
        if (error == ERROR_WRITE_PROTECT || error == ERROR_PATH_NOT_FOUND)
            return std::unique_ptr<LockFile>(new LockFile(INVALID_HANDLE_VALUE, path, false));
        ThrowFileError(static_cast<int>(error), path, FileOperation::Lock);
    }
    ReportFileCall(FileCall::Lock, path);
    return std::unique_ptr<LockFile>(new LockFile(handle, path, true));
}

LockFile::~LockFile() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    ReportFileCall(FileCall::Unlock, path_);
}

// ---------------------------------------------------------------------------------------------
// Directories and whole files

bool PathExists(const std::string& path) {
    return !HasForbiddenByte(path) &&
           ::GetFileAttributesW(SystemPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool DirectoryExists(const std::string& path) {
    if (HasForbiddenByte(path)) return false;
    const DWORD attributes = ::GetFileAttributesW(SystemPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

namespace {

// The volume and the number of the file at path, as the system tells one file from another;
// false when it can't be opened.
bool FileIdentity(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
    if (HasForbiddenByte(path)) return false;
    const HANDLE handle = ::CreateFileW(
        SystemPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool known = ::GetFileInformationByHandle(handle, &info) != 0;
    ::CloseHandle(handle);
    return known;
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    return FileIdentity(a, first) && FileIdentity(b, second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}

int CreateDirectoryLevel(const std::string& path) {
    if (HasForbiddenByte(path)) return ERROR_INVALID_NAME;
    return ::CreateDirectoryW(SystemPath(path).c_str(), nullptr)
               ? 0
               : static_cast<int>(::GetLastError());
}

std::string NotADirectoryWords(const std::string&, int) {
    // Windows says what is wrong in its own words (a file of that name: "Cannot create a file
    // when that file already exists").
    return {};
}

void CheckWritable(const std::string& path) {
    if (HasForbiddenByte(path))
        throw FileError(FileErrorKind::InvalidName, FileOperation::Replace, path, kNulInName);
    const DWORD attributes = ::GetFileAttributesW(SystemPath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    // The read-only attribute is the user's protection of a file; it is honoured even where
    // the system would let its owner write (Wine run by the super-user).
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
        ThrowFileError(ERROR_ACCESS_DENIED, path, FileOperation::Replace);
    CloseChecked(OpenChecked(path, FileOperation::Replace, GENERIC_WRITE, OPEN_EXISTING), path);
}

bool WriteThrough(const std::string& path, std::string_view text) {
    // A device (NUL, CON) or a pipe (\\.\pipe\NAME, which never waits to be opened); a file
    // that opens is closed unchanged and written as files are.
    if (HasForbiddenByte(path)) return false;
    const HANDLE handle =
        ::CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    SystemFile file(handle, path);
    const DWORD type = ::GetFileType(handle);
    if (type != FILE_TYPE_CHAR && type != FILE_TYPE_PIPE) return false;
    file.Write(text.data(), text.size());
    file.Close();
    return true;
}

std::string LinkedFile(const std::string& path) { return path; }

void ReplaceFile(const std::string& from, const std::string& to) {
    if (!::MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(), MOVEFILE_REPLACE_EXISTING))
        ThrowLastError(to, FileOperation::Replace);
    ReportFileCall(FileCall::Rename, from, to);
}

void SyncFile(const std::string& path) {
    // Windows flushes a file only through a handle that may write it.
    SystemFile file(OpenChecked(path, FileOperation::Sync, GENERIC_WRITE, OPEN_EXISTING), path);
    file.Sync();
    file.Close();
}

void SyncDirectory(const std::string&) {}

void RemoveFileQuietly(const std::string& path) noexcept {
    ::DeleteFileW(SystemPath(path).c_str());
    ReportFileCall(FileCall::Remove, path);
}

void RemoveEmptyDirectoryQuietly(const std::string& directory) noexcept {
    // RemoveDirectory takes only an empty directory.
    ::RemoveDirectoryW(SystemPath(directory).c_str());
}

namespace {

// Calls visit(entry) for every entry that the search pattern (a directory and a file name
// with wild cards) finds; nothing when none is there. Throws FileError when the directory
// can't be read, "Invalid filename" when it is a file.
template <typename Visit>
void ForEachFound(const std::string& directory, const std::string& pattern, Visit&& visit) {
    WIN32_FIND_DATAW entry;
    const HANDLE search = ::FindFirstFileW(SystemPath(pattern).c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return;  // a drive root without any entry
        // A file named as the directory is as bad a path to list under as a missing one.
        if (error == ERROR_DIRECTORY)
            throw FileError(FileErrorKind::InvalidName, FileOperation::List, directory,
                            static_cast<int>(error));
        ThrowFileError(static_cast<int>(error), directory, FileOperation::List);
    }
    do {
        visit(entry);
    } while (::FindNextFileW(search, &entry));
    const DWORD error = ::GetLastError();
    ::FindClose(search);
    if (error != ERROR_NO_MORE_FILES)
        ThrowFileError(static_cast<int>(error), directory, FileOperation::List);
}

}  // namespace

std::vector<std::string> ListVisibleEntries(const std::string& directory, EntryKind kind) {
    const bool directories = kind == EntryKind::Directory;
    if (HasForbiddenByte(directory))
        throw FileError(FileErrorKind::InvalidName, FileOperation::List, directory, kNulInName);
    std::string pattern = directory;
    // A drive root ("C:\") already ends with its separator.
    if (pattern.empty() || (pattern.back() != '\\' && pattern.back() != '/')) pattern += '\\';
    pattern += '*';

    std::vector<std::string> names;
    constexpr DWORD kHidden = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;
    ForEachFound(directory, pattern, [&](const WIN32_FIND_DATAW& entry) {
        const DWORD attributes = entry.dwFileAttributes;
        const bool isDirectory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        const std::wstring_view name = entry.cFileName;
        if ((attributes & kHidden) == 0 && isDirectory == directories && name != L"." &&
            name != L"..")
            names.push_back(Utf8Text(name));
    });
    return names;
}

std::vector<std::string> ListFilesStartingWith(const std::string& directory,
                                               std::string_view prefix) {
    if (HasForbiddenByte(directory))
        throw FileError(FileErrorKind::InvalidName, FileOperation::List, directory, kNulInName);
    std::string pattern = directory;
    // The working directory when empty, the one of a drive after "C:".
    if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/' &&
        pattern.back() != ':')
        pattern += '\\';
    pattern.append(prefix);
    pattern += '*';

    std::vector<std::string> names;
    ForEachFound(directory, pattern, [&](const WIN32_FIND_DATAW& entry) {
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            names.push_back(Utf8Text(entry.cFileName));
    });
    return names;
}

std::string SystemTextFromUtf16(std::u16string_view units) {
    return AnsiFromWide(std::wstring(units.begin(), units.end()));
}

}  // namespace talmiro
