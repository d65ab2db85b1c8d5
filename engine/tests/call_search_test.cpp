#include "engine/call_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/qso_field.h"

namespace talmiro {
namespace {

using Lines = std::vector<std::string>;

Lines Candidates(std::string_view call, std::string_view text) {
    Lines lines;
    CallSearch(call).ForEachCandidateLine(text, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

TEST(CallSearch, FindsTheLinesThatMayNameTheCall) {
    const std::string text =
        "QSO: 1 CW D T QX2CD 599 1 qx1ab 599 2\r\n"       // any case
        "QSO: 1 CW D T QX2CD 599 1 QX3EF 599 2\r\n"       // not at all
        "QSO: 1 CW D T QX2CD 599 1 Q/QRPX1AB 599 2\n"     // halves joined once "/QRP" goes
        "QSO: 1 CW D T QX1AB 599 1 QX3EF 599 2\r"         // the call elsewhere in the line
        "QSO: 1 CW D T QX2CD 599 1 QX1AB";                // the last line, without a line end
    EXPECT_EQ(Candidates("QX1AB", text),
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
    const char* const pieces[] = {"QX", "qx", "1", "AB", "ab", "/", "\\", "_", "QRP", "qrp", "P",
                                  " ", " ", "\t", "\x01", "QSO:", "\r", "\n", "\r\n"};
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

}  // namespace
}  // namespace talmiro
