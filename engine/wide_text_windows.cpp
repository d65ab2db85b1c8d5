#include "engine/wide_text.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

namespace talmiro {
namespace {

std::wstring WideFrom(UINT codePage, std::string_view text) {
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    const int size = ::MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(codePage, 0, text.data(), length, wide.data(), size);
    return wide;
}

std::string BytesFrom(UINT codePage, std::wstring_view wide) {
    if (wide.empty()) return {};
    const int length = static_cast<int>(wide.size());
    const int size =
        ::WideCharToMultiByte(codePage, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(codePage, 0, wide.data(), length, text.data(), size, nullptr, nullptr);
    return text;
}

// The longest path that every file function takes in its plain form: a directory is made only
// where 12 characters (an 8.3 name) still fit below MAX_PATH.
constexpr std::size_t kPlainPathLimit = MAX_PATH - 12;

}  // namespace

std::wstring WideText(std::string_view utf8) { return WideFrom(CP_UTF8, utf8); }

std::string Utf8Text(std::wstring_view wide) { return BytesFrom(CP_UTF8, wide); }

std::string Utf8FromAnsi(std::string_view ansi) { return Utf8Text(WideFrom(CP_ACP, ansi)); }

std::string AnsiFromUtf8(std::string_view utf8) { return AnsiFromWide(WideText(utf8)); }

std::string AnsiFromWide(std::wstring_view wide) { return BytesFrom(CP_ACP, wide); }

std::wstring SystemPath(std::string_view path) {
    std::wstring wide = WideText(path);
    if (wide.size() < kPlainPathLimit || wide.starts_with(L"\\\\?\\")) return wide;
    // The "\\?\" form goes to the file system as it stands: no "/", no relative steps, and
    // a full path, which the system makes here as it would have for the plain form.
    const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    if (size == 0 || length == 0 || length >= size) return wide;
    full.resize(length);
    if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\")) return full;
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::vector<std::string> CommandLineArguments() {
    int count = 0;
    wchar_t** const words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; words != nullptr && i < count; ++i) arguments.push_back(Utf8Text(words[i]));
    if (words != nullptr) ::LocalFree(words);
    return arguments;
}

}  // namespace talmiro
