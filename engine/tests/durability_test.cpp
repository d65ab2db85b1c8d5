// What a check log must survive on a user's machine besides a failing disk: a power cut after
// "saved" (the order in which its data and its name reach the disk), a second run into the
// same directory, the temporary files of a run that was killed, and source logs that change
// while they are read.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "engine/file_error.h"
#include "engine/generator.h"
#include "engine/missing_logs.h"
#include "engine/system_files.h"
#include "engine/tests/test_support.h"
#include "engine/text_file.h"

namespace talmiro {
namespace {

namespace fs = std::filesystem;
using detail::FileCall;
using Lines = std::vector<std::string>;
using test::Way;

const char* const kEarlier = "an earlier check log\r\n";

#ifdef _WIN32
// Windows has no call that syncs a directory: its file systems journal their entries.
constexpr bool kSyncsDirectories = false;
#else
constexpr bool kSyncsDirectories = true;
#endif

// Sets an observer of the file layer for as long as it lives.
class Observing {
public:
    explicit Observing(detail::FileCallObserver& observer) { detail::ObserveFileCalls(&observer); }
    ~Observing() { detail::ObserveFileCalls(nullptr); }
    Observing(const Observing&) = delete;
    Observing& operator=(const Observing&) = delete;
};

// The calls of the file layer that make a file safe, one text each ("Sync logs/TALMIRO/tmp1",
// "Rename logs/TALMIRO/tmp1 logs/TALMIRO/qx1ab.cbr"), with what the sink was told between
// them; paths under base are shortened to the rest, with "/" as separator, and temporary files
// named tmp1, tmp2, ... in the order they were made. The source logs' opening, reading and
// closing and the writing are left out.
class Trace : public detail::FileCallObserver {
public:
    explicit Trace(const std::string& base) : base_(base + kPathSeparator) {}

    void Done(FileCall call, const std::string& path, const std::string& target) override {
        static const std::map<FileCall, const char*> kNames = {
            {FileCall::Create, "Create"}, {FileCall::Sync, "Sync"},
            {FileCall::Close, "Close"},   {FileCall::Rename, "Rename"},
            {FileCall::Remove, "Remove"}, {FileCall::SyncDirectory, "SyncDirectory"},
            {FileCall::Lock, "Lock"},     {FileCall::Unlock, "Unlock"},
        };
        const auto name = kNames.find(call);
        if (name == kNames.end()) return;
        std::lock_guard lock(mutex_);
        if (call == FileCall::Create) made_.insert(path);
        if (call == FileCall::Close && !made_.contains(path)) return;  // a source log
        std::string text = std::string(name->second) + " " + Short(path);
        if (!target.empty()) text += " " + Short(target);
        calls_.push_back(text);
    }

    void Add(const std::string& text) {
        std::lock_guard lock(mutex_);
        calls_.push_back(text);
    }

    Lines Calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    std::string Short(const std::string& path) {
        std::string rest = path.starts_with(base_) ? path.substr(base_.size()) : path;
        if (rest + kPathSeparator == base_) rest = ".";
        std::replace(rest.begin(), rest.end(), kPathSeparator, '/');
        const auto cut = rest.find_last_of('/') + 1;
        const std::string name = rest.substr(cut);
        if (name.starts_with(".talmiro-") && name.ends_with(".tmp")) {
            const auto number =
                temporaries_.try_emplace(name, temporaries_.size() + 1).first->second;
            rest = rest.substr(0, cut) + "tmp" + std::to_string(number);
        }
        return rest;
    }

    std::string base_;
    mutable std::mutex mutex_;
    Lines calls_;
    std::set<std::string> made_;
    std::map<std::string, std::size_t> temporaries_;
};

// A sink that puts the check logs it is told of into the trace as well.
class TracedSink : public test::RecordingSink {
public:
    explicit TracedSink(Trace& trace) : trace_(trace) {}
    void CheckLogWritten(const std::string& callSign, const std::string& path,
                         int records) override {
        test::RecordingSink::CheckLogWritten(callSign, path, records);
        trace_.Add("CheckLogWritten");
    }

private:
    Trace& trace_;
};

// Two logs that name QX1AB three times and QX3EF twice, a list of QX1AB, a call nobody names
// and QX3EF.
class DurabilityTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(logs);
        test::WriteBytes(logs + kPathSeparator + "a.log",
                         "QSO: 14000 CW 2006-03-12 0815 QX2CD 599 012 QX1AB 599 007\r\n"
                         "QSO: 14000 CW 2006-03-12 0816 QX2CD 599 013 QX3EF 599 020\r\n"
                         "QSO: 14000 CW 2006-03-12 0817 QX2CD 599 014 QX1AB 599 008\r\n");
        test::WriteBytes(logs + kPathSeparator + "b.cbr",
                         "QSO: 7000 CW 2006-03-12 0700 QX4GH 599 001 QX1AB 599 001\r\n"
                         "QSO: 7000 CW 2006-03-12 0701 QX4GH 599 002 QX3EF 599 002\r\n");
        test::WriteBytes(list, "QX1AB\r\nQX9ZZ\r\nQX3EF\r\n");
    }

    std::string ErrorOf(Way way) {
        return test::ErrorOf(generator, way, "QX1AB", list, test::SettingsFor(logs));
    }

    std::string Out(const std::string& name) const { return out + kPathSeparator + name; }

    test::TempDir dir;
    std::string logs = dir / "logs";
    std::string out = logs + kPathSeparator + "TALMIRO";
    std::string list = dir / "calls.txt";
    Trace trace{dir.Path()};
    TracedSink sink{trace};
    test::FixedClock clock;
    Generator generator{sink, clock};
};

// ---------------------------------------------------------------------------------------------
// Durable before reported

// The calls that write one check log as a run writes it, through the temporary file tmpN.
Lines CheckLogCalls(int n, const std::string& call) {
    const std::string temporary = "logs/TALMIRO/tmp" + std::to_string(n);
    Lines calls = {
        "Create " + temporary,
        "Sync " + temporary,
        "Close " + temporary,
        "Rename " + temporary + " logs/TALMIRO/" + call + ".cbr",
        "SyncDirectory logs/TALMIRO",
        "CheckLogWritten",  // the path is reported once the file would outlive a power cut
    };
    if (!kSyncsDirectories) std::erase(calls, "SyncDirectory logs/TALMIRO");
    return calls;
}

TEST_F(DurabilityTest, ARunSyncsTheDataBeforeTheRenameAndTheDirectoryAfter) {
    struct Case {
        Way way;
        Lines checkLogs;
    };
    // The batch of one run per call holds the directory from one call to the next: no other
    // run writes between them.
    const Case cases[] = {{Way::Single, {"qx1ab"}}, {Way::OneRunPerCall, {"qx1ab", "qx3ef"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(test::NameOf(c.way));
        fs::remove_all(out);
        Trace each(dir.Path());
        TracedSink eachSink(each);
        Generator eachGenerator(eachSink, clock);
        {
            const Observing observing(each);
            ASSERT_EQ(test::ErrorOf(eachGenerator, c.way, "QX1AB", list, test::SettingsFor(logs)),
                      "no error");
        }
        // TALMIRO is made first, and its entry synced in the logs' directory.
        Lines expected = {"SyncDirectory logs", "Lock logs/TALMIRO/.talmiro.lock"};
        if (!kSyncsDirectories) expected.erase(expected.begin());
        for (std::size_t k = 0; k < c.checkLogs.size(); ++k) {
            const Lines calls = CheckLogCalls(static_cast<int>(k + 1), c.checkLogs[k]);
            expected.insert(expected.end(), calls.begin(), calls.end());
        }
        expected.push_back("Unlock logs/TALMIRO/.talmiro.lock");
        EXPECT_EQ(each.Calls(), expected);
    }
}

// The writers and syncers of the single scan go side by side, so their calls come in no fixed
// order; what must hold is the order of each check log's own calls.
// A batch that made TALMIRO syncs its entry in the logs' directory first.
void ExpectEachSyncedBeforePutInPlace(const Lines& calls, std::size_t checkLogs, bool madeTalmiro) {
    std::set<std::string> synced;
    std::size_t renamed = 0;
    std::size_t lastRename = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const std::string& call = calls[i];
        if (call.starts_with("Sync ")) synced.insert(call.substr(5));
        if (call.starts_with("Rename ")) {
            const std::string from = call.substr(7, call.find(' ', 7) - 7);
            EXPECT_TRUE(synced.contains(from)) << call << " before its data were synced";
            ++renamed;
            lastRename = i;
        }
    }
    EXPECT_EQ(renamed, checkLogs);
    const std::size_t lock = madeTalmiro && kSyncsDirectories ? 1 : 0;
    if (lock == 1) {
        EXPECT_EQ(calls.front(), "SyncDirectory logs");
    }
    EXPECT_EQ(calls.at(lock), "Lock logs/TALMIRO/.talmiro.lock");
    EXPECT_EQ(calls.back(), "Unlock logs/TALMIRO/.talmiro.lock");
    const auto directorySync = std::find(calls.begin(), calls.end(), "SyncDirectory logs/TALMIRO");
    if (kSyncsDirectories) {
        ASSERT_NE(directorySync, calls.end()) << "the directory was never synced";
        EXPECT_GT(static_cast<std::size_t>(directorySync - calls.begin()), lastRename);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "SyncDirectory logs/TALMIRO"), 1)
            << "the batch syncs the directory once, after the last check log";
    }
}

TEST_F(DurabilityTest, TheSingleScanSyncsEveryCheckLogBeforeItsRenameAndTheDirectoryOnceAfter) {
    // Enough calls that the writers and syncers all have work.
    std::string calls;
    std::string lines;
    for (int i = 0; i < 40; ++i) {
        const std::string call = "QX" + std::to_string(i) + "ZZ";
        calls += call + "\r\n";
        lines += "QSO: 7000 CW 2006-03-12 0700 QX4GH 599 001 " + call + " 599 001\r\n";
    }
    test::WriteBytes(logs + kPathSeparator + "c.log", lines);
    test::WriteBytes(list, calls);
    const Observing observing(trace);
    ASSERT_EQ(ErrorOf(Way::SingleScan), "no error");
    const Lines traced = trace.Calls();
    ExpectEachSyncedBeforePutInPlace(traced, 40, true);
    EXPECT_EQ(std::count(traced.begin(), traced.end(), "CheckLogWritten"), 40);
    EXPECT_EQ(test::EntryNames(out).size(), 40u);  // nothing but the check logs
}

TEST_F(DurabilityTest, ABatchThatFailsHalfWaySyncsTheCheckLogsItPutInPlace) {
    // The second check log can't be put where a directory is.
    fs::create_directories(Out("qx3ef.cbr"));
    for (Way way : {Way::OneRunPerCall, Way::SingleScan}) {
        SCOPED_TRACE(test::NameOf(way));
        Trace each(dir.Path());
        const Observing observing(each);
        EXPECT_EQ(ErrorOf(way), "File access denied");
        const Lines calls = each.Calls();
        ExpectEachSyncedBeforePutInPlace(calls, 1, false);
        EXPECT_EQ(test::EntryNames(out), (Lines{"qx1ab.cbr", "qx3ef.cbr"}));  // no temporary
    }
}

TEST_F(DurabilityTest, TheWrittenListIsSyncedBeforeItsRenameAndItsDirectoryAfter) {
    const Observing observing(trace);
    WriteCallList(list, {MissingLog{"QX8MN", 3, 4}});
    Lines expected = {
        "Lock .talmiro.lock",   "Create tmp1",           "Sync tmp1",
        "Close tmp1",           "Rename tmp1 calls.txt", "SyncDirectory .",
        "Unlock .talmiro.lock",
    };
    if (!kSyncsDirectories) std::erase(expected, "SyncDirectory .");
    EXPECT_EQ(trace.Calls(), expected);
    EXPECT_EQ(test::ReadBytes(list), "QX8MN\r\n");
    EXPECT_EQ(test::EntryNames(dir.Path()), (Lines{"calls.txt", "logs"}));
}

// ---------------------------------------------------------------------------------------------
// Two runs into one directory

TEST_F(DurabilityTest, ARunIntoADirectoryThatAnotherRunHoldsIsRefusedAndNamesIt) {
    fs::create_directories(out);
    test::WriteBytes(Out("qx1ab.cbr"), kEarlier);
    test::TempDir other;
    test::CopyTree(logs, other / "logs");
    {
        const DirectoryLock held(out);
        // A temporary file of the run that holds the directory: never taken away while it runs.
        test::WriteBytes(Out(".talmiro-4242-7.tmp"), "half a check log");
        const std::string refused = "Another run is writing check logs into " + out;
        for (Way way : test::kAllWays) {
            SCOPED_TRACE(test::NameOf(way));
            EXPECT_EQ(ErrorOf(way), refused);
        }
        try {
            WriteCallList(Out("calls.txt"), {MissingLog{"QX8MN", 3, 4}});
            ADD_FAILURE() << "a list was written into a held directory";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), refused);
        }
        EXPECT_EQ(test::ReadBytes(Out("qx1ab.cbr")), kEarlier);
        EXPECT_EQ(test::ReadBytes(Out(".talmiro-4242-7.tmp")), "half a check log");
        EXPECT_EQ(test::EntryNames(out),
                  (Lines{".talmiro-4242-7.tmp", ".talmiro.lock", "qx1ab.cbr"}));

        // A run into another directory is never held up.
        for (Way way : test::kAllWays) {
            SCOPED_TRACE(test::NameOf(way));
            EXPECT_EQ(
                test::ErrorOf(generator, way, "QX1AB", list, test::SettingsFor(other / "logs")),
                "no error");
        }
    }
    // Given back, the directory takes the next run; the temporary file of the run that is over
    // goes with it.
    EXPECT_EQ(ErrorOf(Way::SingleScan), "no error");
    EXPECT_EQ(test::EntryNames(out), (Lines{"qx1ab.cbr", "qx3ef.cbr"}));
    EXPECT_NE(test::ReadBytes(Out("qx1ab.cbr")), kEarlier);
}

// Two main windows of one program, or the windows and the command line: the second run comes
// to write while the first is writing its check log.
class StartsAnotherRun : public detail::FileCallObserver {
public:
    explicit StartsAnotherRun(std::function<void()> run) : run_(std::move(run)) {}
    void Done(FileCall call, const std::string& path, const std::string&) override {
        if (call == FileCall::Create && path.ends_with(".tmp") && !started_.exchange(true)) run_();
    }

private:
    std::function<void()> run_;
    std::atomic<bool> started_{false};
};

TEST_F(DurabilityTest, ASecondRunThatComesWhileTheFirstWritesIsRefused) {
    for (Way first : test::kAllWays) {
        for (Way second : test::kAllWays) {
            SCOPED_TRACE(testing::Message()
                         << test::NameOf(first) << " then " << test::NameOf(second));
            fs::remove_all(out);
            test::RecordingSink otherSink;
            Generator other(otherSink, clock);
            std::string secondError;
            StartsAnotherRun starter([&] {
                secondError = test::ErrorOf(other, second, "QX1AB", list, test::SettingsFor(logs));
            });
            {
                const Observing observing(starter);
                EXPECT_EQ(ErrorOf(first), "no error");
            }
            EXPECT_EQ(secondError, "Another run is writing check logs into " + out);
            const Lines written =
                first == Way::Single ? Lines{"qx1ab.cbr"} : Lines{"qx1ab.cbr", "qx3ef.cbr"};
            EXPECT_EQ(test::EntryNames(out), written);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The temporary files of runs that are over

TEST_F(DurabilityTest, ARunRemovesTheTemporaryFilesOfRunsThatAreOverAndNothingElse) {
    // What a killed run leaves: its temporary files and the lock file it held.
    const Lines left = {".talmiro-4242-1.tmp", ".talmiro-4242-17.tmp", ".talmiro-7-3.tmp",
                        ".talmiro.lock"};
    // Names that merely look alike, and a directory of a temporary file's name.
    const Lines kept = {".talmiro--1.tmp", ".talmiro-1-2.tmp.bak", ".talmiro-x-1.tmp", "notes.tmp",
                        "qx9zz.cbr"};
    for (Way way : test::kAllWays) {
        SCOPED_TRACE(test::NameOf(way));
        fs::remove_all(out);
        fs::create_directories(Out(".talmiro-5-5.tmp"));
        for (const auto& name : left) test::WriteBytes(Out(name), "left behind");
        for (const auto& name : kept) test::WriteBytes(Out(name), "kept");
        EXPECT_EQ(ErrorOf(way), "no error");
        Lines expected = kept;
        expected.push_back(".talmiro-5-5.tmp");
        expected.push_back("qx1ab.cbr");
        if (way != Way::Single) expected.push_back("qx3ef.cbr");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(test::EntryNames(out), expected);
        for (const auto& name : kept) EXPECT_EQ(test::ReadBytes(Out(name)), "kept") << name;
    }
}

// One folder reached through two mounts (a FUSE view and the folder itself) holds the lock of
// one run away from the other, so a run may take a directory while another writes there: only
// the temporary files of runs that are over for certain go.
TEST_F(DurabilityTest, ARunLeavesTheTemporaryFilesOfRunsThatMayGoOn) {
    const ProcessIdentity self = ThisProcess();
    ProcessIdentity otherHost = self;
    otherHost.Host += "-elsewhere";
    struct Case {
        const char* name;
        ProcessIdentity maker;
        int hoursOld;  // since the file last changed
        bool removed;
    };
    std::vector<Case> cases = {
        {"a run of this process", self, 0, false},
        {"a run of another computer, just written", otherHost, 0, false},
        {"a run of another computer, unchanged for 23 hours", otherHost, 23, false},
        {"a run of another computer, unchanged for two days", otherHost, 48, true},
    };
#ifndef _WIN32
    // A process that goes on while the run looks, one that is over, and one that took over the
    // id of a process that is over.
    const pid_t sleeping = ::fork();
    if (sleeping == 0) {
        ::pause();
        ::_exit(0);
    }
    ASSERT_GT(sleeping, 0);
    ProcessIdentity live = self;
    live.Id = static_cast<std::uint64_t>(sleeping);
    live.Start = 0;  // its start is not known to the test: any process of that id runs
    cases.push_back({"a run of another process that goes on", live, 0, false});
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    ProcessIdentity over = self;
    over.Id = static_cast<std::uint64_t>(ended);
    cases.push_back({"a run of a process that is over", over, 0, true});
    if (self.Start != 0) {
        ProcessIdentity reused = self;
        reused.Start = self.Start + 1;
        cases.push_back({"a run of a process whose id this process took over", reused, 0, true});
    }
#endif
    for (Way way : test::kAllWays) {
        SCOPED_TRACE(test::NameOf(way));
        fs::remove_all(out);
        fs::create_directories(out);
        Lines expected = {"qx1ab.cbr"};
        if (way != Way::Single) expected.push_back("qx3ef.cbr");
        unsigned number = 0;
        for (const auto& c : cases) {
            const std::string name = detail::TemporaryFileName(c.maker, ++number);
            test::WriteBytes(Out(name), c.name);
            fs::last_write_time(Out(name),
                                fs::file_time_type::clock::now() - std::chrono::hours(c.hoursOld));
            if (!c.removed) expected.push_back(name);
        }
        EXPECT_EQ(ErrorOf(way), "no error");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(test::EntryNames(out), expected);
    }
#ifndef _WIN32
    ::kill(sleeping, SIGKILL);
    ::waitpid(sleeping, nullptr, 0);
#endif
}

#ifndef _WIN32
// The case itself: while one run writes its first check log, a second takes the directory on
// a lock that does not hold the first (its lock file gone, as through the other mount).
class TakesTheDirectoryAgain : public detail::FileCallObserver {
public:
    explicit TakesTheDirectoryAgain(std::string directory) : directory_(std::move(directory)) {}
    void Done(FileCall call, const std::string& path, const std::string&) override {
        if (call != FileCall::Create || !path.ends_with(".tmp") || taken_.exchange(true)) return;
        fs::remove(PathIn(directory_, ".talmiro.lock"));
        const DirectoryLock second(directory_);
    }

private:
    std::string directory_;
    std::atomic<bool> taken_{false};
};

TEST_F(DurabilityTest, ARunWhoseHoldDidNotReachAnotherRunKeepsItsTemporaryFiles) {
    for (Way way : test::kAllWays) {
        SCOPED_TRACE(test::NameOf(way));
        fs::remove_all(out);
        TakesTheDirectoryAgain second(out);
        {
            const Observing observing(second);
            EXPECT_EQ(ErrorOf(way), "no error") << "the second hold removed a live file";
        }
        const Lines written =
            way == Way::Single ? Lines{"qx1ab.cbr"} : Lines{"qx1ab.cbr", "qx3ef.cbr"};
        EXPECT_EQ(test::EntryNames(out), written);
    }
}
#endif

TEST_F(DurabilityTest, TheListsDirectoryLosesTheTemporaryFilesOfListsThatWereNotFinished) {
    test::WriteBytes(dir / ".talmiro-4242-1.tmp", "half a list");
    WriteCallList(list, {MissingLog{"QX8MN", 3, 4}});
    EXPECT_EQ(test::EntryNames(dir.Path()), (Lines{"calls.txt", "logs"}));
}

// ---------------------------------------------------------------------------------------------
// Source logs that change while they are read

// Changes a file right after the first read from it, once, on whichever thread reads it.
class ChangesAfterFirstRead : public detail::FileCallObserver {
public:
    ChangesAfterFirstRead(std::string path, std::function<void()> change)
        : path_(std::move(path)), change_(std::move(change)) {}
    void Done(FileCall call, const std::string& path, const std::string&) override {
        if (call == FileCall::Read && path == path_ && !changed_.exchange(true)) change_();
    }
    bool Changed() const { return changed_; }

private:
    std::string path_;
    std::function<void()> change_;
    std::atomic<bool> changed_{false};
};

// QSO lines naming QX1AB with the serials first to end - 1, 61 bytes each.
std::string LinesNamingQx1ab(int first, int end) {
    std::string text;
    for (int i = first; i < end; ++i) {
        char line[80];
        std::snprintf(line, sizeof line,
                      "QSO: 14000 CW 2006-03-12 %02d%02d QX2CD 599 %05d QX1AB 599 007\r\n",
                      i / 60 % 24, i % 60, i);
        text += line;
    }
    return text;
}

TEST(ChangingSourceTest, ALogThatChangesWhileItIsReadGivesAWholeResultOrTheFileError) {
    // 244 KB: far more than the reader takes at its first read.
    const std::string log = LinesNamingQx1ab(0, 4000);
    const auto lineSize = static_cast<std::uintmax_t>(LinesNamingQx1ab(0, 1).size());
#ifdef _WIN32
    const std::string cutShort = "I/O error 30";  // ERROR_READ_FAULT
    // The single scan keeps writers out of a log while it reads it: a change that writes the
    // log is refused, and the log read whole as it was.
    constexpr bool writersKeptOut = true;
#else
    const std::string cutShort = "I/O error 5";  // EIO
    constexpr bool writersKeptOut = false;
#endif
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> change;
        std::string readAs;   // the log whose check log the run writes; empty: the run fails
        bool writes = false;  // the change writes into the log
    };
    const Case cases[] = {
        {"grows",
         [](const std::string& path) {
             std::ofstream(path, std::ios::binary | std::ios::app) << LinesNamingQx1ab(4000, 4500);
         },
         log + LinesNamingQx1ab(4000, 4500), true},
        // Cut where the reading has not come yet: it ends at the new end.
        {"shrinks beyond what was read",
         [&](const std::string& path) {
             std::error_code error;
             fs::resize_file(path, 2000 * lineSize, error);
         },
         log.substr(0, 2000 * lineSize), true},
        // What was read is no version the log ever had.
        {"shrinks below what was read",
         [&](const std::string& path) {
             std::error_code error;
             fs::resize_file(path, 10 * lineSize, error);
         },
         "", true},
        // The open log is read to its end as it was (Windows lets it be replaced or removed
        // while it is read only in the single scan, and keeps its data while it is open).
        {"is replaced",
         [](const std::string& path) {
             test::WriteBytes(path + ".new", LinesNamingQx1ab(9000, 9010));
             std::error_code error;
             fs::rename(path + ".new", path, error);
         },
         log},
        {"is removed",
         [](const std::string& path) {
             std::error_code error;
             fs::remove(path, error);
         },
         log},
    };
    for (const auto& c : cases) {
        for (Way way : test::kAllWays) {
            SCOPED_TRACE(testing::Message()
                         << "a log that " << c.name << ", " << test::NameOf(way));
            test::TempDir dir;
            const std::string logs = dir / "logs";
            const std::string out = logs + kPathSeparator + "TALMIRO";
            const std::string changing = logs + kPathSeparator + "b.log";
            fs::create_directories(out);
            test::WriteBytes(logs + kPathSeparator + "a.log", LinesNamingQx1ab(5000, 5002));
            test::WriteBytes(changing, log);
            test::WriteBytes(out + kPathSeparator + "qx1ab.cbr", kEarlier);
            test::WriteBytes(dir / "calls.txt", "QX1AB\r\n");
            test::RecordingSink sink;
            test::FixedClock clock;
            Generator generator(sink, clock);
            ChangesAfterFirstRead changer(changing, [&] { c.change(changing); });
            std::string error;
            {
                const Observing observing(changer);
                error = test::ErrorOf(generator, way, "QX1AB", dir / "calls.txt",
                                      test::SettingsFor(logs));
            }
            ASSERT_TRUE(changer.Changed());
            const bool refused = writersKeptOut && way == Way::SingleScan && c.writes;
            if (refused) {
                EXPECT_TRUE(test::ReadBytes(changing) == log) << "the change was made";
            }
            const std::string readAs = refused ? log : c.readAs;
            const std::string checkLog = test::ReadBytes(out + kPathSeparator + "qx1ab.cbr");
            if (readAs.empty()) {
                EXPECT_EQ(error, cutShort);
                EXPECT_EQ(checkLog, kEarlier);
            } else {
                // The same run over the log as it was read.
                EXPECT_EQ(error, "no error");
                test::TempDir reference;
                const std::string referenceLogs = reference / "logs";
                fs::create_directory(referenceLogs);
                test::WriteBytes(referenceLogs + kPathSeparator + "a.log",
                                 LinesNamingQx1ab(5000, 5002));
                test::WriteBytes(referenceLogs + kPathSeparator + "b.log", readAs);
                ASSERT_TRUE(generator.GenerateLog("QX1AB", test::SettingsFor(referenceLogs)));
                EXPECT_TRUE(checkLog == test::ReadBytes(sink.OutputPath))
                    << "the check log is not the one of the log as it was read";
            }
            EXPECT_EQ(test::EntryNames(out), Lines{"qx1ab.cbr"})
                << "a temporary file was left behind";
        }
    }
}

#ifndef _WIN32
TEST(ChangingSourceTest, ALogThatBecameANamedPipeSinceTheListingIsReadWithoutWaiting) {
    test::TempDir dir;
    const std::string logs = dir / "logs";
    fs::create_directory(logs);
    test::WriteBytes(logs + kPathSeparator + "a.log", LinesNamingQx1ab(0, 3));
    test::WriteBytes(logs + kPathSeparator + "b.log", LinesNamingQx1ab(3, 5));
    test::WriteBytes(dir / "calls.txt", "QX1AB\r\n");
    const RunSettings listed = test::SettingsFor(logs);
    fs::remove(logs + kPathSeparator + "b.log");
    ASSERT_EQ(::mkfifo((logs + kPathSeparator + "b.log").c_str(), 0644), 0);
    for (Way way : test::kAllWays) {
        SCOPED_TRACE(test::NameOf(way));
        test::RecordingSink sink;
        test::FixedClock clock;
        Generator generator(sink, clock);
        // Nobody writes into the pipe: it reads as an empty log.
        EXPECT_EQ(test::ErrorOf(generator, way, "QX1AB", dir / "calls.txt", listed), "no error");
        EXPECT_EQ(test::SplitCrLf(test::ReadBytes(sink.OutputPath)).size(), 11u + 3 + 1);
    }
}
#endif

}  // namespace
}  // namespace talmiro
