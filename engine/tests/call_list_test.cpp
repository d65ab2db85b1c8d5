#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <numeric>
#include <string>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

#include "engine/file_error.h"
#include "engine/generator.h"
#include "engine/system_files.h"
#include "engine/tests/test_support.h"
#include "engine/text.h"

namespace talmiro {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class CallListTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(logs);
        test::WriteBytes(logs + kPathSeparator + "a.log",
                         "QSO: 14000 CW 2006-03-12 0815 QX2CD 599 012 QX1AB 599 007\r\n"
                         "QSO: 14000 CW 2006-03-12 0816 QX2CD 599 013 QX3EF/P 599 020\r\n");
        settings = test::SettingsFor(logs);
    }

    // Runs the batch over a list of the given bytes; returns the calls that reached the sink.
    void Run(const std::string& bytes) {
        test::WriteBytes(listPath, bytes);
        generator.RunCallList(listPath, settings);
    }

    Lines Written() const {
        return fs::exists(logs + kPathSeparator + "TALMIRO")
                   ? test::EntryNames(logs + kPathSeparator + "TALMIRO")
                   : Lines{};
    }

    test::TempDir dir;
    std::string logs = dir / "logs";
    std::string listPath = dir / "calls.txt";
    RunSettings settings;
    test::RecordingSink sink;
    test::FixedClock clock;
    Generator generator{sink, clock};
};

TEST_F(CallListTest, GeneratesEveryNonEmptyLineInUpperCase) {
    // Empty lines are skipped, a blank line still runs, a trailing blank never matches, the
    // last line needs no line end, and a "/" call must be given in its "_" form.
    Run("qx1ab\r\n\r\nQX9ZZ\n   \nQX3EF \rQX3EF/P\r\nQX3EF_P");
    EXPECT_EQ(sink.Only("CallStarted"),
              (Lines{"CallStarted(QX1AB)", "CallStarted(QX9ZZ)", "CallStarted(   )",
                     "CallStarted(QX3EF )", "CallStarted(QX3EF/P)", "CallStarted(QX3EF_P)"}));
    EXPECT_EQ(Written(), (Lines{"qx1ab.cbr", "qx3ef_p.cbr"}));
    EXPECT_EQ(sink.OutputPath, logs + kPathSeparator + "TALMIRO" + kPathSeparator + "qx3ef_p.cbr");
}

TEST_F(CallListTest, ListedCallsAreReadAsTheReceivedCallsAreCompared) {
    // Blanks around a call, lower case, "/" and "\\" and a power suffix all name the station
    // the logs name; lines of blanks or a bare suffix name nobody and are left out.
    test::WriteBytes(listPath, "qx1ab \r\n\r\n  \t\nQX3EF/P\r\nqx3ef\\p/qrp\n/QRP\nQX9ZZ");
    EXPECT_EQ(ReadListedCalls(listPath), (Lines{"QX1AB", "QX3EF_P", "QX3EF_P", "QX9ZZ"}));
    // Each of them finds the records it names.
    generator.RunCallsSingleScan(ReadListedCalls(listPath), settings);
    EXPECT_EQ(Written(), (Lines{"qx1ab.cbr", "qx3ef_p.cbr"}));
    EXPECT_EQ(sink.Only("NothingFound"), Lines{"NothingFound(QX9ZZ)"});
    EXPECT_THROW(ReadListedCalls(dir / "no-list.txt"), FileError);
}

TEST_F(CallListTest, TheSingleScanTellsApartCallsThatDifferInOneByte) {
    // For every length from 1 to 12, a call and the calls that differ from it in one byte, each
    // named by one line; a call of the same length that differs in its last byte is named by
    // none. The single scan compares the calls a word at a time: each check log must hold its
    // own line alone, as one run per call finds it.
    const std::string letters = "QY7ABCDEFGHI";
    std::string list;
    std::string log;
    Lines unnamed;
    int serial = 0;
    for (std::size_t n = 1; n <= letters.size(); ++n) {
        const std::string call = letters.substr(0, n);
        Lines named{call};
        for (std::size_t k = 0; k < n; ++k) {
            std::string variant = call;
            variant[k] = '9';
            named.push_back(variant);
        }
        for (const auto& c : named) {
            list += c + "\r\n";
            log += "QSO: 14000 CW 2006-03-12 0815 QX2CD 599 " + std::to_string(++serial) + " " + c +
                   " 599 007\r\n";
        }
        std::string nobody = call;
        nobody.back() = '8';
        list += nobody + "\r\n";
        unnamed.push_back("NothingFound(" + nobody + ")");
    }
    test::WriteBytes(logs + kPathSeparator + "b.log", log);
    test::WriteBytes(listPath, list);
    settings = test::SettingsFor(logs);
    using Run = void (Generator::*)(const std::string&, const RunSettings&);
    std::vector<std::string> contents[2];
    for (const int k : {0, 1}) {
        const Run run = k == 0 ? &Generator::RunCallList : &Generator::RunCallListSingleScan;
        sink.Calls.clear();
        fs::remove_all(logs + kPathSeparator + "TALMIRO");
        (generator.*run)(listPath, settings);
        EXPECT_EQ(sink.Only("NothingFound"), unnamed);
        for (const auto& name : Written())
            contents[k].push_back(
                test::ReadBytes(logs + kPathSeparator + "TALMIRO" + kPathSeparator + name));
    }
    ASSERT_EQ(contents[0].size(), static_cast<std::size_t>(serial));
    EXPECT_EQ(contents[1], contents[0]);
    for (const auto& text : contents[1]) EXPECT_EQ(test::SplitCrLf(text).size(), 13u);
}

TEST_F(CallListTest, TheListRunCountsItsLinesAndReportsEachBeforeItsCall) {
    Run("QX1AB\r\n\r\nQX9ZZ\r\nQX3EF_P\r\n");
    EXPECT_EQ(sink.Only("List"),
              (Lines{"ListStarted(4)", "ListEntryStarted(0)", "ListEntryStarted(1)",
                     "ListEntryStarted(2)", "ListEntryStarted(3)", "ListFinished()"}));
    // Each line is reported before its call is run; the empty one runs nothing.
    const auto& calls = sink.Calls;
    const auto second = std::find(calls.begin(), calls.end(), "CallStarted(QX9ZZ)");
    ASSERT_NE(second, calls.end());
    EXPECT_EQ(*(second - 1), "ListEntryStarted(2)");
    EXPECT_EQ(*(second - 2), "ListEntryStarted(1)");
}

TEST_F(CallListTest, AnEmptyListCountsOneLineAndWritesNothing) {
    Run("");
    EXPECT_EQ(sink.Calls, (Lines{"ListStarted(1)", "ListEntryStarted(0)", "ListFinished()"}));
    EXPECT_TRUE(Written().empty());
}

TEST_F(CallListTest, ACallListedTwiceIsWrittenTwice) {
    Run("QX1AB\nQX1AB\n");
    EXPECT_EQ(sink.Only("CheckLogWritten").size(), 2u);
    EXPECT_EQ(Written(), Lines{"qx1ab.cbr"});
}

TEST_F(CallListTest, FailuresEndTheBatchAndKeepWhatWasWritten) {
    try {
        generator.RunCallList(dir / "no-list.txt", settings);
        FAIL() << "a missing list was read";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), "File not found");
    }
    EXPECT_TRUE(sink.Calls.empty());  // nothing is reported before the list is counted

    // A source log that fails in the second run: the first check log stays, the rest is not run.
    test::WriteBytes(listPath, "QX1AB\r\nQX3EF_P\r\nQX1AB\r\n");
    struct FailingSink : test::RecordingSink {
        int written = 0;
        void CheckLogWritten(const std::string& callSign, const std::string& path,
                             int records) override {
            RecordingSink::CheckLogWritten(callSign, path, records);
            if (++written == 1) fs::remove(sourceLog);
        }
        std::string sourceLog;
    } failing;
    failing.sourceLog = logs + kPathSeparator + "a.log";
    Generator batch(failing, clock);
    EXPECT_THROW(batch.RunCallList(listPath, settings), FileError);
    EXPECT_EQ(Written(), Lines{"qx1ab.cbr"});
    EXPECT_EQ(failing.Only("CallStarted").size(), 2u);
    EXPECT_EQ(failing.Only("ListStarted"), Lines{"ListStarted(3)"});
    EXPECT_TRUE(failing.Only("ListFinished").empty());
}

TEST_F(CallListTest, TheSingleScanCountsEachFileOnceAsItsThreadsGetThroughThem) {
    // Logs enough for several threads, and a name that is passed over unread: it is counted
    // too, so the count ends on the whole selection.
    for (int i = 0; i < 40; ++i)
        test::WriteBytes(logs + kPathSeparator + std::to_string(i) + ".log",
                         "QSO: 14000 CW 2006-03-12 0815 QX2CD 599 012 QX1AB 599 007\r\n");
    settings = test::SettingsFor(logs);
    settings.Sources.FileNames.push_back("notes.txt");
    struct CountingSink : ProgressSink {
        void FilesScanned(int done) override {
            const std::lock_guard lock(mutex);
            counts.push_back(done);
        }
        void ScanFinished(int) override { countsAtEnd = counts.size(); }
        std::mutex mutex;
        std::vector<int> counts;
        std::size_t countsAtEnd = 0;
    } counting;
    Generator batch(counting, clock);
    batch.RunCallsSingleScan({"QX1AB"}, settings);
    const int files = static_cast<int>(settings.Sources.FileNames.size());
    std::vector<int> sorted = counting.counts;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> each(static_cast<std::size_t>(files));
    std::iota(each.begin(), each.end(), 1);
    EXPECT_EQ(sorted, each);
    EXPECT_EQ(counting.countsAtEnd, each.size());  // all of them before the scan is over
}

TEST_F(CallListTest, TheSingleScanReportsTheFailureOfTheEarliestFile) {
    // Read side by side, the later file may fail first; the batch still reports what a scan
    // file by file meets first, and writes nothing.
    fs::create_directory(logs + kPathSeparator + "0.log");  // fails when read
    for (int i = 1; i < 40; ++i)
        test::WriteBytes(logs + kPathSeparator + std::to_string(i) + ".log", "x\r\n");
    settings = test::SettingsFor(logs);
    settings.Sources.FileNames.insert(settings.Sources.FileNames.begin(), "0.log");
    settings.Sources.FileNames.push_back("zz-gone.log");
    test::WriteBytes(listPath, "QX1AB\r\n");
    try {
        generator.RunCallListSingleScan(listPath, settings);
        FAIL() << "the scan went past a file it could not read";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), "File access denied");
    }
    EXPECT_TRUE(Written().empty());
}

TEST_F(CallListTest, BothBatchesStopAtTheSameFailingCall) {
    test::WriteBytes(logs + kPathSeparator + "b.log",
                     "QSO: 7000 CW 2006-03-12 0900 QX4GH 599 001 QX5ZZ 599 002\r\n"
                     "QSO: 7000 CW 2006-03-12 0901 QX4GH 599 002 CON 599 003\r\n");
    settings = test::SettingsFor(logs);
    const std::string out = logs + kPathSeparator + "TALMIRO";
    struct Case {
        const char* call;
        bool blocked;  // a directory stands where its check log goes
        const char* message;
        Lines left;
    };
    const Case cases[] = {
        {"QX3EF_P", true, "File access denied", {"qx1ab.cbr", "qx3ef_p.cbr"}},
    };
    using Run = void (Generator::*)(const std::string&, const RunSettings&);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        test::WriteBytes(listPath, std::string("QX1AB\r\n") + c.call + "\r\nQX5ZZ\r\n");
        const std::string failing = out + kPathSeparator + LowerCase(c.call) + ".cbr";
        for (Run run : {&Generator::RunCallList, &Generator::RunCallListSingleScan}) {
            fs::remove_all(out);
            if (c.blocked) fs::create_directories(failing);
            try {
                (generator.*run)(listPath, settings);
                FAIL() << "the batch went past a check log it could not write";
            } catch (const FileError& e) {
                EXPECT_EQ(std::string(e.what()), c.message);
                // QX1AB got its check log; the failing call and QX5ZZ after it got none.
                EXPECT_EQ(e.Note(), std::string("The list run stopped at ") + c.call +
                                        ": 2 listed calls got no check log this time.");
            }
            // The first check log stays, the third was never written, and no temporary file is
            // left.
            EXPECT_EQ(test::EntryNames(out), c.left);
            EXPECT_EQ(sink.OutputPath, failing);
        }
    }
}

TEST_F(CallListTest, BothBatchesSkipLinesThatCanNameNoCheckLogAndBuildTheRest) {
    struct Case {
        const char* line;
        const char* reason;  // why it is skipped; nullptr for a call that is run
    };
    const char* const device = "Windows keeps the name for a device";
    const Case cases[] = {
        {"CON", device},
        {"prn", device},  // in any case
        {"Aux", device},
        {"NUL", device},
        {"COM1", device},
        {"com9", device},
        {"LPT1", device},
        {"LPT9", device},
        {"CON.TXT", device},  // with an extension
        {"nul.cbr", device},
        {"QX<1", "no file name may hold \"<\""},
        {"QX>1", "no file name may hold \">\""},
        {"QX:1", "no file name may hold \":\""},
        {"QX\"1", "no file name may hold \"\"\""},
        {"QX|1", "no file name may hold \"|\""},
        {"QX?1", "no file name may hold \"?\""},
        {"QX*1", "no file name may hold \"*\""},
        {"QX\x01"
         "1",
         "no file name may hold control characters"},
        {"QX\t1", "no file name may hold control characters"},
        // Names that only look like devices, and a "/" call, which is compared as "_": run.
        {"COM0", nullptr},
        {"LPT10", nullptr},
        {"CONX", nullptr},
        {"QX3EF/P", nullptr},
    };
    std::string list = "QX1AB\r\n";
    for (const auto& c : cases) list += std::string(c.line) + "\r\n";
    list += "QX3EF_P\r\n";
    test::WriteBytes(listPath, list);
    Lines skipped;
    for (const auto& c : cases)
        if (c.reason != nullptr)
            skipped.push_back("ListEntrySkipped(" + UpperCase(c.line) + ": " + c.reason + ")");
    using Run = void (Generator::*)(const std::string&, const RunSettings&);
    for (Run run : {&Generator::RunCallList, &Generator::RunCallListSingleScan}) {
        sink.Calls.clear();
        fs::remove_all(logs + kPathSeparator + "TALMIRO");
        (generator.*run)(listPath, settings);
        EXPECT_EQ(sink.Only("ListEntrySkipped"), skipped);
        // Nothing is run for a skipped line; the calls around them get their check logs.
        for (const auto& c : cases) {
            const bool started = !sink.Only("CallStarted(" + UpperCase(c.line) + ")").empty();
            EXPECT_EQ(started, c.reason == nullptr) << c.line;
        }
        EXPECT_EQ(Written(), (Lines{"qx1ab.cbr", "qx3ef_p.cbr"}));
        EXPECT_EQ(sink.Only("ListFinished").size(), 1u);
    }
}

TEST_F(CallListTest, AFailureNotesTheCallItStoppedAtAndTheCallsLeftWithoutCheckLog) {
    // QX1AB is written, QX9ZZ finds nothing, QX3EF_P can't be written: of the four calls
    // listed (the skipped CON is none), only QX1AB got a check log this time.
    fs::create_directories(logs + kPathSeparator + "TALMIRO" + kPathSeparator + "qx3ef_p.cbr");
    test::WriteBytes(listPath, "QX1AB\r\nQX9ZZ\r\nCON\r\nQX3EF_P\r\nQX1AB\r\n");
    using Run = void (Generator::*)(const std::string&, const RunSettings&);
    for (Run run : {&Generator::RunCallList, &Generator::RunCallListSingleScan}) {
        try {
            (generator.*run)(listPath, settings);
            FAIL() << "the batch went past a check log it could not write";
        } catch (const FileError& e) {
            EXPECT_EQ(
                e.Note(),
                "The list run stopped at QX3EF_P: 3 listed calls got no check log this time.");
        }
    }
    // A read failure in the scan stops the batch at its first call, before any check log.
    fs::remove_all(logs + kPathSeparator + "TALMIRO");
    test::WriteBytes(listPath, "QX1AB\r\n");
    settings.Sources.FileNames.push_back("gone.log");
    for (Run run : {&Generator::RunCallList, &Generator::RunCallListSingleScan}) {
        try {
            (generator.*run)(listPath, settings);
            FAIL() << "the batch went past a log it could not read";
        } catch (const FileError& e) {
            EXPECT_EQ(e.Note(),
                      "The list run stopped at QX1AB: 1 listed call got no check log this time.");
        }
    }
}

TEST_F(CallListTest, BothBatchesReportEachCheckLogAndEachCallThatFoundNothing) {
    const std::string out = logs + kPathSeparator + "TALMIRO" + kPathSeparator;
    const Lines expected = {"CheckLogWritten(QX1AB " + out + "qx1ab.cbr 1)", "NothingFound(QX9ZZ)",
                            "CheckLogWritten(QX3EF_P " + out + "qx3ef_p.cbr 1)"};
    test::WriteBytes(listPath, "QX1AB\r\n\r\nQX9ZZ\r\nqx3ef_p\r\n");
    using Run = void (Generator::*)(const std::string&, const RunSettings&);
    for (Run run : {&Generator::RunCallList, &Generator::RunCallListSingleScan}) {
        sink.Results.clear();
        (generator.*run)(listPath, settings);
        EXPECT_EQ(sink.Results, expected);
    }
    sink.Results.clear();
    EXPECT_FALSE(generator.GenerateLog("QX9ZZ", settings));
    EXPECT_EQ(sink.Results, Lines{"NothingFound(QX9ZZ)"});
}

#ifdef __linux__
// A process confined to one core makes each check log alone, one after the other; the batch
// must end exactly as it ends side by side and as one run per call ends.
TEST_F(CallListTest, OnASingleCoreTheSingleScanEndsAsOneRunPerCall) {
    const std::string out = logs + kPathSeparator + "TALMIRO";
    test::WriteBytes(listPath, "QX1AB\r\nQX9ZZ\r\nQX3EF_P\r\nQX1AB\r\n");
    // What a batch left: its failure, the events of its sink and the check logs in TALMIRO.
    const auto outcome = [&](void (Generator::*run)(const std::string&, const RunSettings&)) {
        test::RecordingSink each;
        Generator batch(each, clock);
        std::string text;
        try {
            (batch.*run)(listPath, settings);
            text = "no error";
        } catch (const FileError& e) {
            text = e.what();
        }
        for (const auto& event : each.Results) text += "\n" + event;
        for (const auto& name : test::EntryNames(out))
            text += "\n" + name + ": " + test::ReadBytes(out + kPathSeparator + name);
        return text;
    };
    for (bool blocked : {false, true}) {
        SCOPED_TRACE(blocked ? "the third check log blocked by a directory" : "nothing fails");
        const auto reset = [&] {
            fs::remove_all(out);
            if (blocked) fs::create_directories(out + kPathSeparator + "qx3ef_p.cbr");
        };
        reset();
        const std::string reference = outcome(&Generator::RunCallList);
        EXPECT_EQ(reference.starts_with("no error"), !blocked) << reference;
        reset();
        const auto confined = test::RunInChild([&] {
            cpu_set_t all;
            cpu_set_t one;
            CPU_ZERO(&one);
            if (sched_getaffinity(0, sizeof all, &all) != 0) return std::string("no affinity");
            for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
                if (!CPU_ISSET(cpu, &all)) continue;
                CPU_SET(cpu, &one);
                break;
            }
            if (sched_setaffinity(0, sizeof one, &one) != 0) return std::string("not confined");
            return outcome(&Generator::RunCallListSingleScan);
        });
        ASSERT_TRUE(confined.Finished);
        EXPECT_EQ(confined.Text, reference);
        reset();
        EXPECT_EQ(outcome(&Generator::RunCallListSingleScan), reference);
    }
}
#endif

}  // namespace
}  // namespace talmiro
