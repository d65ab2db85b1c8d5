// Runs that meet a failing file system: each ends with the user's text for the failure, and
// nothing is lost on the way: an earlier check log of the same name stays as it was, no
// temporary file is left in TALMIRO, and the source logs are untouched.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "engine/file_error.h"
#include "engine/generator.h"
#include "engine/system_files.h"
#include "engine/tests/refused_threads.h"
#include "engine/tests/test_support.h"
#include "engine/text.h"

#ifndef _WIN32
namespace talmiro {
namespace {
// Set in a child process only: from then on, memory asked for with an alignment beyond the
// usual (the big blocks that records are built in) is refused.
std::atomic<bool> refuseAlignedBlocks{false};
}  // namespace
}  // namespace talmiro
#endif

#if !defined(_WIN32) && !defined(TALMIRO_SANITIZED)

void* operator new[](std::size_t size, std::align_val_t alignment) {
    if (talmiro::refuseAlignedBlocks.load()) throw std::bad_alloc();
    void* block = nullptr;
    if (::posix_memalign(&block, std::max(static_cast<std::size_t>(alignment), sizeof(void*)),
                         size == 0 ? 1 : size) != 0)
        throw std::bad_alloc();
    return block;
}

void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
#endif

namespace talmiro {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

using test::NameOf;
using test::Way;

const auto& kAllRuns = test::kAllWays;

const char* const kEarlier = "an earlier check log\r\n";

// Source logs that name QX1AB, an earlier check log of QX1AB and a list of that call, in a
// directory of the test's choosing.
class Scene {
public:
    explicit Scene(const std::string& base, int records = 3)
        : logs(base + kPathSeparator + "logs"),
          out(logs + kPathSeparator + "TALMIRO"),
          checkLog(out + kPathSeparator + "qx1ab.cbr"),
          list(base + kPathSeparator + "calls.txt") {
        fs::create_directories(out);
        std::string a;
        for (int i = 0; i < records; ++i)
            a += "QSO: 14000 CW 2006-03-12 0815 QX2CD 599 " + std::to_string(i) +
                 " QX1AB 599 007\r\n";
        sources["a.log"] = a + "QSO: 14000 CW 2006-03-12 0816 QX2CD 599 999 QX3EF 599 020\r\n";
        sources["b.cbr"] = "QSO: 7000 CW 2006-03-12 0700 QX4GH 599 001 QX1AB 599 001\r\n";
        for (const auto& [name, bytes] : sources)
            test::WriteBytes(logs + kPathSeparator + name, bytes);
        test::WriteBytes(checkLog, kEarlier);
        test::WriteBytes(list, "QX1AB\r\n");
    }

    // Runs run over the logs as listed now; returns the failure's text, or "no error".
    std::string ErrorOf(Way run) { return ErrorOf(run, test::SettingsFor(logs)); }

    // Runs run over the logs; returns the failure as a command line reports it, or "no error".
    std::string DescribedErrorOf(Way run) {
        test::RecordingSink sink;
        test::FixedClock clock;
        Generator generator(sink, clock);
        return test::DescribedErrorOf(generator, run, "QX1AB", list, test::SettingsFor(logs));
    }

    std::string ErrorOf(Way run, const RunSettings& settings) {
        test::RecordingSink sink;
        test::FixedClock clock;
        Generator generator(sink, clock);
        return test::ErrorOf(generator, run, "QX1AB", list, settings);
    }

    // Adds 24 logs, each of a call of its own that works QX1AB and is worked by it, and lists
    // QX1AB and those calls: enough that workers side by side want files and threads at once.
    void AddLogsOfManyCalls() {
        std::string calls = "QX1AB\r\n";
        for (int i = 0; i < 24; ++i) {
            const std::string call = "QX" + std::to_string(i) + "ZZ";
            const std::string name = "s" + std::to_string(i) + ".log";
            sources[name] = "QSO: 7000 CW 2006-03-12 0700 " + call +
                            " 599 001 QX1AB 599 001\r\n"
                            "QSO: 7000 CW 2006-03-12 0701 QX1AB 599 002 " +
                            call + " 599 002\r\n";
            test::WriteBytes(logs + kPathSeparator + name, sources[name]);
            calls += call + "\r\n";
        }
        test::WriteBytes(list, calls);
    }

    // Runs the list one call after the other over a copy of the logs in directory, where nothing
    // fails; returns the copy's TALMIRO, with the check logs that a run must end with.
    std::string ReferenceCheckLogs(const std::string& directory) const {
        const std::string copy = directory + kPathSeparator + "logs";
        test::CopyTree(logs, copy);
        test::RecordingSink sink;
        test::FixedClock clock;
        Generator(sink, clock).RunCallList(list, test::SettingsFor(copy));
        return copy + kPathSeparator + "TALMIRO";
    }

    // The check logs in TALMIRO byte for byte those in reference, and nothing else (no temporary
    // file either).
    void ExpectCheckLogsOf(const std::string& reference) const {
        EXPECT_EQ(test::EntryNames(out), test::EntryNames(reference));
        for (const auto& name : test::EntryNames(reference))
            EXPECT_EQ(test::ReadBytes(out + kPathSeparator + name),
                      test::ReadBytes(reference + kPathSeparator + name))
                << name;
    }

    // The earlier check log as it was, nothing else in TALMIRO, the sources as they were.
    void ExpectNothingLost() const {
        EXPECT_EQ(test::ReadBytes(checkLog), kEarlier);
        EXPECT_EQ(test::EntryNames(out), Lines{"qx1ab.cbr"}) << "a temporary file was left behind";
        for (const auto& [name, bytes] : sources)
            EXPECT_EQ(test::ReadBytes(logs + kPathSeparator + name), bytes) << name;
    }

    std::string logs;
    std::string out;
    std::string checkLog;
    std::string list;
    std::map<std::string, std::string> sources;
};

class FaultTest : public testing::Test {
protected:
    test::TempDir dir;
    Scene scene{dir.Path()};
};

TEST_F(FaultTest, ASourceGoneSinceTheListingEndsEveryRun) {
    struct Case {
        const char* name;
        bool wholeDirectory;
        const char* message;
    };
    const Case cases[] = {
        {"a source log deleted", false, "File not found"},
        {"the source directory removed", true, "Invalid filename"},
    };
    for (const auto& c : cases) {
        for (Way run : kAllRuns) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << NameOf(run));
            Scene each(dir / (std::string(NameOf(run)) + (c.wholeDirectory ? "-dir" : "-file")));
            const RunSettings listed = test::SettingsFor(each.logs);
            if (c.wholeDirectory) {
                fs::remove_all(each.logs);
            } else {
                fs::remove(each.logs + kPathSeparator + "b.cbr");
                each.sources.erase("b.cbr");
            }
            EXPECT_EQ(each.ErrorOf(run, listed), c.message);
            if (!c.wholeDirectory) each.ExpectNothingLost();
        }
    }
}

TEST_F(FaultTest, ATalmiroFileInTheWayEndsEveryRun) {
    fs::remove_all(scene.out);
    test::WriteBytes(scene.out, "not a directory");
    for (Way run : kAllRuns) {
        SCOPED_TRACE(NameOf(run));
        EXPECT_EQ(scene.ErrorOf(run), "Invalid filename");
        EXPECT_EQ(test::ReadBytes(scene.out), "not a directory");
        for (const auto& [name, bytes] : scene.sources)
            EXPECT_EQ(test::ReadBytes(scene.logs + kPathSeparator + name), bytes);
    }
}

#ifndef _WIN32

TEST_F(FaultTest, ACallSignTooLongForAFileNameEndsTheRunWithTheSystemsError) {
    // 10,000 characters: found in the logs, but no file system takes such a name.
    const std::string call(10000, 'Q');
    test::WriteBytes(scene.logs + kPathSeparator + "long.log",
                     "QSO: 14000 CW 2006-03-12 0815 QX2CD 599 012 " + call + " 599 007\r\n");
    scene.sources["long.log"] = test::ReadBytes(scene.logs + kPathSeparator + "long.log");
    test::WriteBytes(scene.list, "QX1AB\r\n" + call + "\r\n");
    test::RecordingSink sink;
    test::FixedClock clock;
    Generator generator(sink, clock);
    const RunSettings settings = test::SettingsFor(scene.logs);
    for (Way run : kAllRuns) {
        SCOPED_TRACE(NameOf(run));
        fs::remove(scene.checkLog);
        try {
            if (run == Way::Single) generator.GenerateLog(call, settings);
            if (run == Way::OneRunPerCall) generator.RunCallList(scene.list, settings);
            if (run == Way::SingleScan) generator.RunCallListSingleScan(scene.list, settings);
            FAIL() << "a check log of a 10,000-character call was written";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), "I/O error " + std::to_string(ENAMETOOLONG));
        }
        // The batches wrote the call listed before it; nothing else is left.
        EXPECT_EQ(test::EntryNames(scene.out), run == Way::Single ? Lines{} : Lines{"qx1ab.cbr"});
        EXPECT_EQ(sink.OutputPath, scene.out + kPathSeparator + std::string(10000, 'q') + ".cbr");
    }
    // Not found, it writes nothing and fails nothing.
    EXPECT_FALSE(generator.GenerateLog(std::string(10000, 'Z'), settings));
}

// A source log whose reading fails with EIO, as a failing disk's would: the kernel's view of
// a process's memory fails so at its first page, which no process has mapped.
TEST_F(FaultTest, ASourceLogThatFailsWhileReadEndsEveryRun) {
    const std::string failing = "/proc/self/mem";
    {
        const int fd = ::open(failing.c_str(), O_RDONLY);
        char byte;
        const bool fails = fd >= 0 && ::read(fd, &byte, 1) < 0 && errno == EIO;
        if (fd >= 0) ::close(fd);
        if (!fails) GTEST_SKIP() << failing << " does not fail with EIO here";
    }
    fs::create_symlink(failing,
                       scene.logs + kPathSeparator + "c.log");  // read after a.log and b.cbr
    for (Way run : kAllRuns) {
        SCOPED_TRACE(NameOf(run));
        EXPECT_EQ(scene.ErrorOf(run), "I/O error " + std::to_string(EIO));
        scene.ExpectNothingLost();
    }
}

// What anyone may leave where TALMIRO belongs: the failure says what is there.
TEST_F(FaultTest, ALinkWhereTalmiroBelongsIsToldForWhatItIs) {
    struct Case {
        const char* name;
        std::string leadsTo;
        std::string words;
    };
    const Case cases[] = {
        {"a link to itself", scene.out, "it is a symbolic link that leads round in a loop"},
        {"a link to nothing", scene.logs + "/gone",
         "it is a symbolic link to " + scene.logs + "/gone, which does not exist"},
    };
    for (const auto& c : cases) {
        fs::remove_all(scene.out);
        fs::create_symlink(c.leadsTo, scene.out);
        for (Way run : kAllRuns) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << NameOf(run));
            EXPECT_EQ(scene.DescribedErrorOf(run), scene.out + ": cannot create the directory: " +
                                                       c.words + " (Invalid filename)");
            EXPECT_TRUE(fs::is_symlink(scene.out));
        }
        fs::remove(scene.out);
    }
}

// Sets the limit on the address space so that about `more` bytes can be had beyond what the
// process maps now.
bool LeaveAddressSpace(std::size_t more) {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    if (!(statm >> pages)) return false;
    const std::size_t now = pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const rlimit lowered{static_cast<rlim_t>(now + more), static_cast<rlim_t>(now + more)};
    return ::setrlimit(RLIMIT_AS, &lowered) == 0;
}

// A log that no memory can hold: three QSO lines of QX1AB, then 1 GiB without a line end (a
// sparse file: no disk is used). The reader grows its buffer to hold the one long line until
// the system gives no more.
TEST_F(FaultTest, ARunThatCannotGetMemoryEndsWithASentenceAndReplacesNothing) {
#ifdef TALMIRO_SANITIZED
    GTEST_SKIP() << "the sanitizers reserve terabytes of address space: under a limit on it they "
                    "can't start";
#endif
    const std::string huge = scene.logs + kPathSeparator + "c.log";  // read after a.log and b.cbr
    test::WriteBytes(huge,
                     "QSO: 7000 CW 2006-03-12 0700 QX4GH 599 001 QX1AB 599 001\r\n"
                     "QSO: 7000 CW 2006-03-12 0701 QX4GH 599 002 QX1AB 599 002\r\n"
                     "QSO: 7000 CW 2006-03-12 0702 QX4GH 599 003 QX1AB 599 003\r\n");
    fs::resize_file(huge, std::uintmax_t{1} << 30);
    // The three of a.log, one of b.cbr, three of c.log.
    const std::string sentence =
        "Not enough memory to read " + huge + ": 7 records were held; no check log was replaced";
    for (Way run : kAllRuns) {
        SCOPED_TRACE(NameOf(run));
        const auto outcome = test::RunInChild([&] {
            if (!LeaveAddressSpace(std::size_t{256} << 20)) return std::string("limit not lowered");
            return scene.ErrorOf(run);
        });
        ASSERT_TRUE(outcome.Finished);
        EXPECT_EQ(outcome.Text, sentence);
        // The log stays: only the check logs are to be as they were.
        scene.sources.erase("c.log");
        scene.ExpectNothingLost();
    }
}

// Confines this process to the first `cores` of the cores it may run on; false when it may run
// on fewer.
bool ConfineToCores(int cores) {
    cpu_set_t all;
    cpu_set_t some;
    CPU_ZERO(&some);
    if (sched_getaffinity(0, sizeof all, &all) != 0) return false;
    for (int cpu = 0, left = cores; cpu < CPU_SETSIZE && left > 0; ++cpu) {
        if (!CPU_ISSET(cpu, &all)) continue;
        CPU_SET(cpu, &some);
        --left;
    }
    return CPU_COUNT(&some) == cores && sched_setaffinity(0, sizeof some, &some) == 0;
}

// Once the logs are read, the memory for the records' blocks is refused: the single scan builds
// its records on one thread per shard, and a thread that cannot get memory ends the run with
// the batch's sentence instead of ending the program.
class SinkThatRefusesBlocksAfterTheScan : public test::RecordingSink {
public:
    void ScanFinished(int records) override {
        test::RecordingSink::ScanFinished(records);
        refuseAlignedBlocks.store(true);
    }
};

TEST_F(FaultTest, RecordsThatCannotGetMemoryEndTheSingleScanWithASentenceAndReplaceNothing) {
#ifdef TALMIRO_SANITIZED
    GTEST_SKIP() << "the sanitizers allocate memory their own way: this test's refusing "
                    "allocator would stand in for theirs";
#endif
    const std::string sentence =
        "Not enough memory to write the check logs of the list: those reported written are in "
        "place; no other check log was replaced";
    // One core makes the records alone, more build them side by side, one shard per thread.
    for (int cores : {1, 2, 4}) {
        SCOPED_TRACE(testing::Message() << cores << " cores");
        const auto outcome = test::RunInChild([&] {
            if (!ConfineToCores(cores)) return std::string("not confined");
            SinkThatRefusesBlocksAfterTheScan sink;
            test::FixedClock clock;
            Generator generator(sink, clock);
            return test::ErrorOf(generator, Way::SingleScan, "QX1AB", scene.list,
                                 test::SettingsFor(scene.logs));
        });
        ASSERT_TRUE(outcome.Finished);
        if (outcome.Text == "not confined") continue;  // a machine with fewer cores
        EXPECT_EQ(outcome.Text, sentence);
        scene.ExpectNothingLost();
    }
}

// Sets the limit on open files so that exactly `free` more can be opened.
bool LeaveDescriptorsFree(int free) {
    int limit = 0;
    for (int left = free; left > 0 || ::fcntl(limit, F_GETFD) != -1; ++limit)
        if (::fcntl(limit, F_GETFD) == -1) --left;
    const rlimit lowered{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    return ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
}

TEST_F(FaultTest, TooManyOpenFiles) {
#ifdef TALMIRO_SANITIZED
    GTEST_SKIP() << "the sanitizers' checks open descriptors of their own, and fail without them";
#endif
    struct Case {
        Way run;
        int free;
        const char* message;
    };
    const Case cases[] = {
        {Way::Single, 0, "Too many open files"},
        // The batch holds the list open while it reads a source log: two files at once.
        {Way::OneRunPerCall, 1, "Too many open files"},
        {Way::SingleScan, 0, "Too many open files"},
        // The hold on TALMIRO keeps one descriptor from the first check log on: the scan
        // gets through, the writing does not.
        {Way::SingleScan, 1, "Too many open files"},
        // The single scan reads the list first and closes it: besides the hold on TALMIRO,
        // one file at a time is enough, however many cores share the scan and the writing.
        {Way::SingleScan, 2, "no error"},
    };
    // Many logs and calls, so that workers side by side want files at the same time.
    scene.AddLogsOfManyCalls();
    const RunSettings settings = test::SettingsFor(scene.logs);
    test::TempDir other;
    const std::string reference = scene.ReferenceCheckLogs(other.Path());

    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << NameOf(c.run) << " with " << c.free << " free");
        const auto outcome = test::RunInChild([&] {
            if (!LeaveDescriptorsFree(c.free)) return std::string("limit not lowered");
            return scene.ErrorOf(c.run, settings);
        });
        ASSERT_TRUE(outcome.Finished);
        EXPECT_EQ(outcome.Text, c.message);
        if (std::string(c.message) == "no error") {
            scene.ExpectCheckLogsOf(reference);
            fs::remove_all(scene.out);
            fs::create_directory(scene.out);
            test::WriteBytes(scene.checkLog, kEarlier);
        }
        scene.ExpectNothingLost();
    }
}

// The system starts fewer threads than the runs ask for, from none on: what it gives no thread
// is done by the thread that asked, and every check log is what it is with threads enough.
TEST_F(FaultTest, ThreadsTheSystemDoesNotGiveLeaveTheSameCheckLogs) {
    scene.AddLogsOfManyCalls();
    const RunSettings settings = test::SettingsFor(scene.logs);
    test::TempDir other;
    const std::string reference = scene.ReferenceCheckLogs(other.Path());
    // The single scan asks for threads to scan, to build, to write and to sync; one check log,
    // searched side by side, to search.
    for (const Way run : {Way::SingleScan, Way::Single}) {
        for (const int threads : {0, 1, 2, 3, 5, 9}) {
            SCOPED_TRACE(testing::Message() << NameOf(run) << " with " << threads << " threads");
            const auto outcome = test::RunInChild([&] {
                if (!ConfineToCores(4)) return std::string("not confined");
                test::StartOnlyThreads(threads);
                test::RecordingSink sink;
                test::FixedClock clock;
                Generator generator(sink, clock);
                generator.ScanOnThreads(4);
                return test::ErrorOf(generator, run, "QX1AB", scene.list, settings);
            });
            ASSERT_TRUE(outcome.Finished);
            if (outcome.Text == "not confined") continue;  // a machine with fewer cores
            EXPECT_EQ(outcome.Text, "no error");
            if (run == Way::SingleScan) {
                scene.ExpectCheckLogsOf(reference);
            } else {
                EXPECT_EQ(test::ReadBytes(scene.checkLog),
                          test::ReadBytes(reference + kPathSeparator + "qx1ab.cbr"));
            }
            fs::remove_all(scene.out);
            fs::create_directory(scene.out);
            test::WriteBytes(scene.checkLog, kEarlier);
        }
    }
}

// Holds the syncer of QX3EF's check log inside its sync, holding that file open, until every
// descriptor left is taken, and lets it go once this thread gave up on putting a check log in
// place: the moment when this thread, wanting one more descriptor to check an earlier check
// log, finds none while the syncers are at work.
class SyncerHolder : public detail::FileCallObserver {
public:
    SyncerHolder() { detail::ObserveFileCalls(this); }
    ~SyncerHolder() override { detail::ObserveFileCalls(nullptr); }
    SyncerHolder(const SyncerHolder&) = delete;
    SyncerHolder& operator=(const SyncerHolder&) = delete;

    void Done(detail::FileCall call, const std::string& path, const std::string&) override {
        if (std::this_thread::get_id() == runner_) {
            // Only a file that could not be put in place is removed here.
            if (call == detail::FileCall::Remove) Set(gaveUp_);
            return;
        }
        if (call == detail::FileCall::Sync) {
            const std::string text = test::ReadBytes(path);
            if (text.find("CALLSIGN: QX1AB\r\n") != std::string::npos) {
                std::lock_guard lock(mutex_);
                first_ = path;
            } else if (text.find("CALLSIGN: QX3EF\r\n") != std::string::npos) {
                // QX1AB's syncer has let go of its file: every descriptor is taken now.
                WaitFor(firstClosed_);
                for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) taken_.push_back(fd);
                Set(held_);
                WaitFor(gaveUp_);
                for (const int fd : taken_) ::close(fd);
            }
        } else if (call == detail::FileCall::Close && IsFirst(path)) {
            // QX1AB's check log is ready once its syncer comes back, after the descriptors are
            // gone.
            Set(firstClosed_);
            WaitFor(held_);
        }
    }

    bool Held() {
        std::lock_guard lock(mutex_);
        return held_;
    }

private:
    bool IsFirst(const std::string& path) {
        std::lock_guard lock(mutex_);
        return path == first_;
    }

    void Set(bool& flag) {
        {
            std::lock_guard lock(mutex_);
            flag = true;
        }
        changed_.notify_all();
    }

    void WaitFor(const bool& flag) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return flag; });
    }

    const std::thread::id runner_ = std::this_thread::get_id();
    std::string first_;  // QX1AB's temporary file, once a syncer synced it
    std::vector<int> taken_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool firstClosed_ = false;
    bool held_ = false;
    bool gaveUp_ = false;
};

TEST_F(FaultTest, TheSingleScanPutsACheckLogInPlaceAloneWhenTheSyncersHoldTheDescriptors) {
#ifdef TALMIRO_SANITIZED
    GTEST_SKIP() << "the sanitizers' checks open descriptors of their own, and fail without them";
#endif
    // QX1AB's earlier check log is checked before the new one takes its place, which needs a
    // descriptor; QX3EF's is new.
    test::WriteBytes(scene.list, "QX1AB\r\nQX3EF\r\n");
    test::TempDir other;
    const std::string reference = scene.ReferenceCheckLogs(other.Path());

    const auto outcome = test::RunInChild([&] {
        // Few enough for the holder to take them all at once.
        if (!LeaveDescriptorsFree(64)) return std::string("limit not lowered");
        SyncerHolder holder;
        const std::string error = scene.ErrorOf(Way::SingleScan, test::SettingsFor(scene.logs));
        return holder.Held() ? error : "not held";
    });
    ASSERT_TRUE(outcome.Finished);
    if (outcome.Text == "not held") GTEST_SKIP() << "a single core has no syncers";
    EXPECT_EQ(outcome.Text, "no error");
    scene.ExpectCheckLogsOf(reference);
}

// Write protection binds only a user other than root; the runs go on in a child process that
// gave up root.
TEST_F(FaultTest, ReadOnlyCheckLogsAndDirectories) {
    unsigned uid = 0;
    unsigned gid = 0;
    if (::geteuid() == 0 && !test::UnprivilegedIds(uid, gid))
        GTEST_SKIP() << "run as root, and there is no user \"nobody\" to run as instead";
    enum class Protect { TalmiroDirectory, CheckLog, SourceLog, SourceDirectory };
    struct Case {
        const char* name;
        Protect protect;
        const char* message;
    };
    const Case cases[] = {
        {"a read-only TALMIRO directory", Protect::TalmiroDirectory, "File access denied"},
        {"a read-only check log", Protect::CheckLog, "File access denied"},
        {"an unreadable source log", Protect::SourceLog, "File access denied"},
        // TALMIRO can't be made; the file created in it then has no directory.
        {"a read-only source directory without TALMIRO", Protect::SourceDirectory,
         "Invalid filename"},
    };
    for (const auto& c : cases) {
        for (Way run : kAllRuns) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << NameOf(run));
            const std::string base =
                dir / (std::string(NameOf(run)) + "-" + std::to_string(int(c.protect)));
            Scene each(base);
            if (c.protect == Protect::SourceDirectory) fs::remove_all(each.out);
            if (::geteuid() == 0) {
                for (const auto& entry : fs::recursive_directory_iterator(base))
                    ASSERT_EQ(::lchown(entry.path().c_str(), uid, gid), 0);
                ASSERT_EQ(::chown(base.c_str(), uid, gid), 0);
            }
            const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec;
            switch (c.protect) {
                case Protect::TalmiroDirectory:
                    fs::permissions(each.out, readOnly);
                    break;
                case Protect::CheckLog:
                    fs::permissions(each.checkLog, fs::perms::owner_read | fs::perms::group_read |
                                                       fs::perms::others_read);
                    break;
                case Protect::SourceLog:
                    fs::permissions(each.logs + kPathSeparator + "b.cbr", fs::perms::none);
                    break;
                case Protect::SourceDirectory:
                    fs::permissions(each.logs, readOnly);
                    break;
            }
            const auto outcome = test::RunInChild([&] {
                if (!test::DropToUnprivilegedUser()) return std::string("root not given up");
                return each.ErrorOf(run);
            });
            ASSERT_TRUE(outcome.Finished);
            EXPECT_EQ(outcome.Text, c.message);
            fs::permissions(each.logs + kPathSeparator + "b.cbr",
                            fs::perms::owner_read | fs::perms::owner_write);
            if (c.protect == Protect::SourceDirectory) {
                EXPECT_FALSE(fs::exists(each.out));
                EXPECT_EQ(test::ReadBytes(each.logs + kPathSeparator + "a.log"),
                          each.sources["a.log"]);
            } else {
                each.ExpectNothingLost();
            }
        }
    }
}

// Files that anyone who may write a shared contest folder could plant where the run's own files
// belong. Each run goes on in a child process that an alarm ends, so a run that waits for ever
// fails the case instead of holding the tests.
TEST_F(FaultTest, APlantedFileWhereTheRunsOwnFileBelongsEndsEveryRunWithoutWaiting) {
    enum class Plant { PipeAsLock, PipeAsCheckLog, LinkAsLock, LinkToAFileAsLock };
    struct Case {
        const char* name;
        Plant plant;
        const char* at;     // under TALMIRO
        const char* words;  // what the message says is there
    };
    const Case cases[] = {
        // Opening a named pipe for reading waits for a writer.
        {"a named pipe as the lock", Plant::PipeAsLock, ".talmiro.lock",
         "it is a named pipe, not a file"},
        // The check that the earlier check log can be replaced opened it for writing, which
        // waits for a reader.
        {"a named pipe as the check log", Plant::PipeAsCheckLog, "qx1ab.cbr",
         "it is a named pipe, not a file"},
        // Followed, the link had the run make a file where it points, then remove the link.
        {"a dangling link as the lock", Plant::LinkAsLock, ".talmiro.lock",
         "it is a symbolic link, not a file"},
        {"a link to a file as the lock", Plant::LinkToAFileAsLock, ".talmiro.lock",
         "it is a symbolic link, not a file"},
    };
    for (const auto& c : cases) {
        for (Way run : kAllRuns) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << NameOf(run));
            const std::string base =
                dir / (std::string(NameOf(run)) + "-" + std::to_string(int(c.plant)));
            Scene each(base);
            const std::string planted = each.out + kPathSeparator + c.at;
            const std::string target = base + kPathSeparator + "elsewhere";
            switch (c.plant) {
                case Plant::PipeAsCheckLog:
                    fs::remove(planted);
                    [[fallthrough]];
                case Plant::PipeAsLock:
                    ASSERT_EQ(::mkfifo(planted.c_str(), 0666), 0);
                    break;
                case Plant::LinkToAFileAsLock:
                    test::WriteBytes(target, "someone's file\n");
                    [[fallthrough]];
                case Plant::LinkAsLock:
                    fs::create_symlink(target, planted);
                    break;
            }
            const auto outcome = test::RunInChild([&] {
                ::alarm(10);
                return each.DescribedErrorOf(run);
            });
            if (!outcome.Finished) {
                ADD_FAILURE() << "the run waited on what is there";
                continue;
            }
            const char* const verb =
                c.plant == Plant::PipeAsCheckLog ? "cannot replace" : "cannot lock";
            EXPECT_EQ(outcome.Text,
                      planted + ": " + verb + ": " + c.words + " (File access denied)");
            // What was planted is there as it was, and nothing was made where a link points.
            EXPECT_TRUE(fs::is_symlink(planted) || fs::is_fifo(planted));
            if (c.plant == Plant::LinkToAFileAsLock)
                EXPECT_EQ(test::ReadBytes(target), "someone's file\n");
            else
                EXPECT_FALSE(fs::exists(target));
            for (const auto& [name, bytes] : each.sources)
                EXPECT_EQ(test::ReadBytes(each.logs + kPathSeparator + name), bytes) << name;
        }
    }
}

// A killed run leaves its lock file behind, with the mode its umask gave it. The runs go on in
// a child process that gave up root, since root may open any file.
TEST_F(FaultTest, ALockFileThatCannotBeOpenedRefusesTheRun) {
    unsigned uid = 0;
    unsigned gid = 0;
    if (::geteuid() == 0 && !test::UnprivilegedIds(uid, gid))
        GTEST_SKIP() << "run as root, and there is no user \"nobody\" to run as instead";
    if (::geteuid() != 0) GTEST_SKIP() << "needs a lock file of another user, made as root";
    // TALMIRO may be written by everyone; the lock file another user left is his alone.
    const std::string lock = scene.out + kPathSeparator + ".talmiro.lock";
    test::WriteBytes(lock, "");
    fs::permissions(lock, fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(scene.out, fs::perms::all);
    ASSERT_EQ(::chown(dir.Path().c_str(), uid, gid), 0);
    for (const auto& entry : fs::recursive_directory_iterator(dir.Path())) {
        if (entry.path() == lock) continue;
        ASSERT_EQ(::lchown(entry.path().c_str(), uid, gid), 0);
    }
    for (Way run : kAllRuns) {
        SCOPED_TRACE(NameOf(run));
        const auto outcome = test::RunInChild([&] {
            if (!test::DropToUnprivilegedUser()) return std::string("root not given up");
            return scene.DescribedErrorOf(run);
        });
        ASSERT_TRUE(outcome.Finished);
        // Going on without the hold let two runs write the same check logs at once.
        EXPECT_EQ(outcome.Text, lock +
                                    ": cannot lock: Permission denied: the lock file belongs "
                                    "to root (File access denied)");
        EXPECT_EQ(test::ReadBytes(scene.checkLog), kEarlier);
        EXPECT_TRUE(fs::exists(lock));
    }
}

// Sees the mode of the lock file while a run holds it.
class LockModeObserver : public detail::FileCallObserver {
public:
    LockModeObserver() { detail::ObserveFileCalls(this); }
    ~LockModeObserver() override { detail::ObserveFileCalls(nullptr); }
    LockModeObserver(const LockModeObserver&) = delete;
    LockModeObserver& operator=(const LockModeObserver&) = delete;

    void Done(detail::FileCall call, const std::string& path, const std::string&) override {
        struct stat info {};
        if (call == detail::FileCall::Lock && ::stat(path.c_str(), &info) == 0)
            mode = info.st_mode & 07777;
    }

    unsigned mode = 0;
};

TEST_F(FaultTest, TheLockFileMayBeOpenedByWhoeverMayWriteTheDirectory) {
    struct Case {
        fs::perms directory;
        unsigned lock;
    };
    const Case cases[] = {
        {fs::perms::all, 0666},
        {fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read |
             fs::perms::others_exec,
         0664},
        {fs::perms::owner_all, 0600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "directory " << std::oct << unsigned(c.directory));
        fs::permissions(scene.out, c.directory);
        const auto outcome = test::RunInChild([&] {
            // The umask of a user who keeps his files to himself.
            ::umask(077);
            LockModeObserver observer;
            const std::string error = scene.ErrorOf(Way::Single);
            return error + " " + std::to_string(observer.mode);
        });
        ASSERT_TRUE(outcome.Finished);
        EXPECT_EQ(outcome.Text, "no error " + std::to_string(c.lock));
    }
}

// Cuts a.log to `keep` bytes once the run has read it whole and let go of it: the moment when
// the single scan holds its lines mapped and has not yet built their records, as when somebody
// saves the log again while the list runs.
class SourceCutter : public detail::FileCallObserver {
public:
    SourceCutter(std::string path, off_t keep) : path_(std::move(path)), keep_(keep) {
        detail::ObserveFileCalls(this);
    }
    ~SourceCutter() override { detail::ObserveFileCalls(nullptr); }
    SourceCutter(const SourceCutter&) = delete;
    SourceCutter& operator=(const SourceCutter&) = delete;

    void Done(detail::FileCall call, const std::string& path, const std::string&) override {
        if (call == detail::FileCall::Close && path == path_ && !cut_.exchange(true))
            cutFailed_ = ::truncate(path.c_str(), keep_) != 0;
    }

    bool Cut() const { return cut_ && !cutFailed_; }

private:
    const std::string path_;
    const off_t keep_;
    std::atomic<bool> cut_{false};
    bool cutFailed_ = false;
};

// The run ends as for a log that changed while it was read, naming the log, whatever pages of
// it were lost: the whole log, or all of it after its first page. Nothing is put in place.
TEST_F(FaultTest, ASourceLogCutWhileTheSingleScanHoldsItEndsTheRun) {
    const auto page = static_cast<off_t>(::sysconf(_SC_PAGESIZE));
    // Enough QSO lines of QX1AB for a.log to take several pages.
    Scene big(dir.Path() + kPathSeparator + "big", 400);
    const std::string cutLog = big.logs + kPathSeparator + "a.log";
    ASSERT_GT(static_cast<off_t>(big.sources["a.log"].size()), 3 * page);
    for (const off_t keep : {off_t{0}, page}) {
        SCOPED_TRACE(testing::Message() << "cut to " << keep << " bytes");
        test::WriteBytes(cutLog, big.sources["a.log"]);
        const auto outcome = test::RunInChild([&] {
            SourceCutter cutter(cutLog, keep);
            const std::string error = big.DescribedErrorOf(Way::SingleScan);
            return cutter.Cut() ? error : "not cut";
        });
        ASSERT_TRUE(outcome.Finished) << "the run was killed";
        EXPECT_EQ(outcome.Text, cutLog + ": cannot read: Input/output error (I/O error " +
                                    std::to_string(EIO) + ")");
        EXPECT_EQ(test::ReadBytes(big.checkLog), kEarlier);
        EXPECT_EQ(test::EntryNames(big.out), Lines{"qx1ab.cbr"})
            << "a temporary file was left behind";
        EXPECT_EQ(test::ReadBytes(big.logs + kPathSeparator + "b.cbr"), big.sources["b.cbr"]);
    }
}

// On a file system of its own, so the disk can be filled.
class FullDiskTest : public testing::Test {
public:
    void SetUp() override {
        if (!disk.Failure().empty()) GTEST_SKIP() << disk.Failure();
    }

    // Too little room for the check log of 2000 records.
    void FillData() { disk.FillLeaving(16 * 1024); }
    // No room for the temporary file.
    void FillEntries() { disk.FillEntries(); }

    test::SmallDisk disk;
    std::string mountPoint = disk.Path();
};

// No inode left: the disk has bytes, but no room for one more file or directory.
TEST_F(FullDiskTest, NoRoomForAnotherFileIsToldAsSuch) {
    struct Case {
        const char* name;
        bool talmiroThere;
        std::string failure;  // after the mount point
    };
    const Case cases[] = {
        {"TALMIRO to be made", false,
         "/logs/TALMIRO: cannot create the directory: no room for another file on that disk "
         "(Invalid filename)"},
        {"the lock file to be made", true,
         "/logs/TALMIRO/.talmiro.lock: cannot lock: no room for another file on that disk (I/O "
         "error 28)"},
    };
    for (const auto& c : cases) {
        for (Way run : kAllRuns) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << NameOf(run));
            for (const auto& entry : fs::directory_iterator(mountPoint))
                fs::remove_all(entry.path());
            Scene scene(mountPoint);
            fs::remove(scene.checkLog);
            if (!c.talmiroThere) fs::remove(scene.out);
            FillEntries();
            EXPECT_EQ(scene.DescribedErrorOf(run), mountPoint + c.failure);
        }
    }
}

TEST_F(FullDiskTest, AFullDiskLeavesTheEarlierCheckLogIntact) {
    struct Case {
        const char* name;
        void (FullDiskTest::*fill)();
        const char* lastProgress;  // where GenerateLog stood when the disk refused
    };
    const Case cases[] = {
        {"no room for the records", &FullDiskTest::FillData, "RecordWritten("},
        {"no room for another file", &FullDiskTest::FillEntries, "SaveStarted(QX1AB "},
    };
    for (const auto& c : cases) {
        for (Way run : {Way::Single, Way::SingleScan}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << NameOf(run));
            for (const auto& entry : fs::directory_iterator(mountPoint))
                fs::remove_all(entry.path());
            Scene scene(mountPoint, 2000);
            (this->*c.fill)();
            test::RecordingSink sink;
            test::FixedClock clock;
            Generator generator(sink, clock);
            const RunSettings settings = test::SettingsFor(scene.logs);
            try {
                if (run == Way::Single) generator.GenerateLog("QX1AB", settings);
                if (run == Way::SingleScan) generator.RunCallListSingleScan(scene.list, settings);
                FAIL() << "the check log was written to a full disk";
            } catch (const FileError& e) {
                EXPECT_EQ(std::string(e.what()), "I/O error " + std::to_string(ENOSPC));
            }
            scene.ExpectNothingLost();
            EXPECT_EQ(sink.OutputPath, scene.checkLog);
            if (run == Way::Single) {
                EXPECT_EQ(sink.Calls.back().rfind(c.lastProgress, 0), 0u) << sink.Calls.back();
            }
        }
    }
}

// Counts the files that the file layer created, on every thread.
class CreationCounter : public detail::FileCallObserver {
public:
    CreationCounter() { detail::ObserveFileCalls(this); }
    ~CreationCounter() override { detail::ObserveFileCalls(nullptr); }
    CreationCounter(const CreationCounter&) = delete;
    CreationCounter& operator=(const CreationCounter&) = delete;

    void Done(detail::FileCall call, const std::string&, const std::string&) override {
        if (call == detail::FileCall::Create) ++created;
    }

    std::atomic<int> created{0};
};

TEST_F(FullDiskTest, TheSingleScanStopsWritingSoonAfterTheDiskIsFull) {
    // A thousand calls of one record each: the disk takes the check logs of a few.
    const std::string logs = mountPoint + "/logs";
    const std::string out = logs + "/TALMIRO";
    const std::string list = mountPoint + "/calls.txt";
    fs::create_directories(logs);
    std::string lines;
    std::string calls;
    Lines listed;
    for (int i = 0; i < 1000; ++i) {
        const std::string call = "QX" + std::to_string(i) + "ZZ";
        lines += "QSO: 7000 CW 2006-03-12 0700 QX4GH 599 001 " + call + " 599 001\r\n";
        calls += call + "\r\n";
        listed.push_back(LowerCase(call) + ".cbr");
    }
    test::WriteBytes(logs + "/a.log", lines);
    test::WriteBytes(list, calls);
    FillData();
    test::RecordingSink sink;
    test::FixedClock clock;
    Generator generator(sink, clock);
    CreationCounter counter;
    try {
        generator.RunCallListSingleScan(list, test::SettingsFor(logs));
        FAIL() << "a thousand check logs were written to a full disk";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), "I/O error " + std::to_string(ENOSPC));
    }
    const int created = counter.created;
    // The check logs in place are those of the first calls of the list, and nothing else is
    // left; the writers stopped at the first failure instead of trying every later call.
    Lines left = test::EntryNames(out);
    std::sort(left.begin(), left.end(), [&](const std::string& a, const std::string& b) {
        return std::find(listed.begin(), listed.end(), a) <
               std::find(listed.begin(), listed.end(), b);
    });
    ASSERT_LT(left.size(), listed.size());
    EXPECT_EQ(left,
              Lines(listed.begin(), listed.begin() + static_cast<std::ptrdiff_t>(left.size())));
    EXPECT_EQ(sink.OutputPath, out + "/" + listed[left.size()]);
    EXPECT_LT(created, 100) << "temporary files created after the disk was full";
}

#endif

}  // namespace
}  // namespace talmiro
