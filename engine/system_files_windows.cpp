// The engine's file work on Windows: the system's own file calls with 8-bit (ANSI) names,
// GetLastError's numbers, and the ANSI code page as the 8-bit text.

#include <windows.h>
// The system's own ReplaceFile is a macro that would rename the engine's.
#undef ReplaceFile

#include <algorithm>

#include "engine/file_error.h"
#include "engine/system_files.h"

namespace talmiro {

namespace {

using detail::HasForbiddenByte;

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
        ::CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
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

SystemFile SystemFile::OpenForReading(const std::string& path) {
    return SystemFile(OpenChecked(path, FileOperation::Open, GENERIC_READ, OPEN_EXISTING), path);
}

SystemFile SystemFile::CreateNew(const std::string& path) {
    return SystemFile(OpenChecked(path, FileOperation::Create, GENERIC_WRITE, CREATE_NEW), path);
}

SystemFile::~SystemFile() {
    if (open_) ::CloseHandle(handle_);
}

std::size_t SystemFile::Read(char* buffer, std::size_t size) {
    DWORD got = 0;
    if (!::ReadFile(handle_, buffer, static_cast<DWORD>(std::min(size, kMaxBlock)), &got, nullptr))
        ThrowLastError(path_, FileOperation::Read);
    return got;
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
}

void SystemFile::Close() {
    if (!open_) return;
    open_ = false;
    CloseChecked(handle_, path_);
}

// ---------------------------------------------------------------------------------------------
// Directories and whole files

bool PathExists(const std::string& path) {
    return !HasForbiddenByte(path) && ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool DirectoryExists(const std::string& path) {
    if (HasForbiddenByte(path)) return false;
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

int CreateDirectoryLevel(const std::string& path) {
    if (HasForbiddenByte(path)) return ERROR_INVALID_NAME;
    return ::CreateDirectoryA(path.c_str(), nullptr) ? 0 : static_cast<int>(::GetLastError());
}

void CheckWritable(const std::string& path) {
    if (HasForbiddenByte(path))
        throw FileError(FileErrorKind::InvalidName, FileOperation::Replace, path, kNulInName);
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    // The read-only attribute is the user's protection of a file; it is honoured even where
    // the system would let its owner write (Wine run by the super-user).
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
        ThrowFileError(ERROR_ACCESS_DENIED, path, FileOperation::Replace);
    CloseChecked(OpenChecked(path, FileOperation::Replace, GENERIC_WRITE, OPEN_EXISTING), path);
}

void ReplaceFile(const std::string& from, const std::string& to) {
    if (!::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING))
        ThrowLastError(to, FileOperation::Replace);
}

void RemoveFileQuietly(const std::string& path) noexcept { ::DeleteFileA(path.c_str()); }

std::vector<std::string> ListVisibleEntries(const std::string& directory, EntryKind kind) {
    const bool directories = kind == EntryKind::Directory;
    if (HasForbiddenByte(directory))
        throw FileError(FileErrorKind::InvalidName, FileOperation::List, directory, kNulInName);
    std::string pattern = directory;
    // A drive root ("C:\") already ends with its separator.
    if (pattern.empty() || (pattern.back() != '\\' && pattern.back() != '/')) pattern += '\\';
    pattern += '*';

    std::vector<std::string> names;
    WIN32_FIND_DATAA entry;
    const HANDLE search = ::FindFirstFileA(pattern.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return names;  // a drive root without any entry
        // A file named as the directory is as bad a path to list under as a missing one.
        if (error == ERROR_DIRECTORY)
            throw FileError(FileErrorKind::InvalidName, FileOperation::List, directory,
                            static_cast<int>(error));
        ThrowFileError(static_cast<int>(error), directory, FileOperation::List);
    }
    constexpr DWORD kHidden = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;
    do {
        const DWORD attributes = entry.dwFileAttributes;
        const bool isDirectory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        const std::string_view name = entry.cFileName;
        if ((attributes & kHidden) == 0 && isDirectory == directories && name != "." && name != "..")
            names.emplace_back(name);
    } while (::FindNextFileA(search, &entry));
    const DWORD error = ::GetLastError();
    ::FindClose(search);
    if (error != ERROR_NO_MORE_FILES)
        ThrowFileError(static_cast<int>(error), directory, FileOperation::List);
    return names;
}

std::string SystemTextFromUtf16(std::u16string_view units) {
    if (units.empty()) return {};
    const std::wstring wide(units.begin(), units.end());
    const int length = static_cast<int>(wide.size());
    const int size = ::WideCharToMultiByte(CP_ACP, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, wide.data(), length, text.data(), size, nullptr, nullptr);
    return text;
}

}  // namespace talmiro
