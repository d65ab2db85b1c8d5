// Runs a command on Windows and prints its peak private memory in KiB on one line: the largest
// of the process's committed private bytes seen (PrivateUsage, read every millisecond) and of
// the peak that the system keeps (PeakPagefileUsage, which Wine reports as the current figure).
// The pages of mapped files are the system cache's and are not counted there. The command's own
// output goes where this program's goes. Windows only.
//
// Usage: peak_private_memory COMMAND [ARG ...]

#include <windows.h>
// After windows.h, whose types it uses.
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fputs("usage: peak_private_memory COMMAND [ARG ...]\n", stderr);
        return 2;
    }
    // The command line as given, each argument quoted (none of the bench's holds a quote).
    std::wstring command;
    for (int i = 1; i < argc; ++i)
        command += (i > 1 ? L" \"" : L"\"") + std::wstring(argv[i]) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process)) {
        std::fprintf(stderr, "peak_private_memory: cannot start the command: error %lu\n",
                     ::GetLastError());
        return 1;
    }
    SIZE_T peak = 0;
    do {
        PROCESS_MEMORY_COUNTERS_EX counters{};
        counters.cb = sizeof counters;
        if (::GetProcessMemoryInfo(process.hProcess,
                                   reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                                   sizeof counters))
            peak = std::max({peak, counters.PrivateUsage, counters.PeakPagefileUsage});
    } while (::WaitForSingleObject(process.hProcess, 1) == WAIT_TIMEOUT);
    DWORD status = 1;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    std::printf("%llu\n", static_cast<unsigned long long>(peak / 1024));
    return static_cast<int>(status);
}
