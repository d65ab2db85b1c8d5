// Runs a command and prints its peak memory in KiB on one line: the largest anonymous resident
// memory seen (RssAnon of /proc/PID/status, read every millisecond), then the largest resident
// memory of any kind as the system counts it at the end (the same as /usr/bin/time's maxrss).
// The second counts the pages of mapped files that the command touched, which stay in the page
// cache for every process, so the first is what the command takes from the machine's memory.
// The command's own output goes to /dev/null. Linux only.
//
// Usage: peak_memory COMMAND [ARG ...]

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// The value in KiB of the field of /proc/PID/status that starts with name, or -1 when the
// process is gone (or a zombie, which has no memory left to show).
long StatusField(const std::string& path, const char* name) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return -1;
    char text[4096];
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0) return -1;
    text[got] = '\0';
    const char* const at = std::strstr(text, name);
    return at == nullptr ? -1 : std::strtol(at + std::strlen(name), nullptr, 10);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: peak_memory COMMAND [ARG ...]\n");
        return 2;
    }
    const pid_t child = ::fork();
    if (child < 0) return 1;
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execvp(argv[1], argv + 1);
        ::_exit(127);
    }
    const std::string status = "/proc/" + std::to_string(child) + "/status";
    long anon = 0;
    int exitStatus = 0;
    for (;;) {
        const long now = StatusField(status, "RssAnon:");
        if (now > anon) anon = now;
        if (::waitpid(child, &exitStatus, WNOHANG) == child) break;
        const timespec pause{0, 1000000};
        ::nanosleep(&pause, nullptr);
    }
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    std::printf("%ld %ld\n", anon, usage.ru_maxrss);
    return WIFEXITED(exitStatus) ? WEXITSTATUS(exitStatus) : 1;
}
