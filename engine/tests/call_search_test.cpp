#include "engine/call_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/qso_field.h"
#include "engine/text.h"

namespace talmiro {
namespace {

using Lines = std::vector<std::string>;

Lines Candidates(std::string_view call, std::string_view text) {
    Lines lines;
    CallSearch(call).ForEachCandidateLine(text,
                                          [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

TEST(CallSearch, FindsTheLinesThatMayNameTheCall) {
    const std::string text =
        "QSO: 1 CW D T QX2CD 599 1 qx1ab 599 2\r\n"    // any case
        "QSO: 1 CW D T QX2CD 599 1 QX3EF 599 2\r\n"    // not at all
        "QSO: 1 CW D T QX2CD 599 1 Q/QRPX1AB 599 2\n"  // halves joined once "/QRP" goes
        "QSO: 1 CW D T QX1AB 599 1 QX3EF 599 2\r"      // the call elsewhere in the line
        "QSO: 1 CW D T QX2CD 599 1 QX1AB";             // the last line, without a line end
    EXPECT_EQ(
        Candidates("QX1AB", text),
        (Lines{"QSO: 1 CW D T QX2CD 599 1 qx1ab 599 2", "QSO: 1 CW D T QX2CD 599 1 Q/QRPX1AB 599 2",
               "QSO: 1 CW D T QX1AB 599 1 QX3EF 599 2", "QSO: 1 CW D T QX2CD 599 1 QX1AB"}));
    // "_" in the call stands for "/" and "\" in the log; a line with two hits is seen once.
    EXPECT_EQ(Candidates("QX1AB_P", "A QX1AB/P QX1AB\\P\nB QX1AB_P\nC QX1ABP\nD QX1AB/QRP/P\n"),
              (Lines{"A QX1AB/P QX1AB\\P", "B QX1AB_P", "D QX1AB/QRP/P"}));
    EXPECT_EQ(Candidates("QX1AB", ""), Lines{});
    EXPECT_EQ(Candidates("", "QSO: 1\n"), Lines{});
    // A call that holds a line end names no line; it once made the search offer the line
    // before each line end again and again, without end.
    EXPECT_EQ(Candidates("\nQX1AB", "A\nQX1AB\n"), Lines{});
    EXPECT_EQ(Candidates("\r", "A\r\nB\r"), Lines{});
    EXPECT_EQ(Candidates("QX1AB\r", "QX1AB\r\n"), Lines{});
    EXPECT_EQ(Candidates("__", "a/\\b\n__\nx\n"), (Lines{"a/\\b", "__"}));
}

// Lines made of the pieces a call and its normalisation are made of, to catch any line that
// names the call but is never offered.
TEST(CallSearch, NeverMissesALineThatNamesTheCall) {
    std::mt19937 random(7);
    const char* const pieces[] = {"QX", "qx", "1", "AB", "ab",   "/",    "\\", "_",  "QRP", "qrp",
                                  "P",  " ",  " ", "\t", "\x01", "QSO:", "\r", "\n", "\r\n"};
    const char* const calls[] = {"QX1AB", "QX1AB_P", "AB", "QX", "P", "QX_QRP", "_", "1AB_P_QX"};
    int named = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int count = static_cast<int>(random() % 80);
        for (int i = 0; i < count; ++i) text += pieces[random() % std::size(pieces)];
        for (const char* call : calls) {
            Lines offered = Candidates(call, text);
            // Every line of the text, cut as the reader cuts it.
            std::size_t start = 0;
            while (start <= text.size()) {
                auto stop = text.find_first_of("\r\n", start);
                if (stop == std::string::npos) stop = text.size();
                const std::string line = text.substr(start, stop - start);
                if (IsQsoLine(line) && ReceivedCall(line) == call) {
                    ++named;
                    ASSERT_NE(std::find(offered.begin(), offered.end(), line), offered.end())
                        << "call " << call << " missed in \"" << line << '"';
                }
                start = stop + 1;
            }
        }
    }
    EXPECT_GT(named, 100);  // the pieces do make lines that name the calls
}

// QSO lines whose received call is the call by the rule the scan applies, each checked against
// that rule first; every one must be offered, wherever it falls in a 16- or 32-byte step.
TEST(CallSearch, OffersEveryLineWhoseReceivedCallIsTheCall) {
    struct Case {
        const char* call;
        const char* line;
        int field;  // where the exchange layout puts the received call
    };
    const Case cases[] = {
        {"QX1AB", "QSO: 7000 CW 2024-01-01 0000 QX2CD 599 1 QX1AB 599 2", kCallReceived},
        {"QX1AB", "qso: 7000 cw 2024-01-01 0000 qx2cd 599 1 qX1aB 599 2", kCallReceived},
        {"QX1AB", "QSO:\t7000\tCW\t2024-01-01\t0000\tQX2CD\t599\t1\tQX1AB\t599\t2", kCallReceived},
        {"QX1AB", "QSO: 7000 CW 2024-01-01 0000 QX2CD 599 1 \t QX1AB\t \t599 2", kCallReceived},
        // The first power suffix goes, joining the halves on either side of it.
        {"QX1AB", "QSO: 7000 CW 2024-01-01 0000 QX2CD 599 1 QX/QRP1AB 599 2", kCallReceived},
        {"QX1AB", "QSO: 7000 CW 2024-01-01 0000 QX2CD 599 1 Qx\\qRp1ab 599 2", kCallReceived},
        {"QX1AB", "QSO: 7000 CW 2024-01-01 0000 QX2CD 599 1 /QRPQX1AB 599 2", kCallReceived},
        {"QX1AB", "QSO: 7000 CW 2024-01-01 0000 QX2CD 599 1 QX1AB_qrp 599 2", kCallReceived},
        {"QX1AB_P", "QSO: 7000 CW 2024-01-01 0000 QX2CD 599 1 QX1AB/QRP/P 599 2", kCallReceived},
        {"QX1AB_QRP", "QSO: 7000 CW 2024-01-01 0000 QX2CD 599 1 QX1AB/QRP\\QRP 599 2",
         kCallReceived},
        // "_" in the call stands for each of "/", "\" and "_" in the log.
        {"QX1AB_P", "QSO: 7000 CW 2024-01-01 0000 QX2CD 599 1 qx1ab\\p 599 2", kCallReceived},
        {"QX1AB_P", "QSO: 7000 CW 2024-01-01 0000 QX2CD 599 1 QX1AB/p 599 2", kCallReceived},
        {"_QX1AB_", "QSO: 7000 CW 2024-01-01 0000 QX2CD 599 1 \\QX1AB/ 599 2", kCallReceived},
        {"__", "QSO: 7000 CW 2024-01-01 0000 QX2CD 599 1 /\\ 599 2", kCallReceived},
        // Other exchange layouts, and a short line whose last field stands for the rest.
        {"QX1AB", "QSO: 7000 CW 2024-01-01 0000 QX2CD 599 1 14 qx1ab 599 2 14", 8},
        {"QX1AB", "QSO: 7000 CW 2024-01-01 0000 QX2CD 599 QX1AB 599 2", 6},
        {"QX1AB", "QSO: 7000 CW QX/qrp1AB", kCallReceived},
        // A call longer than a 32-byte step, whose outermost bytes fall in different steps.
        {"QX1ABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789",
         "QSO: 1 CW D T QX2CD 599 1 qx1abcdefghijklmnopqrstuvwxyz/0123456789 599 2", kCallReceived},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_EQ(ReceivedCall(c.line, c.field), c.call);
        for (int before = 0; before < 40; ++before) {
            // A line of its own in front moves the line through every place of a step; the
            // line is tried with a line end after it and as the last of the text.
            const std::string front = std::string(static_cast<std::size_t>(before), '.') + "\n";
            for (const char* after :
                 {"\r\nQSO: 7000 CW 2024-01-01 0000 QX2CD 599 1 QX9ZZ 599 2", ""}) {
                const Lines offered = Candidates(c.call, front + c.line + after);
                ASSERT_NE(std::find(offered.begin(), offered.end(), c.line), offered.end())
                    << "with " << before << " bytes in front";
            }
        }
    }
}

// What the search offers, against a plain reading of its filter: exactly the lines that hold the
// call or "QRP", a letter in either case and "_" as "/", "\" or "_". Random texts of every
// length end the 16- and 32-byte steps at every place; their bytes include bytes one case bit
// apart that are not letters ("@" and "`", "[" and "{", "^" and "~"), which must not be taken
// for one another.
TEST(CallSearch, OffersTheLinesThatHoldTheCallOrQrp) {
    const auto holds = [](std::string_view line, std::string_view pattern) {
        const auto fits = [](char text, char wanted) {
            if (wanted == '_') return text == '_' || text == '/' || text == '\\';
            return UpperChar(text) == wanted;
        };
        return std::search(line.begin(), line.end(), pattern.begin(), pattern.end(), fits) !=
               line.end();
    };
    const std::string bytes = "QqXx1AaBbRrPp@`[{^~/\\_ \t\x01\xC1\xE1\r\n";
    const std::string longer = "QX1AB_QX1AB_QX1AB_QX1AB_QX1AB_QX1AB";  // than a 32-byte step
    const std::string_view calls[] = {"QX1AB", "QX1AB_P", "@X",  "X[", "^",   "_",
                                      "__A",   "A__",     "QRP", "Q",  longer};
    std::mt19937 random(11);
    int offeredLines = 0;
    for (int round = 0; round < 2000; ++round) {
        std::string text(random() % 300, ' ');
        for (char& c : text) c = bytes[random() % bytes.size()];
        for (const std::string_view call : calls) {
            Lines expected;
            std::size_t start = 0;
            for (;;) {
                const std::size_t stop = std::min(text.find_first_of("\r\n", start), text.size());
                const std::string line = text.substr(start, stop - start);
                if (holds(line, call) || holds(line, "QRP")) expected.push_back(line);
                if (stop == text.size()) break;
                start = stop + 1;
            }
            offeredLines += static_cast<int>(expected.size());
            ASSERT_EQ(Candidates(call, text), expected)
                << "call " << call << " in \"" << text << '"';
        }
    }
    EXPECT_GT(offeredLines, 1000);  // the random texts do hold the calls
}

}  // namespace
}  // namespace talmiro
