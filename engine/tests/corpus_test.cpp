// Check logs rebuilt from real contest logs, compared with what a plain reading of the same
// files finds.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/generator.h"
#include "engine/source_files.h"
#include "engine/system_files.h"
#include "engine/tests/test_support.h"

namespace talmiro {
namespace {

namespace fs = std::filesystem;

// (time, other station) of every QSO line in the logs of directory that names call, read
// with nothing but whitespace splitting: the QSOs the check log must hold.
std::vector<std::string> NamingLines(const std::string& directory, const std::string& call) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(directory)) {
        // Subdirectories are passed over, and the iterator does not descend into them.
        if (!entry.is_regular_file()) continue;
        std::string text = test::ReadBytes(entry.path().string());
        // CRLF, LF and a lone CR all end a line this way; the empty lines that CRLF leaves behind
        // fall to the length test below.
        std::replace(text.begin(), text.end(), '\r', '\n');
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.size() < 4 ||
                (line.compare(0, 4, "QSO:") != 0 && line.compare(0, 4, "qso:") != 0))
                continue;
            // Words are counted from 0 after the tag: 3 is the time, 4 the logging station, 7 the
            // received call. QSO: 14000 CW 2006-03-12 0815 QX2CD 599 012 QX1AB 599 007 gives 0815
            // QX2CD for the call QX1AB.
            std::istringstream words(line.substr(4));
            std::vector<std::string> w;
            for (std::string word; words >> word;) {
                // toupper is undefined for negative values other than EOF, so bytes above 127 go
                // through unsigned char.
                std::transform(word.begin(), word.end(), word.begin(),
                               [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
                w.push_back(word);
            }
            if (w.size() >= 8 && w[7] == call) found.push_back(w[3] + " " + w[4]);
        }
    }
    // Directory entries come in no specified order, so the list is sorted to be comparable. Equal
    // entries stay: a QSO line found twice must appear twice.
    std::sort(found.begin(), found.end());
    return found;
}

class CorpusTest : public testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(CorpusTest, CheckLogHoldsEveryQsoLineThatNamesTheCall) {
    const std::string corpus = test::CorpusDir();
    ASSERT_FALSE(corpus.empty()) << "the real contests of testdata/contests are missing";
    const auto [contest, call] = GetParam();
    test::TempDir dir;
    const std::string logs = dir / "logs";
    // The run works on a copy because it writes its output below the logs' directory.
    test::CopyTree(corpus + kPathSeparator + contest, logs);
    const auto expected = NamingLines(logs, call);
    // With no expected QSO the comparison would prove nothing.
    ASSERT_FALSE(expected.empty());

    test::RecordingSink sink;
    test::FixedClock clock;
    Generator generator(sink, clock);
    ASSERT_TRUE(generator.GenerateLog(call, test::SettingsFor(logs)));

    const auto lines = test::SplitCrLf(test::ReadBytes(sink.OutputPath));
    // Eleven header lines, one record per QSO line, and the closing line.
    ASSERT_EQ(lines.size(), 11 + expected.size() + 1);
    EXPECT_EQ(lines.front(), "START-OF-LOG:");
    EXPECT_EQ(lines[1], std::string("CALLSIGN: ") + call);
    EXPECT_EQ(lines[2], "CATEGORY: CHECKLOG");
    EXPECT_EQ(lines.back(), "END-OF-LOG:");
    std::vector<std::string> got;
    std::string previousKey;
    for (std::size_t i = 11; i + 1 < lines.size(); ++i) {
        const std::string& record = lines[i];
        // Stops at a short record, since substr below throws when its start lies beyond the text.
        ASSERT_GE(record.size(), 79u) << record;
        const auto column = [&](std::size_t first, std::size_t width) {
            std::string text = record.substr(first - 1, width);
            return text.substr(0, text.find(' '));
        };
        EXPECT_EQ(column(31, 13), call);
        got.push_back(column(26, 4) + " " + column(56, 13));
        // Offset 19 is column 20, so 2006-03-12 0815 yields 03-12 0815. With fixed widths, text
        // order is time order within one year; equal keys are allowed.
        const std::string key = record.substr(19, 10);  // month, day and time, ascending
        EXPECT_LE(previousKey, key);
        previousKey = key;
    }
    // The records come in order of date and time, but expected is sorted by time of day and
    // station, so got needs the same sort.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
}

// The call alone names each case, so using one call for two contests would clash: GoogleTest needs
// unique names.
INSTANTIATE_TEST_SUITE_P(RealLogs, CorpusTest,
                         testing::Values(std::make_pair("lz-fieldday-2017", "LZ0AA"),
                                         std::make_pair("lz-fieldday-2017", "LZ0FD"),
                                         std::make_pair("lz-ep-xmas-2016", "LZ1KKZ")),
                         [](const auto& info) { return std::string(info.param.second); });

}  // namespace
}  // namespace talmiro

namespace talmiro {
namespace {

// The batch that scans the logs once must write exactly the files of one run per listed call.
class SingleScanTest : public testing::TestWithParam<std::tuple<const char*, RecordOrder, bool>> {};

TEST_P(SingleScanTest, WritesTheSameFilesAsOneRunPerCall) {
    const std::string corpus = test::CorpusDir();
    ASSERT_FALSE(corpus.empty()) << "the real contests of testdata/contests are missing";
    const auto [contest, order, wholeRecord] = GetParam();
    test::TempDir dir;
    const std::string once = dir / "once";
    const std::string each = dir / "each";
    // Each batch writes into TALMIRO under its own copy, so neither can overwrite the other's
    // output.
    test::CopyTree(corpus + kPathSeparator + contest, once);
    test::CopyTree(corpus + kPathSeparator + contest, each);

    // Every station by its file name, the portable one in the form received calls take, one
    // call twice, one that nobody worked, an empty line and one with a blank.
    std::string list = "LZ5O_P\r\nLZ0AA\r\n\r\nNOBODY\r\nLZ0AA \r\n";
    // A name without a dot is taken whole, since find then gives npos.
    for (const auto& name : ListSourceFiles(once)) list += name.substr(0, name.find('.')) + "\r\n";
    list += "LZ0AA\r\n";
    test::WriteBytes(dir / "calls.txt", list);

    const RunSettings onceSettings = test::SettingsFor(once, order, wholeRecord);
    const RunSettings eachSettings = test::SettingsFor(each, order, wholeRecord);
    test::RecordingSink sink;
    test::FixedClock clock;
    Generator batch(sink, clock);
    batch.RunCallListSingleScan(dir / "calls.txt", onceSettings);
    Generator single(sink, clock);
    single.RunCallList(dir / "calls.txt", eachSettings);

    const std::string onceOut = once + kPathSeparator + "TALMIRO";
    const std::string eachOut = each + kPathSeparator + "TALMIRO";
    const auto names = test::EntryNames(eachOut);
    // Guards against a pass on two nearly empty directories.
    ASSERT_GT(names.size(), 10u);
    // The loop below goes through the names of eachOut, so an extra file in onceOut shows up just
    // here.
    EXPECT_EQ(test::EntryNames(onceOut), names);
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(test::ReadBytes(onceOut + kPathSeparator + name),
                  test::ReadBytes(eachOut + kPathSeparator + name));
    }
}

// Four of the eight combinations, picked so that each contest meets both orders and both record
// forms.
INSTANTIATE_TEST_SUITE_P(
    RealLogs, SingleScanTest,
    testing::Values(std::make_tuple("lz-fieldday-2017", RecordOrder::ByDateTime, true),
                    std::make_tuple("lz-fieldday-2017", RecordOrder::BySerialSent, false),
                    std::make_tuple("lz-ep-xmas-2016", RecordOrder::BySerialSent, true),
                    std::make_tuple("lz-ep-xmas-2016", RecordOrder::ByDateTime, false)),
    [](const auto& info) {
        std::string name = std::get<0>(info.param);
        name +=
            std::get<1>(info.param) == RecordOrder::ByDateTime ? "_ByDateTime" : "_BySerialSent";
        name += std::get<2>(info.param) ? "_Whole" : "_Bare";
        // GoogleTest takes letters, digits and underscores in these names, so the hyphens of the
        // contest go: lz_fieldday_2017_ByDateTime_Whole.
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

}  // namespace
}  // namespace talmiro
