/*
 * Gives the engine's tests their surroundings: temporary directories, a tiny mounted file system,
 * byte-exact file helpers, and one way to run the generator's three entry points and get the
 * outcome as text. The POSIX part also runs work in a forked child, which sends its memory growth
 * and its text back through a pipe, and can give up root rights. Conditions that a test may have
 * to cope with, such as a mount that is refused, are mostly kept as a value for the caller, while
 * a lacking basic resource throws.
 */
#include "engine/tests/test_support.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#ifndef _WIN32
#include <fcntl.h>
#include <grp.h>
#include <malloc.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(TALMIRO_COVERAGE)
extern "C" void __gcov_dump();  // gcc's coverage counters written out; gcov.h declares it for C
#endif
#endif

#include "engine/file_error.h"
#include "engine/source_files.h"
#include "engine/system_files.h"

namespace fs = std::filesystem;

namespace talmiro::test {

// Tests loop over the result, so the 32-byte steps are tried only where WidestSteps reports them.
std::vector<StepWidth> StepWidths() {
    std::vector<StepWidth> widths{StepWidth::k16Bytes};
    if (WidestSteps() == StepWidth::k32Bytes) widths.push_back(StepWidth::k32Bytes);
    return widths;
}

std::string StepWidthName(StepWidth steps) {
    return steps == StepWidth::k32Bytes ? "Steps32" : "Steps16";
}

TempDir::TempDir() {
    std::random_device random;
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = base / ("talmiro-test-" + std::to_string(random()));
        std::error_code error;
        // create_directory returns false for a name that already exists, so a clash leads to
        // another random name. Only a directory made here is adopted, which matters because the
        // destructor deletes it with its contents.
        if (fs::create_directory(candidate, error)) {
            path_ = candidate.string();
            return;
        }
    }
    throw std::runtime_error("no temporary directory");
}

TempDir::~TempDir() {
    std::error_code error;
    // Tests may leave read-only parts behind; give the owner back the right to remove them.
    for (auto it = fs::recursive_directory_iterator(path_, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(path_, error);
}

std::string TempDir::operator/(const std::string& name) const {
    return path_ + kPathSeparator + name;
}

#ifndef _WIN32
// path_ is built from dir_, so dir_ has to be constructed first. A refused mount does not throw:
// failure_ keeps the reason, and an empty failure_ means that the file system is mounted.
SmallDisk::SmallDisk() : path_(dir_ / "small") {
    fs::create_directory(path_);
    if (::mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=512k,nr_inodes=64") != 0)
        failure_ =
            std::string("cannot mount a small file system here (") + std::strerror(errno) + ")";
}

SmallDisk::~SmallDisk() {
    // This runs before dir_ is destroyed, so the mount is gone when the directory is removed.
    // MNT_DETACH lets the unmount succeed even while a file on it is still open.
    if (failure_.empty()) ::umount2(path_.c_str(), MNT_DETACH);
}

// Fills the disk until a write fails, then cuts freeBytes off the filler: a filler of 524288 bytes
// with freeBytes 8192 shrinks to 516096. freeBytes must not exceed the filler's size, since the
// unsigned subtraction would wrap.
void SmallDisk::FillLeaving(std::uintmax_t freeBytes) {
    const std::string filler = path_ + "/filler";
    {
        // The inner block closes the stream, and so flushes it, before the file's size is read.
        std::ofstream out(filler, std::ios::binary);
        const std::string block(4096, 'x');
        while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
    }
    fs::resize_file(filler, fs::file_size(filler) - freeBytes);
}

bool SmallDisk::MakeReadOnly() {
    const unsigned long flags = MS_REMOUNT | MS_RDONLY;
    return failure_.empty() &&
           ::mount("tmpfs", path_.c_str(), "tmpfs", flags, "size=512k,nr_inodes=64") == 0;
}

// Empty files use up inodes rather than space, so open fails once the 64 of the mount are taken.
// The mount must have succeeded, because that limit is what ends the loop.
void SmallDisk::FillEntries() {
    for (int i = 0;; ++i) {
        const std::string path = path_ + "/entry" + std::to_string(i);
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd < 0) break;
        ::close(fd);
    }
}
#endif

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path);
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> EntryNames(const std::string& directory) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(directory, error))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order, so sorting makes the result comparable. A
    // directory that cannot be read gives no names.
    std::sort(names.begin(), names.end());
    return names;
}

std::string CorpusDir() {
    // The real contests in testdata/contests of the checkout, unless TALMIRO_CORPUS names
    // another copy of them.
    const char* fromEnvironment = std::getenv("TALMIRO_CORPUS");
    // A variable that is set but empty counts as unset. The result is empty when the chosen path
    // is no directory, which tells callers that there is no corpus.
    const std::string directory =
        fromEnvironment && *fromEnvironment ? fromEnvironment : TALMIRO_CORPUS;
    std::error_code error;
    return fs::is_directory(directory, error) ? directory : std::string();
}

void CopyTree(const std::string& from, const std::string& to) {
    // Copied entry by entry, so that read-only originals still give a writable copy.
    fs::create_directories(to);
    // The walk meets a directory before its contents, so the target's parent exists when a file is
    // copied.
    for (const auto& entry : fs::recursive_directory_iterator(from)) {
        const fs::path target = fs::path(to) / fs::relative(entry.path(), from);
        if (entry.is_directory()) {
            fs::create_directories(target);
        } else {
            fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing);
            fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write,
                            fs::perm_options::add);
        }
    }
}

std::vector<std::string> RecordingSink::Only(const std::string& prefix) const {
    std::vector<std::string> selected;
    for (const auto& call : Calls)
        if (call.rfind(prefix, 0) == 0) selected.push_back(call);
    return selected;
}

const char* NameOf(Way way) {
    switch (way) {
        case Way::Single:
            return "GenerateLog";
        case Way::OneRunPerCall:
            return "RunCallList";
        case Way::SingleScan:
            return "RunCallListSingleScan";
    }
    return "?";
}

namespace {

// Runs way with generator; returns what text gives of the FileError, or "no error".
std::string OutcomeOf(Generator& generator, Way way, const std::string& call,
                      const std::string& listPath, const RunSettings& settings,
                      std::string (*text)(const FileError&)) {
    // Only FileError becomes text; other exceptions pass through to the test. Single uses call and
    // ignores listPath, and the two list runs do the opposite.
    try {
        switch (way) {
            case Way::Single:
                generator.GenerateLog(call, settings);
                break;
            case Way::OneRunPerCall:
                generator.RunCallList(listPath, settings);
                break;
            case Way::SingleScan:
                generator.RunCallListSingleScan(listPath, settings);
                break;
        }
    } catch (const FileError& e) {
        return text(e);
    }
    return "no error";
}

}  // namespace

std::string ErrorOf(Generator& generator, Way way, const std::string& call,
                    const std::string& listPath, const RunSettings& settings) {
    return OutcomeOf(generator, way, call, listPath, settings,
                     [](const FileError& e) { return std::string(e.what()); });
}

std::string DescribedErrorOf(Generator& generator, Way way, const std::string& call,
                             const std::string& listPath, const RunSettings& settings) {
    return OutcomeOf(generator, way, call, listPath, settings,
                     [](const FileError& e) { return e.Describe(); });
}

RunSettings SettingsFor(const std::string& directory, RecordOrder order, bool wholeRecord) {
    RunSettings settings;
    settings.Sources.Directory = directory;
    // The names are a snapshot, so files written to the directory later are not part of the run.
    settings.Sources.FileNames = ListSourceFiles(directory);
    settings.Order = order;
    settings.WholeRecord = wholeRecord;
    return settings;
}

// Pads each byte with zeros to width bytes: "A" at width 2 becomes 00 41 in big-endian order and
// 41 00 otherwise. width must be at least 1, and only ASCII text comes out as valid UTF-16 or
// UTF-32.
std::string Wide(std::string_view text, std::size_t width, bool bigEndian) {
    std::string bytes;
    for (const char c : text) {
        std::string unit(width, '\0');
        unit[bigEndian ? width - 1 : 0] = c;
        bytes += unit;
    }
    return bytes;
}

// A final CR LF starts no further line: "a\r\n\r\nb\r\n" gives "a", "" and "b". A lone CR or LF
// stays inside its line, and an unended tail is kept.
std::vector<std::string> SplitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

#ifndef _WIN32

namespace {

// Returns a line of /proc/self/status in KiB ("VmRSS:", "VmHWM:"), 0 when it is not there.
long StatusKib(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
    return 0;
}

// Makes the peak resident memory (VmHWM) start again from the present one.
void ResetPeakMemory() {
    // The stream is flushed as it goes out of scope, so the reset is done when the function
    // returns.
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

}  // namespace

ChildOutcome RunInChild(const std::function<std::string()>& work) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) throw std::runtime_error("no pipe");
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("no child process");
    if (child == 0) {
        ::close(pipeEnds[0]);
        // The child starts with the test program's memory, freed parts included: those go
        // back to the system, and the peak is counted from what is left.
        ::malloc_trim(0);
        ResetPeakMemory();
        const long before = StatusKib("VmRSS:");
        std::string text;
        try {
            text = work();
        } catch (const std::exception& e) {
            // An exception still counts as a finished child, so callers see it in Text and not in
            // Finished.
            text = std::string("exception: ") + e.what();
        }
        const std::string message = std::to_string(StatusKib("VmHWM:") - before) + "\n" + text;
        // write may take fewer bytes than offered, so the loop goes on from what was sent. A
        // failure exits with 2, which leaves Finished false.
        for (std::size_t done = 0; done < message.size();) {
            const auto wrote = ::write(pipeEnds[1], message.data() + done, message.size() - done);
            if (wrote <= 0) ::_exit(2);
            done += static_cast<std::size_t>(wrote);
        }
#if defined(TALMIRO_COVERAGE)
        __gcov_dump();  // what the child ran counts too; _exit does not write the counts
#endif
        ::_exit(0);  // nothing of the test program runs on in the child
    }
    ::close(pipeEnds[1]);
    // Reading ends only when no write end is open, hence the close above. The pipe must be emptied
    // before waitpid: a child with more text than the pipe holds would block in write while the
    // parent waited for it.
    std::string message;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ChildOutcome outcome;
    // The first newline parts the number from the text, which may hold newlines itself: "128\nno
    // error" gives 128 and "no error".
    const auto newline = message.find('\n');
    outcome.Finished =
        WIFEXITED(status) && WEXITSTATUS(status) == 0 && newline != std::string::npos;
    if (outcome.Finished) {
        outcome.PeakGrowthKib = std::stol(message.substr(0, newline));
        outcome.Text = message.substr(newline + 1);
    }
    return outcome;
}

bool UnprivilegedIds(unsigned& uid, unsigned& gid) {
    const passwd* nobody = ::getpwnam("nobody");
    // On false, uid and gid are left as they were; an entry with user id 0 is refused because it
    // would drop nothing.
    if (nobody == nullptr || nobody->pw_uid == 0) return false;
    uid = nobody->pw_uid;
    gid = nobody->pw_gid;
    return true;
}

bool DropToUnprivilegedUser() {
    if (::geteuid() != 0) return true;
    unsigned uid = 0;
    unsigned gid = 0;
    if (!UnprivilegedIds(uid, gid)) return false;
    // The order matters: once setuid has given up root, the process may no longer change its
    // groups. For root, setuid replaces the saved id too, so the process cannot go back.
    return ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0 &&
           ::geteuid() != 0;
}

#endif

}  // namespace talmiro::test
