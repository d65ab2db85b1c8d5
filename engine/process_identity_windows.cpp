// Processes on Windows: OpenProcess and the process's creation time.

#include <windows.h>

#include "engine/process_identity.h"
#include "engine/system_files.h"
#include "engine/wide_text.h"

namespace talmiro {

namespace {

std::uint64_t TicksOf(const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// When the process of handle started, in 100-nanosecond ticks since 1601; 0 when unknown.
std::uint64_t StartOf(HANDLE process) {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (::GetProcessTimes(process, &created, &exited, &kernel, &user) == 0) return 0;
    return TicksOf(created);
}

}  // namespace

ProcessIdentity ThisProcess() {
    ProcessIdentity self;
    // In UTF-8, as the names of the temporary files that carry it.
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    // On success size no longer counts the closing NUL, so the view holds just the name.
    if (::GetComputerNameW(name, &size) != 0) self.Host = Utf8Text(std::wstring_view(name, size));
    self.Id = ::GetCurrentProcessId();
    self.Start = StartOf(::GetCurrentProcess());
    return self;
}

bool ProcessRuns(std::uint64_t id, std::uint64_t start) {
    // Ids here are 32 bits wide; the cast below would cut a larger one down to the id of some
    // other process.
    if (id == 0 || id > 0xFFFFFFFFu) return false;
    const HANDLE process =
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
    // Any other failure, such as access denied, counts as running.
    if (process == nullptr) return ::GetLastError() != ERROR_INVALID_PARAMETER;  // no such id
    DWORD exitCode = 0;
    // An ended process can still be opened while someone holds a handle to it, so opening it alone
    // proves nothing.
    const bool ended = ::GetExitCodeProcess(process, &exitCode) != 0 && exitCode != STILL_ACTIVE;
    // Stays 0 when either start is unknown, and then the id alone decides.
    const std::uint64_t started = start != 0 ? StartOf(process) : 0;
    ::CloseHandle(process);
    return !ended && (started == 0 || started == start);
}

std::int64_t SecondsSinceChange(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (detail::HasForbiddenByte(path) ||
        ::GetFileAttributesExW(SystemPath(path).c_str(), GetFileExInfoStandard, &data) == 0)
        return -1;
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    const std::uint64_t written = TicksOf(data.ftLastWriteTime);
    const std::uint64_t current = TicksOf(now);
    // Ticks are 100 nanoseconds, so 25000000 of them give 2 whole seconds. A file time ahead of
    // the clock gives 0, as the unsigned difference would wrap round to a huge age.
    return current >= written ? static_cast<std::int64_t>((current - written) / 10000000) : 0;
}

}  // namespace talmiro
