/*
 * Checks how FormatRecord lays out one source log line as a fixed-column check log record in which
 * the two stations change sides. Record takes a raw line through QsoLineText and QsoField into
 * FormatRecord, and ExpectColumns compares slices of the result. The example record is the
 * baseline, and the variants state just where they depart from it. A randomised test then holds
 * test::FormatRecordFromLog, given the raw line, to the output of FormatRecord on the upper-cased
 * text.
 */
#include "engine/check_log_record.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/qso_field.h"
#include "engine/tests/reading_model.h"

namespace talmiro {
namespace {

// QX2CD logged this contact with QX1AB, so the record puts QX1AB with 599 and 007 first and QX2CD
// with 599 and 012 after it. The /QRP is dropped, 007 comes out as 7, and 012 keeps its zero.
constexpr const char* kExample = "QSO: 14000 CW 2006-03-12 0815 QX2CD 599 012 QX1AB/QRP 599 007";

// Columns first to last (counted from 1) of a record.
std::string Columns(const std::string& record, std::size_t first, std::size_t last) {
    // Columns 5 to 10 become substr(4, 6). The test on first keeps substr from throwing when the
    // record ends before the slice; a last column beyond the end is clipped.
    return first <= record.size() ? record.substr(first - 1, last - first + 1) : std::string();
}

// Both column numbers are inclusive, so text needs last - first + 1 characters including its
// padding, 13 for a call in 31 to 43.
struct ColumnText {
    std::size_t first;
    std::size_t last;
    const char* text;
};

// Formats a line as the scan does: from its upper-cased text, with the matched received call.
std::string Record(const std::string& line, bool wholeRecord) {
    const std::string upper = QsoLineText(line);
    return FormatRecord(upper, QsoField(upper, kCallReceived), wholeRecord);
}

// The example record, column by column; the variants below start from it.
const std::vector<ColumnText> kExampleColumns = {
    {1, 4, "QSO:"}, {5, 10, " 14000"},         {11, 11, " "}, {12, 13, "CW"},
    {14, 14, " "},  {15, 24, "2006-03-12"},    {25, 25, " "}, {26, 29, "0815"},
    {30, 30, " "},  {31, 43, "QX1AB        "}, {44, 44, " "}, {45, 47, "599"},
    {48, 48, " "},  {49, 54, "     7"},        {55, 55, " "}, {56, 68, "QX2CD        "},
    {69, 69, " "},  {70, 72, "599"},           {73, 73, " "}, {74, 79, "   012"},
};

void ExpectColumns(const std::string& record, const std::vector<ColumnText>& columns) {
    for (const auto& c : columns) {
        SCOPED_TRACE(testing::Message() << "columns " << c.first << "-" << c.last);
        EXPECT_EQ(Columns(record, c.first, c.last), c.text);
    }
}

TEST(FormatRecord, ExampleLineGivesTheFixedColumns) {
    const std::string record = Record(kExample, false);
    EXPECT_EQ(record.size(), 79u);
    ExpectColumns(record, kExampleColumns);
    EXPECT_EQ(record,
              "QSO: 14000 CW 2006-03-12 0815 QX1AB         599      7 QX2CD         599    012");
}

TEST(FormatRecord, WholeRecordAddsTheAnnotationFromColumn92) {
    const std::string record = Record(std::string(kExample) + " ### nil", true);
    ExpectColumns(record, kExampleColumns);
    EXPECT_EQ(Columns(record, 80, 91), std::string(12, ' '));
    EXPECT_EQ(Columns(record, 92, 200), "### NIL");
    // Blanks run to column 91 and the seven characters of ### NIL follow, 91 + 7 = 98.
    EXPECT_EQ(record.size(), 98u);

    // Without a hash marker the record is padded to 90 and ends in one more blank.
    const std::string plain = Record(kExample, true);
    EXPECT_EQ(plain.size(), 91u);
    EXPECT_EQ(plain.substr(79), std::string(12, ' '));
}

struct Variant {
    const char* name;
    std::string line;
    bool wholeRecord;
    // A wider or narrower column moves the end: two serials of seven characters give 79 + 2 = 81,
    // and an annotation cut to ten gives 91 + 10 = 101.
    std::size_t length;
    std::vector<ColumnText> changed;  // the columns that differ from the example
};

TEST(FormatRecord, Variants) {
    // The last field present stands in for missing ones. For the line QSO: 14000, mode, date and
    // time each become 14000, five characters instead of 2, 10 and 4, so the length is 79 + 3 - 5
    // + 1 = 78. Leading zeros go before a serial's width counts, so 0007654321 takes seven
    // columns.
    const Variant variants[] = {
        {"line ends after the received call: its last field fills the missing ones",
         "QSO: 14000 CW 2006-03-12 0815 QX2CD 599 012 QX1AB",
         false,
         79,
         {{45, 47, "QX1"}, {49, 54, " QX1AB"}}},
        {"a report written /QRP is empty, so later columns move one left",
         "QSO: 14000 CW 2006-03-12 0815 QX2CD 599 012 QX1AB/QRP /QRP 007",
         false,
         78,
         {{44, 47, "    "}, {48, 53, "     7"}, {54, 54, " "}, {55, 67, "QX2CD        "}}},
        {"zeros only: the sent serial is blank, the received one stays",
         "QSO: 14000 CW 2006-03-12 0815 QX2CD 599 000 QX1AB 599 000",
         false,
         79,
         {{49, 54, "      "}, {74, 79, "   000"}}},
        {"a serial of seven characters stays whole",
         "QSO: 14000 CW 2006-03-12 0815 QX2CD 599 1234567 QX1AB 599 0007654321",
         false,
         81,
         {{49, 55, "7654321"}, {57, 69, "QX2CD        "}, {75, 81, "1234567"}}},
        {"a long frequency keeps its last six characters",
         "QSO: 1296000 CW 2006-03-12 0815 QX2CD 599 012 QX1AB 599 007",
         false,
         79,
         {{5, 10, "296000"}}},
        {"the frequency keeps a slash that the other columns lose",
         "QSO: 14/00 CW 2006/03/12 0815 QX2CD/P 599 012 QX1AB 599 007",
         false,
         79,
         {{5, 10, " 14/00"}, {15, 24, "2006_03_12"}, {56, 68, "QX2CD/P      "}}},
        {"the other call gets its slash back, a power suffix goes",
         "QSO: 14000 CW 2006-03-12 0815 QX2CD\\QRP 599 012 QX1AB 599 007",
         false,
         79,
         {{56, 68, "QX2CD        "}}},
        {"an underscore in the other call turns into a slash",
         "QSO: 14000 CW 2006-03-12 0815 QX2CD_P 599 012 QX1AB 599 007",
         false,
         79,
         {{56, 68, "QX2CD/P      "}}},
        {"long calls are cut to thirteen",
         "QSO: 14000 CW 2006-03-12 0815 QX2CDEFGHIJKLMNOP 599 012 QX1ABCDEFGHIJKLMN 599 007",
         false,
         79,
         {{31, 43, "QX1ABCDEFGHIJ"}, {56, 68, "QX2CDEFGHIJKL"}}},
        {"reports are cut to three",
         "QSO: 14000 CW 2006-03-12 0815 QX2CD 59913 012 QX1AB 5 007",
         false,
         79,
         {{45, 47, "5  "}, {70, 72, "599"}}},
        {"a line of the tag and the frequency only has no frequency",
         "QSO: 14000",
         false,
         78,
         {{5, 10, "      "}, {11, 12, " 1"}}},
        {"hashes without a blank: the annotation starts at the first hash marker",
         std::string(kExample) + " ###NIL-QX9ZZ-XYZ",
         true,
         101,
         {{92, 101, "###NIL-QX9"}}},
        {"the annotation starts at the first hash marker followed by a blank",
         std::string(kExample) + " ###X ### BUSTED-CALL",
         true,
         101,
         {{92, 101, "### BUSTED"}}},
    };
    for (const auto& v : variants) {
        SCOPED_TRACE(v.name);
        const std::string record = Record(v.line, v.wholeRecord);
        EXPECT_EQ(record.size(), v.length) << record;
        // Columns absent from changed are not compared, so a variant has to list each one it means
        // to pin down.
        ExpectColumns(record, v.changed);
        EXPECT_EQ(Columns(record, 1, 4), "QSO:");
    }
}

TEST(FormatRecord, WidthsOfModeDateAndTimeShiftLaterColumns) {
    // RTTY is two characters wider than CW, while 2006-3-12 and 815 are one shorter each, so the
    // shifts cancel out and QX1AB is back at column 31.
    const std::string record =
        Record("QSO: 14000 RTTY 2006-3-12 815 QX2CD 599 012 QX1AB 599 007", false);
    EXPECT_EQ(record,
              "QSO: 14000 RTTY 2006-3-12 815 QX1AB         599      7 QX2CD         599    012");
}

TEST(FormatRecord, FromALogLineAsFromItsUpperCaseText) {
    // A fixed seed and plain modulo, with no library distribution, give the same lines on each
    // run.
    std::mt19937 random(1234);
    // Pieces are joined without separators, so fields run together unless a blank or tab is drawn.
    const char* const pieces[] = {" ",    "\t",    "  ",  "qso:", "14000",     "cw",  "2006/03/12",
                                  "0815", "qx2cd", "599", "012",  "qx1ab/qrp", "007", "###",
                                  "### ", "###\t", "nil", "\x01", "\xE4"};
    // One builder serves all rounds, so anything it carried over from an earlier line would show
    // as a difference.
    RecordBuilder builder;
    for (int round = 0; round < 5000; ++round) {
        std::string raw = random() % 2 ? "QSO:" : "qso:";
        const int count = static_cast<int>(random() % 24);
        for (int i = 0; i < count; ++i) raw += pieces[random() % std::size(pieces)];
        const std::string line = QsoLineText(raw);
        SCOPED_TRACE(testing::Message() << '"' << raw << '"');
        // ASSERT ends the test at the first difference, with the raw line in the trace. QX1AB is
        // passed whether or not the line contains it.
        for (bool whole : {false, true})
            ASSERT_EQ(test::FormatRecordFromLog(builder, raw, "QX1AB", whole),
                      FormatRecord(line, "QX1AB", whole));
    }
}

}  // namespace
}  // namespace talmiro
