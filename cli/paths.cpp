/*
 * Turns a given path into a full one without a trailing separator, and tells whether two paths
 * lead to one directory or one file, with one set of functions for Windows and one for other
 * systems. On Windows SameDirectory compares only the text, ignoring case, so both paths must come
 * through FullPath first; the other comparisons can ask the file system.
 */
#include "cli/paths.h"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include "engine/text.h"
#include "engine/wide_text.h"
#endif

namespace talmiro {

#ifdef _WIN32
// Windows makes the full path itself, from the name as given, as it resolves it for its own
// file calls.
std::string FullPath(const std::string& given) {
    const std::wstring relative = WideText(given.empty() ? "." : given);
    // With no buffer the call returns the size including the closing null; the second returns the
    // length without it, so a length not below size means the path did not fit.
    const DWORD size = ::GetFullPathNameW(relative.c_str(), 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(relative.c_str(), size, full.data(), nullptr);
    if (size == 0 || length == 0 || length >= size) return given.empty() ? "." : given;
    full.resize(length);
    std::string text = Utf8Text(full);
    // "C:\logs\" becomes "C:\logs", but "C:\" stays, as "C:" alone means the current directory of
    // that drive.
    const std::size_t root =
        text.size() >= 3 && text[1] == ':' ? 3 : 2;  // "C:\" or "\\" of a share
    while (text.size() > root && (text.back() == '\\' || text.back() == '/')) text.pop_back();
    return text;
}

bool SameDirectory(const std::string& a, const std::string& b) {
    return UpperCase(a) == UpperCase(b);
}

namespace {

// The volume and the number of the file at path, as the system tells one file from another;
// false when it can't be opened.
bool FileIdentity(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
    // Access 0 asks for attributes only, and the backup flag lets a directory be opened too.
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
    // A file index is unique only within its volume, so the serial number must match too.
    return FileIdentity(a, first) && FileIdentity(b, second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}
#else
std::string FullPath(const std::string& given) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path path = fs::absolute(fs::path(given.empty() ? "." : given), error);
    if (error) path = fs::path(given);
    // Works on the text alone: "/a/../b/" becomes "/b/", then "/b" below, while "/" stays whole as
    // the root.
    std::string text = path.lexically_normal().string();
    const std::string root = fs::path(text).root_path().string();
    while (text.size() > root.size() && !text.empty() &&
           (text.back() == '/' || text.back() == fs::path::preferred_separator))
        text.pop_back();
    return text;
}

bool SameDirectory(const std::string& a, const std::string& b) {
    std::error_code error;
    // Equal text counts even when the directory does not exist; otherwise a failed lookup gives
    // false, not an exception.
    return a == b || std::filesystem::equivalent(a, b, error);
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}
#endif

}  // namespace talmiro
