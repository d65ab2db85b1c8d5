// Processes on POSIX systems: the process table through kill(pid, 0), and on Linux the start
// of a process from /proc.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <mutex>
#include <string_view>

#include "engine/process_identity.h"
#include "engine/system_files.h"

namespace talmiro {

namespace {

// What /proc/ID/stat tells of a process on Linux: its state (field 3) and when it started, in
// clock ticks since the computer started (field 22).
struct ProcessStat {
    char state = 0;  // 0 where the system does not tell (no /proc, a process that is gone)
    std::uint64_t start = 0;
};

ProcessStat StatOf(std::uint64_t id) {
    ProcessStat found;
#if defined(__linux__)
    const std::string path = "/proc/" + std::to_string(id) + "/stat";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return found;
    char text[1024];
    const auto got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0) return found;
    const std::string_view stat(text, static_cast<std::size_t>(got));
    // The program's name, in parentheses, may hold blanks: the fields are counted after it.
    auto at = stat.rfind(')');
    if (at == std::string_view::npos || at + 2 >= stat.size()) return found;
    const char state = stat[at + 2];
    for (int field = 2; field < 22; ++field) {
        at = stat.find(' ', at + 1);
        if (at == std::string_view::npos) return found;
    }
    found.state = state;
    for (std::size_t i = at + 1; i < stat.size() && stat[i] >= '0' && stat[i] <= '9'; ++i)
        found.start = found.start * 10 + static_cast<std::uint64_t>(stat[i] - '0');
#else
    (void)id;
#endif
    return found;
}

std::string HostName() {
    char name[256] = {};  // longer than any host name the systems allow
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

}  // namespace

ProcessIdentity ThisProcess() {
    // Asked for every temporary file: the start is read once per process (a forked child is a
    // process of its own), the computer's name once.
    static std::mutex guard;
    static ProcessIdentity known;
    const auto id = static_cast<std::uint64_t>(::getpid());
    const std::lock_guard<std::mutex> lock(guard);
    if (known.Id != id) {
        if (known.Host.empty()) known.Host = HostName();
        known.Id = id;
        known.Start = StatOf(id).start;
    }
    return known;
}

bool ProcessRuns(std::uint64_t id, std::uint64_t start) {
    if (id == 0 || id > static_cast<std::uint64_t>(INT_MAX)) return false;
    if (::kill(static_cast<pid_t>(id), 0) != 0 && errno == ESRCH) return false;
    // A process of that id is there (or is another user's, which kill may not signal); one that
    // ended and waits for its parent to take its status (a zombie) runs no more.
    const ProcessStat stat = StatOf(id);
    if (stat.state == 'Z' || stat.state == 'X') return false;
    return start == 0 || stat.start == 0 || stat.start == start;
}

std::int64_t SecondsSinceChange(const std::string& path) {
    struct stat info {};
    if (detail::HasForbiddenByte(path) || ::lstat(path.c_str(), &info) != 0) return -1;
    const std::time_t now = std::time(nullptr);
    return now >= info.st_mtime ? static_cast<std::int64_t>(now - info.st_mtime) : 0;
}

}  // namespace talmiro
