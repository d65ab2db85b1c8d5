/*
 * Gives a path one absolute spelling without trailing separators, so that directories can then be
 * compared. On Windows the comparison looks at the names alone; elsewhere it may also ask the file
 * system.
 */
#include "engine/paths.h"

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
    const DWORD size = ::GetFullPathNameW(relative.c_str(), 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(relative.c_str(), size, full.data(), nullptr);
    // The first call counts the closing NUL and the second does not, so a length of size or more
    // means the buffer was too small.
    if (size == 0 || length == 0 || length >= size) return given.empty() ? "." : given;
    full.resize(length);
    std::string text = Utf8Text(full);
    const std::size_t root =
        text.size() >= 3 && text[1] == ':' ? 3 : 2;  // "C:\" or "\\" of a share
    while (text.size() > root && (text.back() == '\\' || text.back() == '/')) text.pop_back();
    return text;
}

bool SameDirectory(const std::string& a, const std::string& b) {
    return UpperCase(a) == UpperCase(b);
}
#else
std::string FullPath(const std::string& given) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path path = fs::absolute(fs::path(given.empty() ? "." : given), error);
    if (error) path = fs::path(given);
    // Resolves ".." in the text alone, without following links: "/a/b/../c/" becomes "/a/c/", and
    // the loop below drops the last slash.
    std::string text = path.lexically_normal().string();
    const std::string root = fs::path(text).root_path().string();
    while (text.size() > root.size() && !text.empty() &&
           (text.back() == '/' || text.back() == fs::path::preferred_separator))
        text.pop_back();
    return text;
}

bool SameDirectory(const std::string& a, const std::string& b) {
    std::error_code error;
    // With error passed, a failed lookup gives false instead of an exception.
    return a == b || std::filesystem::equivalent(a, b, error);
}
#endif

}  // namespace talmiro
