// Logs and names that no logger should write but committees receive: random bytes, NULs,
// names with blanks and bytes beyond ASCII. Every run works and gives the check log that the
// bytes define.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/generator.h"
#include "engine/record_order.h"
#include "engine/source_files.h"
#include "engine/system_files.h"
#include "engine/tests/reading_model.h"
#include "engine/tests/test_support.h"

namespace talmiro {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// The check log's records as the reading rules and the pass-by-pass order define them.
Lines ExpectedRecords(const std::string& bytes, const std::string& call, RecordOrder order) {
    Lines records = test::ModelRecords(bytes, call, true);
    bool swapped = false;
    test::SortRecordsByPasses(records, order, swapped);
    return records;
}

Lines WrittenRecords(const std::string& path) {
    Lines lines = test::SplitCrLf(test::ReadBytes(path));
    if (lines.size() < 12) return {};
    return Lines(lines.begin() + 11, lines.end() - 1);
}

TEST(BadInput, ALogOfRandomBytesWithNuls) {
    // Four megabytes of every byte but Ctrl-Z (which would end the file at once), with QSO
    // lines that name QX1AB scattered in it, some glued to the noise before them.
    std::mt19937 random(20170819);
    std::string bytes;
    for (int i = 0; bytes.size() < 4 * 1024 * 1024; ++i) {
        for (int k = 0; k < 50000; ++k) {
            char c = static_cast<char>(random() & 0xFF);
            bytes += c == '\x1A' ? '\0' : c;
        }
        bytes += i % 3 == 0 ? "" : "\r\n";
        bytes += "QSO: 14000 CW 2006-03-12 " + std::to_string(1000 + i) + " QX2CD 599 " +
                 std::to_string(i) + " QX1AB 599 " + std::to_string(i % 7) + " ### NIL" +
                 (i % 2 ? "\n" : "\r");
    }
    ASSERT_NE(bytes.find('\0'), std::string::npos);
    test::TempDir dir;
    test::WriteBytes(dir / "noise.log", bytes);
    test::WriteBytes(dir / "calls.txt", "QX1AB\r\n");
    for (const auto order : {RecordOrder::ByDateTime, RecordOrder::BySerialSent}) {
        const Lines expected = ExpectedRecords(bytes, "QX1AB", order);
        ASSERT_GT(expected.size(), 50u);
        const RunSettings settings = test::SettingsFor(dir.Path(), order);
        test::RecordingSink sink;
        test::FixedClock clock;
        Generator generator(sink, clock);
        ASSERT_TRUE(generator.GenerateLog("QX1AB", settings));
        EXPECT_EQ(WrittenRecords(sink.OutputPath), expected);
        generator.RunCallListSingleScan(dir / "calls.txt", settings);
        EXPECT_EQ(WrittenRecords(sink.OutputPath), expected);
    }
}

#ifndef _WIN32
// Names are bytes to the file system: blanks, UTF-8 and Latin-1 bytes that are no UTF-8 at
// all, in the directory and in the logs' names, and in the call sign that names the check log.
TEST(BadInput, NamesWithBlanksAndBytesBeyondAscii) {
    test::TempDir dir;
    const std::string logs = dir / "Logs of 2017 \xC4\xE4 \xFF";
    fs::create_directory(logs);
    const std::string line = "QSO: 3532 CW 2017-08-19 0702 QX2CD 599 001 QX1\xC4\xE4 599 002\r\n";
    for (const char* name : {"QX2 CD.log", "\xE4\xF6\xFC.CBR", "caf\xC3\xA9 log.cbr", " .log"})
        test::WriteBytes(logs + kPathSeparator + name, line);
    EXPECT_EQ(ListSourceFiles(logs),
              (Lines{" .log", "caf\xC3\xA9 log.cbr", "QX2 CD.log", "\xE4\xF6\xFC.CBR"}));

    const RunSettings settings = test::SettingsFor(logs);
    test::RecordingSink sink;
    test::FixedClock clock;
    Generator generator(sink, clock);
    ASSERT_TRUE(generator.GenerateLog("QX1\xC4\xE4", settings));
    // Only A-Z are lowered in the file name; the other bytes stay as they were.
    EXPECT_EQ(sink.OutputPath, logs + "/TALMIRO/qx1\xC4\xE4.cbr");
    EXPECT_EQ(WrittenRecords(sink.OutputPath).size(), 4u);
    test::WriteBytes(dir / "calls \xE4.txt", "QX1\xC4\xE4\r\n");
    fs::remove(sink.OutputPath);
    generator.RunCallListSingleScan(dir / "calls \xE4.txt", settings);
    EXPECT_EQ(WrittenRecords(sink.OutputPath).size(), 4u);
}
#endif

}  // namespace
}  // namespace talmiro
