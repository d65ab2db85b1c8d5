// Exchange layouts: the words that name them, and check logs, orders and missing-log lists of
// contests whose exchange is not a report and a serial.

#include "engine/exchange_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/check_log_record.h"
#include "engine/generator.h"
#include "engine/missing_logs.h"
#include "engine/qso_field.h"
#include "engine/system_files.h"
#include "engine/tests/reading_model.h"
#include "engine/tests/test_support.h"

namespace talmiro {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// The expected numbers follow from where a QSO line puts its fields. Counted from zero after the
// QSO: tag, the frequency, mode, date, time and sender's call are fields 0 to 4 and the sent
// exchange starts at 5. The received call is therefore field 5 + count: 7 for "rst serial", 6 for
// a single field, 13 for eight.
TEST(ExchangeLayout, WordsNameTheRoles) {
    struct Case {
        const char* words;
        const char* read;  // the layout's own words
        int count;
        int serial;
        int receivedCall;
    } const cases[] = {
        {"rst serial", "rst serial", 2, 1, 7},
        {"serial -", "serial -", 2, 0, 7},
        {"  RST\tzone  state ", "rst - -", 3, -1, 8},  // any case, blanks and tabs, any plain word
        {"serial", "serial", 1, 0, 6},
        {"-", "-", 1, -1, 6},
        {"serial prec check section", "serial - - -", 4, 0, 9},
        {"rst Serial loc-4", "rst serial -", 3, 1, 8},
        {"- - - - - - - serial", "- - - - - - - serial", 8, 7, 13},  // the most fields
        {"rst rst", "rst rst", 2, -1, 7},                            // two reports are no fault
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        const ExchangeLayout layout = ExchangeLayout::Parse(c.words);
        // Words() gives a normal form, not the text that was parsed: rst and serial in lower case,
        // every other word as "-", one blank between them. "  RST\tzone  state " comes back as
        // "rst - -", so a word such as zone does not survive parsing.
        EXPECT_EQ(layout.Words(), c.read);
        EXPECT_EQ(layout.Count(), c.count);
        EXPECT_EQ(layout.SerialIndex(), c.serial);
        // SerialIndex() counts from zero within the exchange and is -1 without a serial. A serial
        // in first place has index 0, so the test for having one is >= 0, not > 0.
        EXPECT_EQ(layout.HasSerial(), c.serial >= 0);
        EXPECT_EQ(layout.ReceivedCallField(), c.receivedCall);
        // Four fields up to the time, two calls and the exchange twice, once for each station: 6 +
        // 2 * 3 = 12 for three fields. A transmitter field at the end of the line is not counted.
        EXPECT_EQ(layout.RecordFields(), 6 + 2 * c.count);
        // Parsing the normal form has to give an equal layout, so equality cannot depend on how
        // the words were first spelled.
        EXPECT_EQ(ExchangeLayout::Parse(layout.Words()), layout);
        EXPECT_EQ(layout.IsDefault(), std::string(c.read) == "rst serial");
    }
    EXPECT_TRUE(ExchangeLayout().IsDefault());
    EXPECT_EQ(ExchangeLayout().Words(), "rst serial");
}

TEST(ExchangeLayout, MalformedWordsAreRefusedWithTheReason) {
    struct Case {
        const char* words;
        const char* message;
    } const cases[] = {
        {"", "the exchange layout is empty: give the words of its fields, such as \"rst serial\""},
        {" \t ",
         "the exchange layout is empty: give the words of its fields, such as \"rst serial\""},
        {"rst,serial",
         "\"rst,serial\" is not a word of an exchange layout: its words are rst, serial, or - (or "
         "any other word of letters and digits) for a plain field, separated by blanks"},
        {"rst \"serial\"",
         "\"\"serial\"\" is not a word of an exchange layout: its words are rst, serial, or - (or "
         "any other word of letters and digits) for a plain field, separated by blanks"},
        {"serial - serial",
         "an exchange layout has one serial field at most; \"serial - serial\" has more"},
        {"- - - - - - - - -",
         "an exchange layout has at most 8 fields; \"- - - - - - - - -\" has 9"},
    };
    // The nine plain fields in the last case are one more than the longest layout taken in the
    // test above, so the two tests together fix the limit at exactly eight.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        try {
            // Parse has to throw here. If it returns, the next line records a failure and the loop
            // goes on with the next case; an exception of a type other than invalid_argument is
            // not caught and fails the test.
            ExchangeLayout::Parse(c.words);
            ADD_FAILURE() << "taken";
        } catch (const std::invalid_argument& e) {
            // The whole text is compared, so any change of wording has to be made in the table
            // too. The refused word is quoted just as it was given, which is why a word that
            // brings its own quotes shows them doubled.
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

// A contest of two logs, written in one layout. QX1AB sent no log and is named three times:
// at 1005 and 0950 in qx2cd.log, at 1000 in qx3ef.log, with the serials 10, 11 and 9 where the
// layout has one. QX7MM is named once; QX3EF is named too, but sent its log.
struct LayoutCase {
    // This becomes the last part of the test's name, so it must be unique in the table and hold
    // only letters, digits and underscores, as GoogleTest demands.
    const char* name;
    const char* words;
    Lines qx2cd;
    Lines qx3ef;
    // Whether the record keeps what follows the exchange in the source line. Only FourFields sets
    // it: its line ending in "### NIL" keeps that text, and its lines without an annotation give
    // records that end in one blank.
    bool wholeRecord;
    Lines byDate;                       // the records of QX1AB by date and time
    std::vector<std::size_t> bySerial;  // the same by serial sent, as places in byDate; empty: none
};

// Each expected record is the source line seen from the other side: QX1AB and its exchange move to
// the front. Only the serial that QX1AB sent loses its leading zeros, so 0009 becomes 9, while the
// zone 014 and the other station's 020 stay as logged. By date the serials of OneSerial run 11, 9,
// 10; ordered by serial, the places in byDate are 1, 2, 0.
const LayoutCase kLayouts[] = {
    {"OneSerial",
     "serial",
     {"QSO: 14000 CW 2024-05-01 1005 QX2CD 021 QX1AB 010",
      "QSO:  7000 CW 2024-05-01 0950 QX2CD 020 QX1AB 11",
      "QSO:  7000 CW 2024-05-01 0955 QX2CD 022 QX3EF 031"},
     {"QSO:  3500 CW 2024-05-01 1000 QX3EF 5 QX1AB 0009",
      "QSO:  3500 CW 2024-05-01 1001 QX3EF 6 QX7MM 001"},
     false,
     {"QSO:  7000 CW 2024-05-01 0950 QX1AB             11 QX2CD            020",
      "QSO:  3500 CW 2024-05-01 1000 QX1AB              9 QX3EF              5",
      "QSO: 14000 CW 2024-05-01 1005 QX1AB             10 QX2CD            021"},
     {1, 2, 0}},
    // CQ-WW: a report and the zone; no serial to order by.
    {"ReportAndZone",
     "rst zone",
     {"QSO: 14000 CW 2024-05-01 1005 QX2CD 599 05 QX1AB 599 14",
      "QSO:  7000 CW 2024-05-01 0950 QX2CD 599 05 QX1AB 589 14",
      "QSO:  7000 CW 2024-05-01 0955 QX2CD 599 05 QX3EF 599 5"},
     {"QSO:  3500 CW 2024-05-01 1000 QX3EF 579 5 QX1AB 599 014",
      "QSO:  3500 CW 2024-05-01 1001 QX3EF 599 5 QX7MM 599 33"},
     false,
     {"QSO:  7000 CW 2024-05-01 0950 QX1AB         589     14 QX2CD         599     05",
      "QSO:  3500 CW 2024-05-01 1000 QX1AB         599    014 QX3EF         579      5",
      "QSO: 14000 CW 2024-05-01 1005 QX1AB         599     14 QX2CD         599     05"},
     {}},
    // LZ-OPEN: the serial, then the last serial received; a transmitter field ends each line.
    {"SerialFirstWithTransmitter",
     "serial -",
     {"QSO: 14000 CW 2024-05-01 1005 QX2CD 021 004 QX1AB 010 007 0",
      "QSO:  7000 CW 2024-05-01 0950 QX2CD 020 003 QX1AB 011 000 1",
      "QSO:  7000 CW 2024-05-01 0955 QX2CD 022 021 QX3EF 031 022 1"},
     {"QSO:  3500 CW 2024-05-01 1000 QX3EF 005 002 QX1AB 009 006 0",
      "QSO:  3500 CW 2024-05-01 1001 QX3EF 006 005 QX7MM 001 000 0"},
     false,
     {"QSO:  7000 CW 2024-05-01 0950 QX1AB             11    000 QX2CD            020    003",
      "QSO:  3500 CW 2024-05-01 1000 QX1AB              9    006 QX3EF            005    002",
      "QSO: 14000 CW 2024-05-01 1005 QX1AB             10    007 QX2CD            021    004"},
     {1, 2, 0}},
    // The default, given as words, with a transmitter field that it never reads.
    {"ReportAndSerialWithTransmitter",
     "rst serial",
     {"QSO: 14000 CW 2024-05-01 1005 QX2CD 599 021 QX1AB 599 010 0",
      "QSO:  7000 CW 2024-05-01 0950 QX2CD 599 020 QX1AB 589 11 1",
      "QSO:  7000 CW 2024-05-01 0955 QX2CD 599 022 QX3EF 599 031 1"},
     {"QSO:  3500 CW 2024-05-01 1000 QX3EF 579 005 QX1AB 599 0009 0",
      "QSO:  3500 CW 2024-05-01 1001 QX3EF 599 006 QX7MM 599 001 0"},
     false,
     {"QSO:  7000 CW 2024-05-01 0950 QX1AB         589     11 QX2CD         599    020",
      "QSO:  3500 CW 2024-05-01 1000 QX1AB         599      9 QX3EF         579    005",
      "QSO: 14000 CW 2024-05-01 1005 QX1AB         599     10 QX2CD         599    021"},
     {1, 2, 0}},
    // CQ-WW-RTTY: report, zone and state or "DX", and a transmitter field.
    {"ThreeFieldsWithoutSerial",
     "rst - -",
     {"QSO: 14000 RY 2024-05-01 1005 QX2CD 599 05 MA QX1AB 599 14 DX 0",
      "QSO:  7000 RY 2024-05-01 0950 QX2CD 599 05 MA QX1AB 579 14 DX 1",
      "QSO:  7000 RY 2024-05-01 0955 QX2CD 599 05 MA QX3EF 599 14 DX 1"},
     {"QSO:  3500 RY 2024-05-01 1000 QX3EF 599 14 DX QX1AB 599 14 DX 0",
      "QSO:  3500 RY 2024-05-01 1001 QX3EF 599 14 DX QX7MM 599 3 DX 0"},
     false,
     {"QSO:  7000 RY 2024-05-01 0950 QX1AB         579     14     DX QX2CD         599     05     "
      "MA",
      "QSO:  3500 RY 2024-05-01 1000 QX1AB         599     14     DX QX3EF         599     14     "
      "DX",
      "QSO: 14000 RY 2024-05-01 1005 QX1AB         599     14     DX QX2CD         599     05     "
      "MA"},
     {}},
    // VHF: report, serial and locator; the serial second.
    {"SerialSecondOfThree",
     "rst serial locator",
     {"QSO: 14000 CW 2024-05-01 1005 QX2CD 59 021 JN58TD QX1AB 59 010 JO31",
      "QSO:  7000 CW 2024-05-01 0950 QX2CD 59 020 JN58TD QX1AB 57 011 JO31",
      "QSO:  7000 CW 2024-05-01 0955 QX2CD 59 022 JN58TD QX3EF 59 031 JN58TD"},
     {"QSO:  3500 CW 2024-05-01 1000 QX3EF 55 005 KN22 QX1AB 59 009 JO31LK",
      "QSO:  3500 CW 2024-05-01 1001 QX3EF 59 006 KN22 QX7MM 59 001 KN22"},
     false,
     {"QSO:  7000 CW 2024-05-01 0950 QX1AB         57      11   JO31 QX2CD         59     020 "
      "JN58TD",
      "QSO:  3500 CW 2024-05-01 1000 QX1AB         59       9 JO31LK QX3EF         55     005   "
      "KN22",
      "QSO: 14000 CW 2024-05-01 1005 QX1AB         59      10   JO31 QX2CD         59     021 "
      "JN58TD"},
     {1, 2, 0}},
    // Sweepstakes: serial, precedence, check and section. The records are longer than 90
    // columns, so the annotation follows one blank after the record.
    {"FourFields",
     "serial - - -",
     {"QSO: 14000 CW 2024-05-01 1005 QX2CD 21 A 72 CT QX1AB 10 Q 88 WWA",
      "QSO:  7000 CW 2024-05-01 0950 QX2CD 20 A 72 CT QX1AB 11 Q 88 WWA",
      "QSO:  7000 CW 2024-05-01 0955 QX2CD 22 A 72 CT QX3EF 31 A 72 CT"},
     {"QSO:  3500 CW 2024-05-01 1000 QX3EF 5 B 99 ENY QX1AB 9 Q 88 WWA ### NIL",
      "QSO:  3500 CW 2024-05-01 1001 QX3EF 6 B 99 ENY QX7MM 1 U 01 NH"},
     true,
     {"QSO:  7000 CW 2024-05-01 0950 QX1AB             11      Q     88    WWA QX2CD             "
      "20      A     72     CT ",
      "QSO:  3500 CW 2024-05-01 1000 QX1AB              9      Q     88    WWA QX3EF              "
      "5      B     99    ENY ### NIL",
      "QSO: 14000 CW 2024-05-01 1005 QX1AB             10      Q     88    WWA QX2CD             "
      "21      A     72     CT "},
     {1, 2, 0}},
};

// GoogleTest finds this function through the namespace of LayoutCase and uses it to show the
// parameter of a test. Without it, the parameter would be printed as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name << " (" << c.words << ")"; }

// GoogleTest builds a new fixture for each test and layout, so the directory and the sink start
// fresh each time. Within one test they are shared by all its runs, and each contest therefore
// needs a name of its own.
class LayoutTest : public testing::TestWithParam<LayoutCase> {
protected:
    // Writes the contest into a fresh directory under the test's own; returns its settings.
    RunSettings Contest(const std::string& name, RecordOrder order) {
        const std::string logs = dir / name;
        fs::create_directory(logs);
        const auto write = [&](const char* file, const Lines& lines) {
            std::string bytes;
            for (const auto& line : lines) bytes += line + "\r\n";
            test::WriteBytes(logs + kPathSeparator + file, bytes);
        };
        write("qx2cd.log", GetParam().qx2cd);
        write("qx3ef.log", GetParam().qx3ef);
        // The settings take the list of logs as it stands at this call, so both files must have
        // been written before it.
        RunSettings settings = test::SettingsFor(logs, order, GetParam().wholeRecord);
        settings.Exchange = ExchangeLayout::Parse(GetParam().words);
        return settings;
    }

    // Leaves out the first 11 lines and the last one, and returns the records between them. A
    // check log of 13 lines gives one record, one of 12 gives none.
    static Lines Records(const std::string& path) {
        const Lines lines = test::SplitCrLf(test::ReadBytes(path));
        // With fewer than 12 lines the start of the range would lie behind its end, which is
        // undefined. The empty list makes the caller's comparison fail instead.
        if (lines.size() < 12) return {};
        return Lines(lines.begin() + 11, lines.end() - 1);
    }

    test::TempDir dir;
    test::RecordingSink sink;
    test::FixedClock clock;
};

TEST_P(LayoutTest, RecordsInBothOrdersFromOneRunAndFromTheBatch) {
    const LayoutCase& c = GetParam();
    for (const RecordOrder order : {RecordOrder::ByDateTime, RecordOrder::BySerialSent}) {
        const bool bySerial = order == RecordOrder::BySerialSent;
        SCOPED_TRACE(bySerial ? "by serial sent" : "by date and time");
        const std::string name = bySerial ? "serial" : "date";
        // Each run writes into TALMIRO under its own source directory. With a shared one, the
        // batch would replace the qx1ab.cbr that it is compared with below.
        const RunSettings once = Contest(name + "-once", order);
        const RunSettings batch = Contest(name + "-batch", order);
        Generator single(sink, clock);
        Generator list(sink, clock);
        test::WriteBytes(dir / "calls.txt", "QX1AB\r\nQX7MM\r\n");
        // Layouts with an empty bySerial have nothing to order by, so all three ways of running
        // must refuse the order.
        if (bySerial && c.bySerial.empty()) {
            const std::string refused =
                NoSerialMessage(once.Exchange);  // names the layout's own words
            EXPECT_EQ(refused, "the exchange layout \"" + once.Exchange.Words() +
                                   "\" has no serial field, so the records can't be ordered by "
                                   "serial sent");
            EXPECT_THROW(single.GenerateLog("QX1AB", once), std::invalid_argument);
            EXPECT_THROW(list.RunCallListSingleScan(dir / "calls.txt", batch),
                         std::invalid_argument);
            EXPECT_THROW(list.RunCallList(dir / "calls.txt", batch), std::invalid_argument);
            // The refusal has to come before anything is written: not even the output directory
            // may have been made, by the single run or by either batch.
            EXPECT_FALSE(fs::exists(once.Sources.Directory + kPathSeparator + "TALMIRO"));
            EXPECT_FALSE(fs::exists(batch.Sources.Directory + kPathSeparator + "TALMIRO"));
            continue;
        }
        Lines expected = c.byDate;
        if (bySerial)
            for (std::size_t k = 0; k < expected.size(); ++k) expected[k] = c.byDate[c.bySerial[k]];

        const auto written = single.GenerateLog("QX1AB", once);
        // The result is empty when no check log was written, so the test must stop here before it
        // is dereferenced.
        ASSERT_TRUE(written);
        EXPECT_EQ(Records(written->Path), expected);
        list.RunCallListSingleScan(dir / "calls.txt", batch);
        const std::string batchOut =
            batch.Sources.Directory + kPathSeparator + "TALMIRO" + kPathSeparator;
        // The batch is compared with the single run byte for byte, so the header and the last
        // line, which Records leaves out, are covered too.
        EXPECT_EQ(test::ReadBytes(batchOut + "qx1ab.cbr"), test::ReadBytes(written->Path));
        EXPECT_EQ(Records(batchOut + "qx7mm.cbr").size(), 1u);
    }
}

// The rows of a missing-log list as "CALL logs lines".
Lines Rows(const std::vector<MissingLog>& missing) {
    Lines rows;
    for (const auto& m : missing)
        rows.push_back(m.Call + " " + std::to_string(m.Logs) + " " + std::to_string(m.QsoLines));
    return rows;
}

TEST_P(LayoutTest, TheMissingListReadsTheReceivedCallsThroughTheLayout) {
    const RunSettings settings = Contest("logs", RecordOrder::ByDateTime);
    // QX3EF is missing from the list although qx2cd.log names it, because its own log is among the
    // sources.
    const Lines expected = {"QX1AB 2 3", "QX7MM 1 1"};
    EXPECT_EQ(Rows(FindMissingLogs(settings.Sources, 1, settings.Exchange)), expected);
    // Read as "rst serial", a layout of other than two fields names exchange values as
    // stations.
    if (settings.Exchange.Count() != 2) {
        EXPECT_NE(Rows(FindMissingLogs(settings.Sources, 1)), expected);
    }
}

TEST_P(LayoutTest, EachRecordIsTheSameFromTheRawLineAndFromItsUpperCaseText) {
    const LayoutCase& c = GetParam();
    const ExchangeLayout layout = ExchangeLayout::Parse(c.words);
    // One builder serves every line of both logs, so anything kept from an earlier line would show
    // up as a difference in a later record.
    RecordBuilder builder(layout);
    for (const Lines* lines : {&c.qx2cd, &c.qx3ef}) {
        for (const auto& line : *lines) {
            SCOPED_TRACE(line);
            std::string lower;
            for (char ch : line)
                lower += ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
            std::replace(lower.begin(), lower.end(), ' ', '\t');  // tabs separate fields too
            // The line was put in lower case and given tabs first, so the expected record comes
            // from QsoLineText's upper-case text, while the builder below gets the raw line and
            // has to do that work itself.
            const std::string upper = QsoLineText(lower);
            const std::string call = QsoField(upper, layout.ReceivedCallField());
            const std::string record = FormatRecord(upper, call, c.wholeRecord, layout);
            EXPECT_EQ(test::FormatRecordFromLog(builder, lower, call, c.wholeRecord), record);
            builder.Load(lower);
            EXPECT_EQ(builder.ReceivedCall(), call);
            // MaxSize is an upper bound that the buffer must have before Write fills it. Write
            // returns the end of what it wrote, and the string is then cut to that length; without
            // the cut, spare zero bytes would spoil the comparison.
            std::string built(builder.MaxSize(call), '\0');
            built.resize(static_cast<std::size_t>(builder.Write(built.data(), call, c.wholeRecord) -
                                                  built.data()));
            EXPECT_EQ(built, record);
            // The default layout, given or not, writes what it always wrote.
            if (layout.IsDefault()) {
                EXPECT_EQ(record, FormatRecord(upper, call, c.wholeRecord));
            }
        }
    }
}

// Runs each of the three parameterised tests once for every layout in kLayouts, so a new entry
// there is covered by all of them without further code.
INSTANTIATE_TEST_SUITE_P(Contests, LayoutTest, testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace talmiro
