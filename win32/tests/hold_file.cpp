// Holds a file open and shares it with nobody, as another program that has a check log open may,
// so that the Windows tests meet a check log that cannot be replaced; or holds it open for
// writing and shares it with everybody, as a logging program may hold its log.
//
// Usage: hold_file FILE RELEASE [writing]
// Opens FILE, prints "held" once it holds it, and lets go once a file RELEASE exists, or after a
// minute at most. Exit status 0 when it held the file, 1 when it could not open it, 2 on wrong
// usage.

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/wide_text.h"

int main() {
    const std::vector<std::string> arguments = talmiro::CommandLineArguments();
    const bool writing = arguments.size() == 3 && arguments[2] == "writing";
    if (arguments.size() != 2 && !writing) {
        std::fputs("usage: hold_file FILE RELEASE [writing]\n", stderr);
        return 2;
    }
    const HANDLE file =
        ::CreateFileW(talmiro::SystemPath(arguments[0]).c_str(),
                      writing ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
                      writing ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE : 0, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "hold_file: cannot open %s: error %lu\n", arguments[0].c_str(),
                     ::GetLastError());
        return 1;
    }
    std::puts("held");
    std::fflush(stdout);
    const std::wstring release = talmiro::SystemPath(arguments[1]);
    for (int waited = 0; waited < 600; ++waited) {
        if (::GetFileAttributesW(release.c_str()) != INVALID_FILE_ATTRIBUTES) break;
        ::Sleep(100);
    }
    ::CloseHandle(file);
    return 0;
}
