// Plants a link where a file is expected, as anybody who may write to a shared contest folder
// could: a symbolic link to a file, or a junction to a folder.
//
// Usage: make_link symbolic|junction LINK TARGET
// Makes LINK point at TARGET (a file for a symbolic link, a folder for a junction) and prints
// what it made. Exit status 0 when LINK is a reparse point now; 3 when the system makes no such
// link, with what it said printed on standard output; 2 on wrong usage.

#include <windows.h>
#include <winioctl.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/wide_text.h"

namespace {

bool IsReparsePoint(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Makes link a symbolic link to the file target; returns what failed, empty when it worked.
std::string MakeSymbolicLink(const std::wstring& link, const std::wstring& target) {
    // Without administrator rights where the system lets developers make links.
    constexpr DWORD kUnprivileged = 0x2;
    if (::CreateSymbolicLinkW(link.c_str(), target.c_str(), kUnprivileged) == 0 &&
        ::CreateSymbolicLinkW(link.c_str(), target.c_str(), 0) == 0)
        return "CreateSymbolicLinkW failed with error " + std::to_string(::GetLastError());
    if (!IsReparsePoint(link))
        return "CreateSymbolicLinkW reported success, but made no reparse point";
    return {};
}

// The reparse data of a junction (a mount point), as FSCTL_SET_REPARSE_POINT takes it.
struct MountPointData {
    DWORD Tag;
    WORD DataLength;
    WORD Reserved;
    WORD SubstituteNameOffset;
    WORD SubstituteNameLength;
    WORD PrintNameOffset;
    WORD PrintNameLength;
    wchar_t Names[1024];
};

// Makes link a junction to the folder target; returns what failed, empty when it worked.
std::string MakeJunction(const std::wstring& link, const std::wstring& target) {
    if (::CreateDirectoryW(link.c_str(), nullptr) == 0)
        return "CreateDirectoryW failed with error " + std::to_string(::GetLastError());
    const HANDLE folder =
        ::CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (folder == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        ::RemoveDirectoryW(link.c_str());
        return "opening the new folder failed with error " + std::to_string(error);
    }
    // The target in the system's own form, then an empty name to print.
    const std::wstring substitute = L"\\??\\" + target;
    MountPointData data{};
    const auto bytes = static_cast<WORD>(substitute.size() * sizeof(wchar_t));
    data.Tag = IO_REPARSE_TAG_MOUNT_POINT;
    data.SubstituteNameLength = bytes;
    data.PrintNameOffset = static_cast<WORD>(bytes + sizeof(wchar_t));
    std::memcpy(data.Names, substitute.c_str(), bytes);
    data.DataLength = static_cast<WORD>(4 * sizeof(WORD) + bytes + 2 * sizeof(wchar_t));
    DWORD returned = 0;
    const BOOL made =
        ::DeviceIoControl(folder, FSCTL_SET_REPARSE_POINT, &data,
                          offsetof(MountPointData, SubstituteNameOffset) + data.DataLength, nullptr,
                          0, &returned, nullptr);
    const DWORD error = ::GetLastError();
    ::CloseHandle(folder);
    if (made == 0) {
        ::RemoveDirectoryW(link.c_str());
        return "FSCTL_SET_REPARSE_POINT failed with error " + std::to_string(error);
    }
    if (!IsReparsePoint(link)) return "FSCTL_SET_REPARSE_POINT made no reparse point";
    return {};
}

}  // namespace

int main() {
    const std::vector<std::string> arguments = talmiro::CommandLineArguments();
    if (arguments.size() != 3 || (arguments[0] != "symbolic" && arguments[0] != "junction")) {
        std::fputs("usage: make_link symbolic|junction LINK TARGET\n", stderr);
        return 2;
    }
    const std::wstring link = talmiro::SystemPath(arguments[1]);
    // The target is kept as text in the link, as given.
    const std::wstring target = talmiro::WideText(arguments[2]);
    const std::string failure =
        arguments[0] == "symbolic" ? MakeSymbolicLink(link, target) : MakeJunction(link, target);
    if (!failure.empty()) {
        std::printf("%s\n", failure.c_str());
        return 3;
    }
    std::printf("%s link made\n", arguments[0].c_str());
    return 0;
}
