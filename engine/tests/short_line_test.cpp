// QSO lines with fewer fields than their exchange layout: under "rst serial" the line's last
// field stands in every column it lacks, as that layout's check logs have always shown it;
// under any other layout a lacking column stays empty, and a line too short to hold the
// received call names nobody.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/check_log_record.h"
#include "engine/exchange_layout.h"
#include "engine/generator.h"
#include "engine/missing_logs.h"
#include "engine/qso_field.h"
#include "engine/system_files.h"
#include "engine/tests/reading_model.h"
#include "engine/tests/test_support.h"
#include "engine/text.h"

namespace talmiro {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using test::Way;

// A line of QX2CD's log, cut short, and the record that a run for call writes of it; an empty
// record when the line names nobody, so that no check log is written for call.
struct ShortLine {
    const char* words;
    const char* line;
    const char* call;
    const char* record;
};

const ShortLine kShortLines[] = {
    // "rst serial": the last field in every lacking column, received call included.
    {"rst serial", "QSO: 14000 CW 2024-05-01 1005 QX2CD 599 021 QX1AB 599", "QX1AB",
     "QSO: 14000 CW 2024-05-01 1005 QX1AB         599    599 QX2CD         599    021"},
    {"rst serial", "QSO: 14000 CW 2024-05-01 1005 QX2CD 599 021 QX1AB", "QX1AB",
     "QSO: 14000 CW 2024-05-01 1005 QX1AB         QX1  QX1AB QX2CD         599    021"},
    {"rst serial", "QSO: 14000 CW 2024-05-01 1005 QX2CD 599 021", "021",
     "QSO: 14000 CW 2024-05-01 1005 021           021     21 QX2CD         599    021"},
    // The same number of fields as "rst serial", read as serial and plain field.
    {"serial -", "QSO: 14000 CW 2024-05-01 1005 QX2CD 021 MA QX1AB 010", "QX1AB",
     "QSO: 14000 CW 2024-05-01 1005 QX1AB             10        QX2CD            021     MA"},
    {"serial -", "QSO: 14000 CW 2024-05-01 1005 QX2CD 021 MA QX1AB", "QX1AB",
     "QSO: 14000 CW 2024-05-01 1005 QX1AB                       QX2CD            021     MA"},
    // Too short for the received call: the field that "rst serial" repeats names nobody.
    {"serial -", "QSO: 14000 CW 2024-05-01 1005 QX2CD 021 MA", "MA", ""},
    {"serial -", "QSO: 14000 CW 2024-05-01 1005 QX2CD 021 QX1AB", "QX1AB", ""},
    // An empty report keeps its two blanks, as the record writer lays out every report.
    {"rst -", "QSO: 14000 CW 2024-05-01 1005 QX2CD 599 05 QX1AB", "QX1AB",
     "QSO: 14000 CW 2024-05-01 1005 QX1AB                   QX2CD         599     05"},
    {"rst serial -", "QSO: 14000 CW 2024-05-01 1005 QX2CD 59 021 JN58TD QX1AB 59", "QX1AB",
     "QSO: 14000 CW 2024-05-01 1005 QX1AB         59                QX2CD         59     021 "
     "JN58TD"},
    {"- -", "QSO: 14000 PH 2024-05-01 1005 QX2CD DAVE MA QX1AB DAVE", "QX1AB",
     "QSO: 14000 PH 2024-05-01 1005 QX1AB           DAVE        QX2CD           DAVE     MA"},
    // Sweepstakes: one field left of four, then none, then the call itself lacking.
    {"serial - - -", "QSO: 14000 CW 2024-05-01 1005 QX2CD 21 A 72 CT QX1AB 10", "QX1AB",
     "QSO: 14000 CW 2024-05-01 1005 QX1AB             10                      QX2CD             "
     "21      A     72     CT"},
    {"serial - - -", "QSO: 14000 CW 2024-05-01 1005 QX2CD 21 A 72 CT QX1AB", "QX1AB",
     "QSO: 14000 CW 2024-05-01 1005 QX1AB                                     QX2CD             "
     "21      A     72     CT"},
    {"serial - - -", "QSO: 14000 CW 2024-05-01 1005 QX2CD 21 A 72 CT", "CT", ""},
    {"serial - - -", "QSO: 14000 CW 2024-05-01 1005 QX2CD 21 A 72 QX1AB", "QX1AB", ""},
};

// The line as loggers also write it: in lower case with tabs between the fields, and with a
// control byte at its end, which the fast line cut leaves to the byte-by-byte walk.
Lines Variants(const std::string& line) {
    std::string tabbed = line;
    for (char& c : tabbed) c = c == ' ' ? '\t' : LowerChar(c);
    return {line, tabbed, line + " \x01"};
}

// The records of a check log: its lines between the header and the end line.
Lines Records(const std::string& path) {
    const Lines lines = test::SplitCrLf(test::ReadBytes(path));
    if (lines.size() < 12) return {};
    return Lines(lines.begin() + 11, lines.end() - 1);
}

class ShortLineTest : public testing::TestWithParam<ShortLine> {
protected:
    // Writes QX2CD's log of the line's variants into a fresh directory; returns its settings.
    RunSettings Contest(const std::string& name) {
        const std::string logs = dir / name;
        fs::create_directory(logs);
        std::string bytes;
        for (const auto& line : Variants(GetParam().line)) bytes += line + "\r\n";
        test::WriteBytes(logs + kPathSeparator + "qx2cd.log", bytes);
        RunSettings settings = test::SettingsFor(logs, RecordOrder::ByDateTime, false);
        settings.Exchange = ExchangeLayout::Parse(GetParam().words);
        return settings;
    }

    test::TempDir dir;
    test::RecordingSink sink;
    test::FixedClock clock;
};

TEST_P(ShortLineTest, EveryWayWritesTheRecordOrNothingForALineThatNamesNobody) {
    const ShortLine& c = GetParam();
    const std::string record = c.record;
    const Lines expected = record.empty() ? Lines{} : Lines(Variants(c.line).size(), record);
    test::WriteBytes(dir / "calls.txt", std::string(c.call) + "\r\n");
    for (const Way way : test::kAllWays) {
        SCOPED_TRACE(test::NameOf(way));
        const RunSettings settings = Contest(test::NameOf(way));
        Generator generator(sink, clock);
        ASSERT_EQ(test::ErrorOf(generator, way, c.call, dir / "calls.txt", settings), "no error");
        const std::string checkLog = settings.Sources.Directory + kPathSeparator + "TALMIRO" +
                                     kPathSeparator + LowerCase(c.call) + ".cbr";
        EXPECT_EQ(fs::exists(checkLog), !record.empty());
        EXPECT_EQ(Records(checkLog), expected);
    }
}

TEST_P(ShortLineTest, TheMissingListCountsOnlyTheLinesThatNameTheCall) {
    const ShortLine& c = GetParam();
    const RunSettings settings = Contest("logs");
    const std::vector<MissingLog> missing = FindMissingLogs(settings.Sources, 1, settings.Exchange);
    if (std::string(c.record).empty()) {
        EXPECT_TRUE(missing.empty()) << missing.front().Call;
    } else {
        ASSERT_EQ(missing.size(), 1u);
        EXPECT_EQ(missing[0].Call, c.call);
        EXPECT_EQ(missing[0].QsoLines, 3);
    }
}

TEST_P(ShortLineTest, TheBatchsRecordBuilderAgreesWithTheRecordOfTheUpperCaseLine) {
    const ShortLine& c = GetParam();
    const ExchangeLayout layout = ExchangeLayout::Parse(c.words);
    const std::string named = std::string(c.record).empty() ? "" : c.call;
    RecordBuilder builder(layout);
    for (const auto& line : Variants(c.line)) {
        SCOPED_TRACE(line);
        const std::string upper = QsoLineText(line);
        EXPECT_EQ(QsoField(upper, layout.ReceivedCallField(), layout.MissingFields()), named);
        EXPECT_EQ(ReceivedCall(line, layout.ReceivedCallField(), layout.MissingFields()), named);
        builder.Load(line);
        EXPECT_EQ(builder.ReceivedCall(), named);
        // Whatever call the record is written with, the lacking columns are the same.
        const std::string record = FormatRecord(upper, c.call, false, layout);
        EXPECT_EQ(test::FormatRecordFromLog(builder, line, c.call, false), record);
        if (!named.empty()) {
            EXPECT_EQ(record, c.record);
        }
    }
}

void PrintTo(const ShortLine& c, std::ostream* out) { *out << c.words << ": " << c.line; }

INSTANTIATE_TEST_SUITE_P(Layouts, ShortLineTest, testing::ValuesIn(kShortLines));

}  // namespace
}  // namespace talmiro
