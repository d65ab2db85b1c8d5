// talmiro-cli run as a user runs it: a separate process on real files.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/tests/test_support.h"

namespace {

namespace fs = std::filesystem;
using talmiro::test::ReadBytes;
using talmiro::test::TempDir;
using talmiro::test::WriteBytes;

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

class CliTest : public testing::Test {
protected:
    Result Run(const std::vector<std::string>& args) {
        std::string command = Quoted(TALMIRO_CLI);
        for (const auto& arg : args) command += " " + Quoted(arg);
        command += " >" + Quoted(dir / "out") + " 2>" + Quoted(dir / "err") + " </dev/null";
        const int raw = std::system(command.c_str());
        Result result;
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = ReadBytes(dir / "out");
        result.err = ReadBytes(dir / "err");
        return result;
    }

    void WriteLogs() {
        fs::create_directory(logs);
        WriteBytes(logs + "/a.log",
                   "QSO: 14000 CW 2006-03-12 0815 QX2CD 599 012 QX1AB 599 007 ### NIL\r\n"
                   "QSO: 14000 CW 2006-03-12 0700 QX2CD 599 013 QX1AB 599 009\r\n");
        WriteBytes(logs + "/b.cbr", "QSO: 7000 CW 2006-03-12 0900 QX3EF 599 001 QX1AB 599 008\n");
    }

    TempDir dir;
    std::string logs = dir / "logs";
};

TEST_F(CliTest, OneCallWritesItsCheckLogAndPrintsThePath) {
    WriteLogs();
    const Result r = Run({"--dir", logs + "/", "--call", "qx1ab", "--order", "serial"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, logs + "/TALMIRO/qx1ab.cbr\n");
    EXPECT_EQ(r.err, "");  // no bar when standard error is not a terminal
    const auto lines = talmiro::test::SplitCrLf(ReadBytes(logs + "/TALMIRO/qx1ab.cbr"));
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[10], "SOAPBOX: Log sorted by serial number.");
    EXPECT_NE(lines[11].find("     7 QX2CD"), std::string::npos);
    EXPECT_NE(lines[11].find("### NIL"), std::string::npos);  // annotations kept by default
    EXPECT_NE(lines[12].find("     8 QX3EF"), std::string::npos);
}

TEST_F(CliTest, DirectoryDefaultsToTheWorkingDirectoryAndAnnotationsCanGo) {
    WriteLogs();
    const std::string command = "cd " + Quoted(logs) + " && " + Quoted(TALMIRO_CLI) +
                                " --call QX1AB --no-annotation >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto lines = talmiro::test::SplitCrLf(ReadBytes(logs + "/TALMIRO/qx1ab.cbr"));
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[10], "SOAPBOX: Log sorted by date and time.");
    for (std::size_t i = 11; i < 14; ++i) EXPECT_EQ(lines[i].size(), 79u) << lines[i];
}

TEST_F(CliTest, AListPrintsEveryCheckLogAndNamesTheCallsThatFoundNothing) {
    WriteLogs();
    WriteBytes(dir / "calls.txt", "QX1AB\r\nQX9ZZ\r\n\r\nqx1ab");
    const Result r = Run({"--dir", logs, "--list", dir / "calls.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, logs + "/TALMIRO/qx1ab.cbr\n" + logs + "/TALMIRO/qx1ab.cbr\n");
    EXPECT_EQ(r.err, "No QSO line names QX9ZZ: no check log written.\n");
}

TEST_F(CliTest, ExitStatusTellsFileFailuresFromWrongUsage) {
    WriteLogs();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;  // exact text, or empty to check only that something was said
    };
    const Case cases[] = {
        {{"--dir", logs, "--call", "QX9ZZ"}, 0, "No QSO line names QX9ZZ: no check log written.\n"},
        {{"--dir", logs, "--list", dir / "missing.txt"}, 1, "File not found.\n"},
        {{"--dir", dir / "nowhere", "--call", "QX1AB"}, 1, "Invalid filename.\n"},
        {{"--dir", logs}, 2, ""},
        {{"--dir", logs, "--call", ""}, 2, ""},
        {{"--dir", logs, "--call", "A", "--list", "x"}, 2, ""},
        {{"--dir", logs, "--call", "A", "--order", "time"}, 2, ""},
        {{"--bogus"}, 2, ""},
        {{"--dir", dir / "nowhere", "--missing"}, 1, "Invalid filename.\n"},
        {{"--dir", logs, "--missing", "--write-list", dir / "nowhere" + "/calls.txt"}, 1, "Invalid filename.\n"},
        {{"--dir", logs, "--missing", "--min", "0"}, 2, ""},
        {{"--dir", logs, "--missing", "--write-list", ""}, 2, ""},
        {{"--dir", logs, "--missing", "--call", "QX1AB"}, 2, ""},
        {{"--dir", logs, "--missing", "--order", "serial"}, 2, ""},
        {{"--dir", logs, "--tsv"}, 2, ""},  // an option of --missing alone
        {{"--dir", logs, "--call", "QX1AB", "--min", "1"}, 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        if (c.err.empty())
            EXPECT_FALSE(r.err.empty());
        else
            EXPECT_EQ(r.err, c.err);
    }
    EXPECT_FALSE(fs::exists(logs + "/TALMIRO"));
}

TEST_F(CliTest, HelpExplainsEveryOption) {
    const Result r = Run({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* option : {"--dir", "--call", "--list", "--order", "--no-annotation", "--missing", "--min",
                               "--write-list", "--tsv", "--version"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

TEST_F(CliTest, MissingPrintsTheWorkedStationsWithoutALog) {
    WriteLogs();  // a.log and b.cbr name QX1AB three times; c.log names QX10ABC
    std::string c;
    for (int i = 0; i < 12; ++i) c += "QSO: 7000 CW 2006-03-12 1000 QX4GH 599 001 QX10ABC 599 00" + std::to_string(i) + "\r\n";
    WriteBytes(logs + "/c.log", c);
    struct Case {
        std::vector<std::string> args;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {{"--missing"}, "QX1AB  2  3\n", ""},
        {{"--missing", "--min", "1"}, "QX1AB    2   3\nQX10ABC  1  12\n", ""},
        {{"--missing", "--min", "1", "--tsv"}, "Call\tLogs\tQSO lines\nQX1AB\t2\t3\nQX10ABC\t1\t12\n", ""},
        {{"--missing", "--min", "3"}, "", "Every call that 3 or more logs name sent a log.\n"},
        {{"--missing", "--min", "3", "--tsv"}, "Call\tLogs\tQSO lines\n",
         "Every call that 3 or more logs name sent a log.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::vector<std::string> args{"--dir", logs};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = Run(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
    EXPECT_FALSE(fs::exists(logs + "/TALMIRO"));  // finding writes no check log
}

TEST_F(CliTest, TheMissingStationsOfARealContestAreRebuiltInTwoCommands) {
    const std::string corpus = talmiro::test::CorpusDir();
    if (corpus.empty()) GTEST_SKIP() << "the example contest logs are not beside this checkout";
    const std::string xmas = dir / "xmas";
    talmiro::test::CopyTree(corpus + "/lz-ep-xmas-2016", xmas);
    const std::string list = dir / "missing.txt";
    WriteBytes(list, "an earlier list\r\nLZ0OLD\r\n");

    const Result found = Run({"--dir", xmas, "--missing", "--write-list", list});
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(found.out, "LZ1FM  2  2\n");  // worked by LZ1EV and LZ3OB
    EXPECT_EQ(ReadBytes(list), "LZ1FM\r\n");

    const Result rebuilt = Run({"--dir", xmas, "--list", list});
    EXPECT_EQ(rebuilt.status, 0) << rebuilt.err;
    EXPECT_EQ(rebuilt.out, xmas + "/TALMIRO/lz1fm.cbr\n");
    const auto lines = talmiro::test::SplitCrLf(ReadBytes(xmas + "/TALMIRO/lz1fm.cbr"));
    ASSERT_EQ(lines.size(), 11u + 2 + 1);
    EXPECT_EQ(lines[1], "CALLSIGN: LZ1FM");
    EXPECT_NE(lines[11].find("LZ3OB"), std::string::npos);  // 0755, before LZ1EV's 0828
    EXPECT_NE(lines[12].find("LZ1EV"), std::string::npos);
}

TEST_F(CliTest, RebuildsARealContestLogFromTheOthers) {
    const std::string corpus = talmiro::test::CorpusDir();
    if (corpus.empty()) GTEST_SKIP() << "the example contest logs are not beside this checkout";
    talmiro::test::CopyTree(corpus, dir / "corpus");
    const std::string fieldDay = dir / "corpus" + "/lz-fieldday-2017";
    const Result r = Run({"--dir", fieldDay, "--call", "LZ0AA"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, fieldDay + "/TALMIRO/lz0aa.cbr\n");
    const auto lines = talmiro::test::SplitCrLf(ReadBytes(fieldDay + "/TALMIRO/lz0aa.cbr"));
    ASSERT_GT(lines.size(), 12u);
    EXPECT_EQ(lines[2], "CATEGORY: CHECKLOG");
    EXPECT_EQ(lines.back(), "END-OF-LOG:");

    // The file name with a blank in it is read like any other.
    WriteBytes(dir / "list.txt", "LZ3PZ\nLZ5O_P\n");
    const std::string xmas = dir / "corpus" + "/lz-ep-xmas-2016";
    const Result list = Run({"--dir", xmas, "--list", dir / "list.txt"});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out, xmas + "/TALMIRO/lz3pz.cbr\n" + xmas + "/TALMIRO/lz5o_p.cbr\n");
}

}  // namespace
