#include "engine/qso_line_cut.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/check_log_record.h"
#include "engine/exchange_layout.h"
#include "engine/qso_field.h"
#include "engine/tests/reading_model.h"
#include "engine/tests/test_support.h"

namespace talmiro {
namespace {

// Lines without control characters, from empty to past the longest line the cut takes, with
// fields that cross the 16-byte steps and 64-bit words of the cut, power suffixes written
// every way, slashes in the frequency and annotations.
std::string RandomLine(std::mt19937& random) {
    static const std::string pieces[] = {" ",
                                         "  ",
                                         "\t",
                                         " \t ",
                                         "/",
                                         "\\",
                                         "_",
                                         "QRP",
                                         "/qrp",
                                         "\\QRP",
                                         "_QRP",
                                         "qx1ab",
                                         "QX2CD/P",
                                         "599",
                                         "0007",
                                         "000",
                                         "14000",
                                         "7/14",
                                         "cw",
                                         "2006-03-12",
                                         "0815",
                                         "\xE4",
                                         "###",
                                         " ### ",
                                         "####x",
                                         "QSO:",
                                         std::string(13, 'k'),
                                         std::string(40, 'z'),
                                         std::string(70, 'y')};
    std::string line = random() % 2 ? "QSO:" : "qso:";
    const int count = static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) line += pieces[random() % std::size(pieces)];
    return line;
}

// Every test of the cut runs in each width of steps that this processor has; both widths must
// cut every line the same.

std::string StepName(const testing::TestParamInfo<StepWidth>& info) {
    return test::StepWidthName(info.param);
}

class QsoLineCutTest : public testing::TestWithParam<StepWidth> {};

INSTANTIATE_TEST_SUITE_P(EveryStepWidth, QsoLineCutTest, testing::ValuesIn(test::StepWidths()),
                         StepName);

TEST_P(QsoLineCutTest, TakesShortLinesWithoutControlCharacters) {
    struct Case {
        std::string line;
        bool taken;
    } const cases[] = {
        {"", true},
        {"QSO:", true},
        {"QSO: 14000\tCW", true},                  // a tab is a blank
        {"QSO: 14000 CW\x01", false},              // trimming reads control characters as blanks
        {std::string("QSO: 1\0 2", 9), false},     // so is a NUL
        {"QSO: " + std::string(251, 'x'), true},   // 256 bytes
        {"QSO: " + std::string(252, 'x'), false},  // 257 bytes: the byte-by-byte walk
        {"QSO: \x7F\x80\xFF", true},               // bytes above 127 are text
    };
    QsoLineCut cut(MissingField::RepeatLast, GetParam());
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line.size() << " bytes");
        EXPECT_EQ(cut.Cut(c.line), c.taken);
    }
    EXPECT_TRUE(cut.Cut(std::string_view()));  // a view of nothing at all: no bytes to copy
    EXPECT_EQ(cut.Fields(), 0);
}

TEST_P(QsoLineCutTest, CutsAsQsoFieldAndBuildsRecordsAsFormatRecord) {
    std::mt19937 random(77);
    QsoLineCut cut(MissingField::RepeatLast, GetParam());
    RecordBuilder builder(ExchangeLayout(), GetParam());
    int taken = 0;
    for (int round = 0; round < 20000; ++round) {
        const std::string raw = RandomLine(random);
        SCOPED_TRACE(testing::Message() << '"' << raw << '"');
        const std::string line = QsoLineText(raw);
        const auto call = cut.FindReceivedCall(raw);
        const bool found = call.has_value();
        if (found) {
            ASSERT_EQ(*call, QsoField(line, kCallReceived));
        }
        if (cut.Cut(raw)) {
            ASSERT_TRUE(found);
            ++taken;
            ASSERT_EQ(cut.Text(), line);
            for (int n = 0; n < static_cast<int>(kFieldCount); ++n)
                ASSERT_EQ(cut.Field(n), QsoField(line, n));
        } else {
            ASSERT_FALSE(found);
            ASSERT_GT(raw.size(), QsoLineCut::kMaxLength);
        }
        // Cut or walked, the builder gives what the plain functions give.
        builder.Load(raw);
        ASSERT_EQ(builder.ReceivedCall(), QsoField(line, kCallReceived));
        for (const char* call : {"QX1AB", "QX1ABCDEFGHIJKLMN", ""}) {
            for (bool whole : {false, true}) {
                std::string built(builder.MaxSize(call), '\0');
                built.resize(static_cast<std::size_t>(builder.Write(built.data(), call, whole) -
                                                      built.data()));
                ASSERT_EQ(built, FormatRecord(line, call, whole));
            }
        }
    }
    EXPECT_GT(taken, 10000);  // most lines went the fast way
}

TEST_P(QsoLineCutTest, CutsAsManyFieldsAsALayoutNeedsAndBuildsItsRecords) {
    // Lines of up to 30 fields, so that every layout meets short lines as well as long ones.
    const char* const pieces[] = {"599",   "0007",   "14", "DX",  "qx2cd/qrp",
                                  "QX1AB", "jn58td", "a",  "_QRP"};
    const char* const layouts[] = {"serial",       "-",
                                   "rst -",        "serial -",
                                   "rst - -",      "rst serial -",
                                   "serial - - -", "- - - - - - - serial"};
    std::mt19937 random(2024);
    QsoLineCut cut(MissingField::RepeatLast, GetParam());
    QsoLineCut emptyCut(MissingField::Empty, GetParam());
    for (int round = 0; round < 4000; ++round) {
        std::string raw = "QSO: 14000 cw 2024-05-01 1000";
        const int count = static_cast<int>(random() % 30);
        for (int i = 0; i < count; ++i)
            raw += std::string(random() % 3 ? " " : " \t ") + pieces[random() % std::size(pieces)];
        if (random() % 4 == 0) raw += " ### nil";
        SCOPED_TRACE(testing::Message() << '"' << raw << '"');
        const std::string line = QsoLineText(raw);
        for (const char* words : layouts) {
            SCOPED_TRACE(words);
            const ExchangeLayout layout = ExchangeLayout::Parse(words);
            const int callField = layout.ReceivedCallField();
            const MissingField lacking = layout.MissingFields();
            ASSERT_EQ(ReceivedCall(raw, callField), QsoField(line, callField));
            const auto repeated = cut.FindReceivedCall(raw, callField);
            ASSERT_TRUE(repeated.has_value());
            ASSERT_EQ(*repeated, QsoField(line, callField));
            ASSERT_TRUE(cut.Cut(raw, layout.RecordFields()));
            for (int n = 0; n < layout.RecordFields(); ++n)
                ASSERT_EQ(cut.Field(n), QsoField(line, n)) << n;
            // The layout's own reading, where a lacking field is empty.
            const std::string call = QsoField(line, callField, lacking);
            ASSERT_EQ(ReceivedCall(raw, callField, lacking), call);
            QsoLineCut& layoutCut = lacking == MissingField::Empty ? emptyCut : cut;
            const auto found = layoutCut.FindReceivedCall(raw, callField);
            ASSERT_TRUE(found.has_value());
            ASSERT_EQ(*found, call);
            ASSERT_TRUE(layoutCut.Cut(raw, layout.RecordFields()));
            for (int n = 0; n < layout.RecordFields(); ++n)
                ASSERT_EQ(layoutCut.LayoutField(n), QsoField(line, n, lacking)) << n;
            RecordBuilder builder(layout, GetParam());
            builder.Load(raw);
            ASSERT_EQ(builder.ReceivedCall(), call);
            for (bool whole : {false, true}) {
                std::string built(builder.MaxSize(call), '\0');
                char* const end = builder.Write(built.data(), call, whole);
                built.resize(static_cast<std::size_t>(end - built.data()));
                ASSERT_EQ(built, FormatRecord(line, call, whole, layout));
                ASSERT_EQ(test::FormatRecordFromLog(builder, raw, call, whole), built);
            }
        }
    }
}

// Bytes that each give the cut a bit of their own, put at every place of a line up to the
// longest, the line ending right after the byte, a byte later, at the end of its 16- or 32-byte
// step, a step later or at the longest line. A wide step that loses its upper lanes (bytes 16
// to 31), takes the bytes of a last, shorter step wrongly or reads past the line's end shows
// here, where lines of real logs might hide it.
TEST_P(QsoLineCutTest, TellsEveryByteAtEveryPlaceOfAStep) {
    const std::string marks[] = {
        " ",   // a blank ends a field
        "\t",  // and so does a tab
        "/",   // "/" and "\" read as "_" in a field
        "\\",
        "_qrp",  // a power suffix, dropped only where the underscore's bit is found
        "#",     // the line may carry an annotation
        "q",     // upper case
        "`{@[",  // the bytes beside the letters keep their case
        "\x01",  // a control character: the line is left to the walk
        "\xE4",  // a byte above 127 is text
    };
    QsoLineCut cut(MissingField::RepeatLast, GetParam());
    for (const std::string& mark : marks) {
        for (std::size_t at = 4; at + mark.size() <= QsoLineCut::kMaxLength; ++at) {
            const std::string head = "QSO:" + std::string(at - 4, 'k') + mark;
            const std::size_t h = head.size();
            for (const std::size_t after :
                 {std::size_t{0}, std::size_t{1}, (16 - h % 16) % 16, (32 - h % 32) % 32,
                  std::size_t{33}, QsoLineCut::kMaxLength - h}) {
                if (h + after > QsoLineCut::kMaxLength) continue;
                const std::string raw = head + std::string(after, 'm');
                SCOPED_TRACE(testing::Message() << "mark " << static_cast<int>(mark[0]) << " at "
                                                << at << ", line of " << raw.size() << " bytes");
                const std::string line = QsoLineText(raw);
                const bool taken = mark != "\x01";
                ASSERT_EQ(cut.Cut(raw, QsoLineCut::kMaxFields), taken);
                if (taken) {
                    ASSERT_EQ(cut.Text(), line);
                    ASSERT_EQ(cut.HasHashMark(), mark == "#");
                    ASSERT_EQ(cut.Fields(), QsoFieldCount(raw));
                    for (int n = 0; n < QsoLineCut::kMaxFields; ++n)
                        ASSERT_EQ(cut.Field(n), QsoField(line, n)) << n;
                }
                for (const int callField : {0, 1}) {
                    const auto call = cut.FindReceivedCall(raw, callField);
                    ASSERT_EQ(call.has_value(), taken);
                    if (taken) {
                        ASSERT_EQ(*call, QsoField(line, callField));
                    }
                }
            }
        }
    }
}

// The received call is copied from its line in whole 16-byte chunks where the line holds
// them and byte by byte where it ends sooner: calls of every length up to three chunks, at
// places off the chunks, with a power suffix at every place of the call or none, ending where
// the line ends or a few bytes before, or a chunk or so. The line lies in memory of its own
// size, so that a copy that reads past its end shows under the address sanitizer.
TEST_P(QsoLineCutTest, CopiesTheReceivedCallUpToTheLinesEnd) {
    QsoLineCut cut(MissingField::RepeatLast, GetParam());
    for (const std::string before : {"QSO: 1", "QSO: 14000", "QSO:\t1400000"}) {
        for (std::size_t length = 1; length <= 48; ++length) {
            // "a", "Z", "9" and "\\" in turn: a lower-case letter, an upper-case one, a digit and
            // a byte that reads as "_".
            std::string base;
            for (std::size_t i = 0; i < length; ++i) base += "aZ9\\"[i % 4];
            for (std::size_t suffix = 0; suffix <= length; ++suffix) {
                std::string call = base;
                if (suffix < length) call.insert(suffix, "/qrp");
                for (const std::size_t after : {0, 1, 4, 15, 16, 17, 40}) {
                    const std::string raw =
                        before + " " + call + (after == 0 ? "" : " " + std::string(after - 1, 'm'));
                    const std::vector<char> held(raw.begin(), raw.end());
                    const auto found =
                        cut.FindReceivedCall(std::string_view(held.data(), held.size()), 1);
                    ASSERT_TRUE(found.has_value()) << raw;
                    ASSERT_EQ(*found, QsoField(QsoLineText(raw), 1)) << raw;
                }
            }
        }
    }
}

TEST(QsoFieldCount, CountsTheFieldsAsTheWalkFindsThem) {
    struct Case {
        const char* line;
        int count;
    } const cases[] = {
        {"", 0},
        {"QSO:", 0},
        {"QSO:   \t ", 0},
        {"QSO: 14000", 1},
        {"QSO:14000 CW", 2},                        // the tag needs no blank after it
        {"qso: 14000\tCW  2024-05-01\t 1000 ", 4},  // tabs and runs of blanks separate
        {"QSO: 14000 CW 2024-05-01 1000 QX2CD 599 012 QX1AB 599 007", 10},
        {"QSO: 1 \x01 2", 2},  // a control character beside a blank is trimmed away
        {"QSO: 1\x012", 1},    // and inside a field stays part of it
    };
    for (const auto& c : cases) EXPECT_EQ(QsoFieldCount(c.line), c.count) << '"' << c.line << '"';
}

}  // namespace
}  // namespace talmiro
