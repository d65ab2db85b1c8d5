// Inputs far beyond any real contest: a log of one line of 200 MB, a million QSO lines that
// name one call, a call-sign list of 100,000 lines. Each run works, gives the check logs that
// its input defines, and its memory stays within a few times its largest file. The inputs
// are made once per test in a temporary directory; the runs go on in child processes, whose
// peak memory is measured.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/file_error.h"
#include "engine/generator.h"
#include "engine/system_files.h"
#include "engine/tests/test_support.h"

namespace talmiro {
namespace {

namespace fs = std::filesystem;

constexpr long kMiB = 1024 * 1024;

// Progress that is only counted: a sink that kept every call would itself hold more than
// the run.
class CountingSink : public ProgressSink {
public:
    void RecordsFound(int count) override { Found = count; }
    void CheckLogWritten(const std::string&, const std::string&, int) override { ++Written; }

    int Found = 0;
    int Written = 0;
};

// Writes a big file piece by piece, so that the test itself never holds it.
class FileMaker {
public:
    explicit FileMaker(const std::string& path) : out_(path, std::ios::binary | std::ios::trunc) {}
    FileMaker& operator<<(const std::string& text) {
        out_.write(text.data(), static_cast<std::streamsize>(text.size()));
        return *this;
    }
    ~FileMaker() { out_.close(); }

private:
    std::ofstream out_;
};

// Runs work in a child process; expects it to finish with "no error" and, in a build without
// sanitizers, within memoryBound of peak growth.
void ExpectRunWithin(long memoryBound, const std::function<std::string()>& work) {
    const test::ChildOutcome outcome = test::RunInChild(work);
    ASSERT_TRUE(outcome.Finished) << "the run did not end normally";
    EXPECT_EQ(outcome.Text, "no error");
    const long grownMiB = outcome.PeakGrowthKib / 1024;
    std::printf("peak memory grew by %ld MiB (bound %ld MiB)\n", grownMiB, memoryBound / kMiB);
#ifndef TALMIRO_SANITIZED  // the sanitizers keep freed memory and shadows of their own
    EXPECT_LE(outcome.PeakGrowthKib * 1024, memoryBound);
#endif
}

std::string ErrorOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const FileError& e) {
        return e.what();
    }
    return "no error";
}

class BigInputTest : public testing::Test {
protected:
    void SetUp() override { fs::create_directory(logs); }

    std::string CheckLogOf(const std::string& call) const {
        return logs + kPathSeparator + "TALMIRO" + kPathSeparator + call + ".cbr";
    }

    test::TempDir dir;
    std::string logs = dir / "logs";
};

TEST_F(BigInputTest, ALogOfOneLineOf200MB) {
    // One QSO line whose received serial has 200 MB of leading zeros, and no line end.
    const long size = 200 * kMiB;
    {
        FileMaker log(logs + kPathSeparator + "one-line.log");
        log << "QSO: 14000 CW 2006-03-12 0815 QX2CD 599 012 QX1AB 599 ";
        const std::string zeros(kMiB, '0');
        for (long i = 0; i < size / kMiB; ++i) log << zeros;
        log << "7";
    }
    const std::string record =
        "QSO: 14000 CW 2006-03-12 0815 QX1AB         599      7 QX2CD         599    012";
    const RunSettings settings = test::SettingsFor(logs, RecordOrder::ByDateTime, false);
    for (const bool batch : {false, true}) {
        SCOPED_TRACE(batch ? "RunCallListSingleScan" : "GenerateLog");
        fs::remove_all(logs + kPathSeparator + "TALMIRO");
        test::WriteBytes(dir / "calls.txt", "QX1AB\r\n");
        // The reader's buffer grows to hold the line, the scan keeps the line in upper case,
        // and the record is built in room for all its fields: about three times the line.
        ExpectRunWithin(4 * size + 64 * kMiB, [&] {
            CountingSink sink;
            test::FixedClock clock;
            Generator generator(sink, clock);
            return ErrorOf([&] {
                if (batch)
                    generator.RunCallListSingleScan(dir / "calls.txt", settings);
                else
                    generator.GenerateLog("QX1AB", settings);
            });
        });
        const auto lines = test::SplitCrLf(test::ReadBytes(CheckLogOf("qx1ab")));
        ASSERT_EQ(lines.size(), 13u);
        EXPECT_EQ(lines[11], record);
    }
}

TEST_F(BigInputTest, AMillionQsoLinesNamingOneCall) {
    // Times that run backwards through the day, so the sort has work; serials tell the
    // lines apart.
    const int count = 1000000;
    {
        FileMaker log(logs + kPathSeparator + "big.log");
        char line[96];
        for (int i = 0; i < count; ++i) {
            const int minute = 1439 - i % 1440;
            std::snprintf(line, sizeof line,
                          "QSO: 14000 CW 2006-03-12 %02d%02d QX2CD 599 %d QX1AB 599 %d\r\n",
                          minute / 60, minute % 60, i, i + 1);
            log << line;
        }
    }
    const long size = static_cast<long>(fs::file_size(logs + kPathSeparator + "big.log"));
    const RunSettings settings = test::SettingsFor(logs);
    // The records, at about one and a half times their lines, and what sorting them takes.
    ExpectRunWithin(7 * size / 2 + 16 * kMiB, [&] {
        CountingSink sink;
        test::FixedClock clock;
        Generator generator(sink, clock);
        const std::string error = ErrorOf([&] { generator.GenerateLog("QX1AB", settings); });
        return sink.Found == count ? error : "found " + std::to_string(sink.Found);
    });
    const std::string single = test::ReadBytes(CheckLogOf("qx1ab"));
    const auto lines = test::SplitCrLf(single);
    ASSERT_EQ(lines.size(), count + 12u);
    // By time, ties in scan order: 00:00 first, from the line that came first with it.
    EXPECT_EQ(lines[11].substr(0, 79),
              "QSO: 14000 CW 2006-03-12 0000 QX1AB         599   1440 QX2CD         599   1439");
    EXPECT_EQ(lines[count + 10].substr(0, 79),
              "QSO: 14000 CW 2006-03-12 2359 QX1AB         599 999361 QX2CD         599 999360");
    for (std::size_t i = 12; i < count + 11u; ++i)
        ASSERT_LE(lines[i - 1].substr(19, 10), lines[i].substr(19, 10));

    // The single-scan batch writes the same file.
    test::WriteBytes(dir / "calls.txt", "QX1AB\r\n");
    ExpectRunWithin(7 * size / 2 + 16 * kMiB, [&] {
        CountingSink sink;
        test::FixedClock clock;
        Generator generator(sink, clock);
        return ErrorOf([&] { generator.RunCallListSingleScan(dir / "calls.txt", settings); });
    });
    EXPECT_TRUE(test::ReadBytes(CheckLogOf("qx1ab")) == single);
}

TEST_F(BigInputTest, LinesOfManyCallsThatTheSingleScanBuildsInSeveralGroups) {
    // 640,000 QSO lines, more than the single scan builds the records of at once, each naming
    // one of 40 listed calls in turn through eight logs, so that every call's lines lie in every
    // log and among those of all others. Three times a line, so the order by time keeps most
    // lines in scan order; serials tell them apart.
    const int calls = 40;
    const int logsMade = 8;
    const int linesPerLog = 80000;
    char line[96];
    for (int k = 0; k < logsMade; ++k) {
        FileMaker log(logs + kPathSeparator + "QX2C" + std::to_string(k) + ".log");
        for (int i = 0; i < linesPerLog; ++i) {
            const int n = k * linesPerLog + i;
            std::snprintf(line, sizeof line,
                          "QSO: 14000 CW 2006-03-12 %04d QX2C%d 599 %d QX1%03d 599 %d\r\n",
                          700 + n % 3, k, n, (n * 7 + k) % calls, i);
            log << line;
        }
    }
    // In an order of its own, with one call that nobody names.
    std::string list = "QX1NOBODY\r\n";
    for (int c = calls - 1; c >= 0; --c) {
        std::snprintf(line, sizeof line, "QX1%03d\r\n", c);
        list += line;
    }
    test::WriteBytes(dir / "calls.txt", list);
    const RunSettings settings = test::SettingsFor(logs);
    std::vector<std::string> written;
    for (const bool singleScan : {false, true}) {
        SCOPED_TRACE(singleScan ? "RunCallListSingleScan" : "RunCallList");
        fs::remove_all(logs + kPathSeparator + "TALMIRO");
        CountingSink sink;
        test::FixedClock clock;
        Generator generator(sink, clock);
        if (singleScan)
            generator.RunCallListSingleScan(dir / "calls.txt", settings);
        else
            generator.RunCallList(dir / "calls.txt", settings);
        ASSERT_EQ(sink.Written, calls);
        std::vector<std::string> contents;
        for (const auto& name : test::EntryNames(logs + kPathSeparator + "TALMIRO"))
            contents.push_back(
                test::ReadBytes(logs + kPathSeparator + "TALMIRO" + kPathSeparator + name));
        ASSERT_EQ(contents.size(), static_cast<std::size_t>(calls));
        if (singleScan)
            EXPECT_TRUE(contents == written);
        else
            written = contents;
    }
    // Each check log holds its call's share of the lines.
    EXPECT_EQ(test::SplitCrLf(written.front()).size(),
              static_cast<std::size_t>(logsMade * linesPerLog / calls + 12));
}

TEST_F(BigInputTest, ACallListOf100000Lines) {
    // Every 500th listed call is named once, in one of eight logs; the rest find nothing.
    const int listed = 100000;
    std::vector<std::string> logTexts(8);
    std::string list;
    char call[16];
    for (int i = 0; i < listed; ++i) {
        std::snprintf(call, sizeof call, "QX%05d", i);
        list += std::string(call) + "\r\n";
        if (i % 500 == 0)
            logTexts[i / 500 % 8] +=
                "QSO: 7000 CW 2006-03-12 0700 QX2CD 599 001 " + std::string(call) + " 599 002\r\n";
    }
    for (std::size_t k = 0; k < logTexts.size(); ++k)
        test::WriteBytes(logs + kPathSeparator + std::to_string(k) + ".log", logTexts[k]);
    test::WriteBytes(dir / "calls.txt", list);
    const long size = static_cast<long>(list.size());
    const RunSettings settings = test::SettingsFor(logs);
    std::vector<std::string> written;
    for (const bool singleScan : {false, true}) {
        SCOPED_TRACE(singleScan ? "RunCallListSingleScan" : "RunCallList");
        fs::remove_all(logs + kPathSeparator + "TALMIRO");
        // The list's calls are held at once, at some tens of bytes each.
        ExpectRunWithin(16 * size + 8 * kMiB, [&] {
            CountingSink sink;
            test::FixedClock clock;
            Generator generator(sink, clock);
            const std::string error = ErrorOf([&] {
                if (singleScan)
                    generator.RunCallListSingleScan(dir / "calls.txt", settings);
                else
                    generator.RunCallList(dir / "calls.txt", settings);
            });
            return sink.Written == listed / 500 ? error : "wrote " + std::to_string(sink.Written);
        });
        const auto names = test::EntryNames(logs + kPathSeparator + "TALMIRO");
        ASSERT_EQ(names.size(), static_cast<std::size_t>(listed / 500));
        EXPECT_EQ(names.front(), "qx00000.cbr");
        std::vector<std::string> contents;
        for (const auto& name : names)
            contents.push_back(
                test::ReadBytes(logs + kPathSeparator + "TALMIRO" + kPathSeparator + name));
        if (singleScan)
            EXPECT_TRUE(contents == written);
        else
            written = contents;
    }
}

}  // namespace
}  // namespace talmiro
