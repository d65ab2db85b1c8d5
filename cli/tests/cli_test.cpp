// talmiro-cli run as a user runs it: a separate process on real files.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/tests/test_support.h"
#include "engine/text.h"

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
    // Runs talmiro-cli; with a time limit, a run that waits longer ends with exit status 124.
    // Standard output goes to a file whose text is the result, or to standardOutput when named.
    Result Run(const std::vector<std::string>& args, int limitSeconds = 0,
               const std::string& standardOutput = {}) {
        std::string command = Quoted(TALMIRO_CLI);
        if (limitSeconds > 0) command = "timeout " + std::to_string(limitSeconds) + " " + command;
        for (const auto& arg : args) command += " " + Quoted(arg);
        WriteBytes(dir / "out", "");
        command += " >" + Quoted(standardOutput.empty() ? dir / "out" : standardOutput) + " 2>" +
                   Quoted(dir / "err") + " </dev/null";
        const int raw = std::system(command.c_str());
        Result result;
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = ReadBytes(dir / "out");
        result.err = ReadBytes(dir / "err");
        return result;
    }

    // Runs talmiro-cli with standard output a pipe whose reader has gone, as after `| head -1`:
    // every write to it fails. The status is the shell's: 128 and the signal for a run that a
    // signal ended.
    Result RunIntoClosedPipe(const std::vector<std::string>& args) {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) return {};
        ::close(pipeEnds[0]);
        const std::string errPath = dir / "err";
        std::vector<std::string> words{TALMIRO_CLI};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            const int in = ::open("/dev/null", O_RDONLY);
            ::dup2(pipeEnds[1], 1);
            ::dup2(err, 2);
            ::dup2(in, 0);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(pipeEnds[1]);
        int raw = 0;
        if (child < 0 || ::waitpid(child, &raw, 0) != child) return {};
        Result result;
        result.status = WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : WEXITSTATUS(raw);
        result.err = ReadBytes(errPath);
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

// A NUL byte in a list line: the line is named, with the byte shown, not cut short into a call
// that seems to name nobody.
TEST_F(CliTest, AListLineWithANulByteIsToldByItsNumber) {
    WriteLogs();
    WriteBytes(dir / "calls.txt", std::string("QX9ZZ\r\nQX1AB\0junk\0\r\nQX1AB\r\n", 27));
    const Result r = Run({"--dir", logs, "--list", dir / "calls.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, logs + "/TALMIRO/qx1ab.cbr\n");
    EXPECT_EQ(r.err, "talmiro-cli: " + dir / "calls.txt" +
                         ", line 2 holds a NUL byte, read as no call: QX1AB<NUL>junk<NUL>\n"
                         "No QSO line names QX9ZZ: no check log written.\n");
}

TEST_F(CliTest, AListLineThatCanNameNoCheckLogIsSkippedAndTheRestIsBuilt) {
    WriteLogs();
    WriteBytes(logs + "/c.log", "QSO: 7000 CW 2006-03-12 0900 QX3EF 599 001 CON 599 008\r\n");
    // "a/b" is the call A_B, which is a name; "con" and "qx<1" are none on Windows.
    WriteBytes(dir / "calls.txt", "con\r\nQX1AB\r\nqx<1\r\n a/b \r\n");
    const Result r = Run({"--dir", logs, "--list", dir / "calls.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, logs + "/TALMIRO/qx1ab.cbr\n");
    EXPECT_EQ(r.err,
              "List line CON skipped: Windows keeps the name for a device, so no check log can "
              "bear it.\n"
              "List line QX<1 skipped: no file name may hold \"<\", so no check log can bear it.\n"
              "No QSO line names A_B: no check log written.\n");
    EXPECT_EQ(talmiro::test::EntryNames(logs + "/TALMIRO"), std::vector<std::string>{"qx1ab.cbr"});

    // Typed, such a call is refused with the reason.
    const Result typed = Run({"--dir", logs, "--call", "con"});
    EXPECT_EQ(typed.status, 1);
    EXPECT_EQ(typed.err, "talmiro-cli: " + logs +
                             "/TALMIRO/con.cbr: cannot create: Windows keeps the name for a "
                             "device (Invalid filename)\n");
}

TEST_F(CliTest, AFailureThatEndsAListSaysWhereAndHowManyCallsGotNoCheckLog) {
    WriteLogs();
    WriteBytes(dir / "calls.txt", "QX2CD\r\nQX1AB\r\nQX3EF\r\n");
    fs::create_directories(logs + "/TALMIRO/qx1ab.cbr");  // a directory in the check log's way
    const Result r = Run({"--dir", logs, "--list", dir / "calls.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "No QSO line names QX2CD: no check log written.\n"
              "talmiro-cli: " +
                  logs +
                  "/TALMIRO/qx1ab.cbr: cannot replace: Is a directory "
                  "(File access denied)\n"
                  "The list run stopped at QX1AB: 3 listed calls got no check log this time.\n");
}

// A log saved as UTF-16 without its mark is read as UTF-16; one in UTF-32 is named as no text.
TEST_F(CliTest, LogsInUtf16WithoutAMarkAreReadAndInUtf32Named) {
    WriteLogs();
    WriteBytes(
        logs + "/c.log",
        talmiro::test::Wide("QSO: 7000 CW 2006-03-12 0930 QX5JK 599 004 QX1AB 599 010\r\n", 2));
    WriteBytes(
        logs + "/d.log",
        talmiro::test::Wide("QSO: 7000 CW 2006-03-12 0931 QX6LM 599 005 QX1AB 599 011\r\n", 4));
    WriteBytes(dir / "calls.txt", "QX1AB\r\n");
    const std::string named =
        logs + "/d.log is in UTF-32, which is not read as text: no QSO line taken from it.\n";
    for (const auto& args : {std::vector<std::string>{"--call", "QX1AB"},
                             std::vector<std::string>{"--list", dir / "calls.txt"}}) {
        SCOPED_TRACE(args.front());
        std::vector<std::string> all{"--dir", logs};
        all.insert(all.end(), args.begin(), args.end());
        const Result r = Run(all);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, named);
        const std::string checkLog = ReadBytes(logs + "/TALMIRO/qx1ab.cbr");
        EXPECT_NE(checkLog.find("QX5JK"), std::string::npos) << "the UTF-16 log was not read";
        EXPECT_EQ(checkLog.find("QX6LM"), std::string::npos);
    }
}

// The missing-log finder and the exchange detection read the logs as a run does: a log in
// UTF-16 without its mark counts, one in UTF-32 is named on standard error.
TEST_F(CliTest, MissingAndDetectionReadUtf16WithoutAMarkAndNameUtf32) {
    WriteLogs();
    WriteBytes(
        logs + "/c.log",
        talmiro::test::Wide("QSO: 7000 CW 2006-03-12 0930 QX5JK 599 004 QX9ZZ 599 010\r\n", 2));
    WriteBytes(
        logs + "/d.log",
        talmiro::test::Wide("QSO: 7000 CW 2006-03-12 0931 QX6LM 599 005 QX9ZZ 599 011\r\n", 4));
    const std::string named =
        logs + "/d.log is in UTF-32, which is not read as text: no QSO line taken from it.\n";

    // QX1AB is named by a.log and b.cbr; QX9ZZ by c.log alone, as d.log gives no line.
    const Result missing = Run({"--dir", logs, "--missing", "--min", "1", "--tsv"});
    EXPECT_EQ(missing.status, 0) << missing.err;
    EXPECT_EQ(missing.err, named);
    EXPECT_EQ(missing.out, "Call\tLogs\tQSO lines\nQX1AB\t2\t3\nQX9ZZ\t1\t1\n");

    const Result detected = Run({"--dir", logs, "--detect-exchange"});
    EXPECT_EQ(detected.status, 0) << detected.err;
    EXPECT_EQ(detected.err.substr(0, named.size()), named);
    EXPECT_EQ(detected.err.find(named, 1), std::string::npos) << "named twice";
    EXPECT_NE(detected.err.find("4 QSO lines in 4 logs"), std::string::npos) << detected.err;
}

TEST_F(CliTest, ExitStatusTellsFileFailuresFromWrongUsage) {
    WriteLogs();
    fs::create_directory(dir / "empty");
    WriteBytes(dir / "empty" + "/notes.txt", "not a log\r\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;  // exact text after "talmiro-cli: "
    };
    const std::string nowhere = dir / "nowhere";
    const std::string empty = dir / "empty";
    const std::string noLogs = empty + ": no logs in this directory (no *.cbr or *.log files)";
    const std::string noDirectory =
        nowhere + ": cannot read the directory: No such file or directory (Invalid filename)";
    const Case cases[] = {
        // File failures name the path, the operation and the cause, then the windows' text.
        {{"--dir", logs, "--list", dir / "missing.txt"},
         1,
         dir / "missing.txt" + ": cannot open: No such file or directory (File not found)"},
        {{"--dir", nowhere, "--call", "QX1AB"}, 1, noDirectory},
        {{"--dir", nowhere, "--missing"}, 1, noDirectory},
        {{"--dir", logs, "--missing", "--write-list", nowhere + "/calls.txt"},
         1,
         nowhere + "/calls.txt: cannot create: No such file or directory (Invalid filename)"},
        {{"--dir", logs, "--call", "QX1AB", "--output", nowhere + "/out"},
         1,
         nowhere +
             "/out: cannot create the directory: No such file or directory (Invalid filename)"},
        // A mistyped directory is no contest in which nobody worked the call.
        {{"--dir", empty, "--call", "QX1AB"}, 1, noLogs},
        {{"--dir", empty, "--list", dir / "missing.txt"}, 1, noLogs},
        {{"--dir", empty, "--missing"}, 1, noLogs},
        // Wrong usage, in sentences.
        {{"--dir", logs},
         2,
         "give --call CALL, --list FILE or --missing; talmiro-cli --help tells more"},
        {{"--dir", logs, "--call", ""}, 2, "--call must be a call sign, not \"\""},
        {{"--dir", logs, "--call", " /QRP"}, 2, "--call must be a call sign, not \" /QRP\""},
        {{"--dir", logs, "--call"}, 2, "--call needs a value"},
        {{"--dir", logs, "--call", "--order", "date"}, 2, "--call needs a value"},
        {{"--dir", logs, "--call=", "--missing"}, 2, "--call needs a value"},
        {{"--dir", logs, "--call", "A", "--call=B"}, 2, "--call is given more than once"},
        {{"--dir", logs, "--missing=yes"}, 2, "--missing takes no value"},
        {{"--dir", logs, "--call", "A", "--list", "x"},
         2,
         "give either --call or --list, not both"},
        {{"--dir", logs, "--call", "A", "--order", "time"},
         2,
         "--order must be \"date\" or \"serial\", not \"time\""},
        {{"--dir", logs, "--call", "A", "--order=foo"},
         2,
         "--order must be \"date\" or \"serial\", not \"foo\""},
        {{"--bogus"}, 2, "unknown option \"--bogus\""},
        {{"--dir", logs, "--call", "A", "B"},
         2,
         "unexpected argument \"B\": each option takes one value (for several call signs, use "
         "--list)"},
        {{"--dir", logs, "--missing", "--min", "0"},
         2,
         "--min must be a whole number of 1 or more, not \"0\""},
        {{"--dir", logs, "--missing", "--min", "2x"},
         2,
         "--min must be a whole number of 1 or more, not \"2x\""},
        {{"--dir", logs, "--missing", "--write-list", ""},
         2,
         "--write-list must name a file, not \"\""},
        {{"--dir", logs, "--call", "A", "--output", ""},
         2,
         "--output must name a directory, not \"\""},
        {{"--dir", logs, "--call", "A", "--output", logs + "/"},
         2,
         "--output must not be the directory of the logs: its check logs would be read as logs"},
        {{"--dir", logs, "--missing", "--call", "QX1AB"},
         2,
         "--call is for check logs and does not go with --missing"},
        {{"--dir", logs, "--missing", "--order", "serial"},
         2,
         "--order is for check logs and does not go with --missing"},
        {{"--dir", logs, "--missing", "--output", dir / "checks"},
         2,
         "--output is for check logs and does not go with --missing"},
        {{"--dir", logs, "--tsv"}, 2, "--tsv goes only with --missing"},
        {{"--dir", logs, "--call", "QX1AB", "--min", "1"}, 2, "--min goes only with --missing"},
        // A wrong exchange layout, one without the serial that the order needs, and options
        // that do not go with telling the layout.
        {{"--dir", logs, "--call", "QX1AB", "--exchange", ""},
         2,
         "--exchange: the exchange layout is empty: give the words of its fields, such as \"rst "
         "serial\""},
        {{"--dir", logs, "--call", "QX1AB", "--exchange", "rst,zone"},
         2,
         "--exchange: \"rst,zone\" is not a word of an exchange layout: its words are rst, serial, "
         "or - (or "
         "any other word of letters and digits) for a plain field, separated by blanks"},
        {{"--dir", logs, "--missing", "--exchange", "serial - serial"},
         2,
         "--exchange: an exchange layout has one serial field at most; \"serial - serial\" has "
         "more"},
        {{"--dir", logs, "--call", "QX1AB", "--exchange", "1 2 3 4 5 6 7 8 9"},
         2,
         "--exchange: an exchange layout has at most 8 fields; \"1 2 3 4 5 6 7 8 9\" has 9"},
        {{"--dir", logs, "--call", "QX1AB", "--exchange", "rst - -", "--order", "serial"},
         2,
         "--order serial: the exchange layout \"rst - -\" has no serial field, so the records "
         "can't be "
         "ordered by serial sent"},
        {{"--dir", logs, "--list", dir / "calls.txt", "--exchange", "rst zone state", "--order",
          "serial"},
         2,
         "--order serial: the exchange layout \"rst - -\" has no serial field, so the records "
         "can't be "
         "ordered by serial sent"},
        {{"--dir", logs, "--call", "QX1AB", "--exchange"}, 2, "--exchange needs a value"},
        {{"--dir", logs, "--detect-exchange", "--call", "QX1AB"},
         2,
         "--call does not go with --detect-exchange"},
        {{"--dir", logs, "--detect-exchange", "--exchange", "rst - -"},
         2,
         "--exchange does not go with --detect-exchange"},
        {{"--dir", logs, "--detect-exchange", "--missing"},
         2,
         "--missing does not go with --detect-exchange"},
        {{"--dir", logs, "--detect-exchange", "--order", "serial"},
         2,
         "--order does not go with --detect-exchange"},
        {{"--dir", logs, "--detect-exchange=yes"}, 2, "--detect-exchange takes no value"},
        {{"--dir", empty, "--detect-exchange"}, 1, noLogs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "talmiro-cli: " + c.err + "\n");
    }
    const Result nothing = Run({"--dir", logs, "--call", "QX9ZZ"});
    EXPECT_EQ(nothing.status, 0);
    EXPECT_EQ(nothing.err, "No QSO line names QX9ZZ: no check log written.\n");
    EXPECT_FALSE(fs::exists(logs + "/TALMIRO"));
    EXPECT_FALSE(fs::exists(dir / "checks"));
}

// Call signs are taken as the logs' received calls are, so a portable call can be given as it
// is written: in any case, with blanks around it, with "/" or "\" and a power suffix.
TEST_F(CliTest, CallSignsAreTakenAsTheLogsReceivedCallsAre) {
    fs::create_directory(logs);
    WriteBytes(logs + "/a.log",
               "QSO: 14000 CW 2006-03-12 0815 QX2CD 599 012 QX1AB/P 599 007\r\n"
               "QSO: 14000 CW 2006-03-12 0816 QX2CD 599 013 QX1AB 599 008\r\n");
    const std::string portable = logs + "/TALMIRO/qx1ab_p.cbr";
    const std::string plain = logs + "/TALMIRO/qx1ab.cbr";
    const struct {
        std::string call;
        std::string written;
    } cases[] = {
        {"QX1AB_P", portable},     {"qx1ab/p", portable}, {" QX1AB\\P\t", portable},
        {"QX1AB/P/QRP", portable}, {"qx1ab/qrp", plain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        fs::remove_all(logs + "/TALMIRO");
        const Result r = Run({"--dir", logs, "--call", c.call});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.written + "\n");
        const auto lines = talmiro::test::SplitCrLf(ReadBytes(c.written));
        ASSERT_EQ(lines.size(), 11u + 1 + 1);
        EXPECT_EQ(lines[1], "CALLSIGN: " + std::string(c.written == plain ? "QX1AB" : "QX1AB_P"));
    }

    // The lines of a list alike; a line of blanks or a bare power suffix names nobody.
    WriteBytes(dir / "calls.txt", " qx1ab/p \r\n   \r\n/QRP\r\nQX1AB/QRP\r\n");
    fs::remove_all(logs + "/TALMIRO");
    const Result r = Run({"--dir", logs, "--list", dir / "calls.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, portable + "\n" + plain + "\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(CliTest, OutputTakesTheCheckLogsAndTheirTemporaryFiles) {
    WriteLogs();
    WriteBytes(dir / "calls.txt", "QX1AB\r\nQX9ZZ\r\n");
    const std::string out = dir / "checks";  // created by the run
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--call", "QX1AB"}, ""},
        {{"--list", dir / "calls.txt"}, "No QSO line names QX9ZZ: no check log written.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        fs::remove_all(out);
        std::vector<std::string> args{"--dir", logs, "--output", out + "/"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = Run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, out + "/qx1ab.cbr\n");
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(talmiro::test::EntryNames(out), std::vector<std::string>{"qx1ab.cbr"});
        EXPECT_EQ(talmiro::test::SplitCrLf(ReadBytes(out + "/qx1ab.cbr")).size(), 11u + 3 + 1);
        EXPECT_FALSE(fs::exists(logs + "/TALMIRO"));
    }
}

// Logs on a read-only medium: without --output the failure says why, with it the check logs
// go elsewhere.
TEST_F(CliTest, LogsOnAReadOnlyMediumNeedAnOutputDirectory) {
    talmiro::test::SmallDisk disk;
    if (!disk.Failure().empty()) GTEST_SKIP() << disk.Failure();
    const std::string cd = disk.Path() + "/cd";
    fs::create_directories(cd + "/kept/TALMIRO");
    const std::string log = "QSO: 7000 CW 2006-03-12 0900 QX3EF 599 001 QX1AB 599 008\r\n";
    WriteBytes(cd + "/a.log", log);
    WriteBytes(cd + "/kept/a.log", log);
    if (!disk.MakeReadOnly()) GTEST_SKIP() << "cannot mount the small file system read-only";

    const Result fresh = Run({"--dir", cd, "--call", "QX1AB"});
    EXPECT_EQ(fresh.status, 1);
    EXPECT_EQ(fresh.err, "talmiro-cli: " + cd +
                             "/TALMIRO: cannot create the directory: Read-only file system "
                             "(Invalid filename)\n");
    const Result kept = Run({"--dir", cd + "/kept", "--call", "QX1AB"});
    EXPECT_EQ(kept.status, 1);
    EXPECT_EQ(kept.err, "talmiro-cli: " + cd +
                            "/kept/TALMIRO/qx1ab.cbr: cannot create: Read-only file system "
                            "(I/O error 30)\n");

    const Result elsewhere = Run({"--dir", cd, "--call", "QX1AB", "--output", dir / "checks"});
    EXPECT_EQ(elsewhere.status, 0) << elsewhere.err;
    EXPECT_EQ(elsewhere.out, dir / "checks" + "/qx1ab.cbr\n");
}

TEST_F(CliTest, HelpStartsWithTheUsageAndFitsEightyColumns) {
    const Result r = Run({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.starts_with("Usage: talmiro-cli ")) << r.out;
    std::string optionLines;  // the lines that start with an option's names
    std::size_t at = 0;
    for (std::size_t end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = r.out.substr(at, end - at);
        if (line.starts_with("  -")) optionLines += line + "\n";
        EXPECT_LE(line.size(), 80u) << line;
        // Which options go together is told in the text, not on the options' lines.
        for (const char* word : {"Excludes", "Needs", "TEXT", "INT", "REQUIRED"})
            EXPECT_EQ(line.find(word), std::string::npos) << line;
    }
    for (const char* option :
         {"--dir ", "--call ", "--list ", "--output ", "--order ", "--no-annotation ", "--missing ",
          "--min ", "--write-list ", "--tsv ", "-h, --help ", "--version "})
        EXPECT_NE(optionLines.find("  " + std::string(option)), std::string::npos) << option;
    EXPECT_NE(r.out.find("Give either --call or --list, or --missing"), std::string::npos);
    EXPECT_EQ(Run({"-h"}).out, r.out);
}

TEST_F(CliTest, MissingPrintsTheWorkedStationsWithoutALog) {
    WriteLogs();  // a.log and b.cbr name QX1AB three times; c.log names QX10ABC
    std::string c;
    for (int i = 0; i < 12; ++i)
        c += "QSO: 7000 CW 2006-03-12 1000 QX4GH 599 001 QX10ABC 599 00" + std::to_string(i) +
             "\r\n";
    WriteBytes(logs + "/c.log", c);
    struct Case {
        std::vector<std::string> args;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {{"--missing"}, "QX1AB  2  3\n", ""},
        {{"--missing", "--min", "1"}, "QX1AB    2   3\nQX10ABC  1  12\n", ""},
        {{"--missing", "--min", "1", "--tsv"},
         "Call\tLogs\tQSO lines\nQX1AB\t2\t3\nQX10ABC\t1\t12\n",
         ""},
        {{"--missing", "--min", "3"}, "", "Every call that 3 or more logs name sent a log.\n"},
        {{"--missing", "--min", "3", "--tsv"},
         "Call\tLogs\tQSO lines\n",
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

// What the command reports on standard output is its result: a report that could not be
// written is a failure, once, with the cause, whether the first write failed or the last flush.
TEST_F(CliTest, AFailedWriteToStandardOutputEndsTheRunWithExitStatusOne) {
    WriteLogs();
    // More missing stations than the output's buffer holds: the failure comes before the end.
    std::string many;
    for (int i = 0; i < 2000; ++i)
        many +=
            "QSO: 7000 CW 2006-03-12 0900 QX3EF 599 001 QX" + std::to_string(i) + "ZZ 599 008\n";
    fs::create_directory(dir / "many");
    WriteBytes(dir / "many" + "/c.log", many);
    WriteBytes(dir / "calls.txt", "QX1AB\r\n");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* checkLog;  // written all the same, its path unreported
    };
    const Case cases[] = {
        {"one call", {"--dir", logs, "--call", "QX1AB"}, "qx1ab.cbr"},
        {"a list", {"--dir", logs, "--list", dir / "calls.txt"}, "qx1ab.cbr"},
        {"the missing stations", {"--dir", logs, "--missing", "--min", "1"}, nullptr},
        {"many missing stations", {"--dir", dir / "many", "--missing", "--min", "1"}, nullptr},
        {"the exchange", {"--dir", logs, "--detect-exchange"}, nullptr},
        {"the help", {"--help"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(logs + "/TALMIRO");
        const Result r = Run(c.args, 0, "/dev/full");
        EXPECT_EQ(r.status, 1);
        // The exchange's figures go to standard error before it.
        const std::string failure = "talmiro-cli: standard output: No space left on device\n";
        EXPECT_TRUE(r.err.ends_with(failure)) << r.err;
        EXPECT_EQ(r.err.find("talmiro-cli:"), r.err.size() - failure.size()) << "told twice";
        if (c.checkLog != nullptr) {
            EXPECT_TRUE(fs::exists(logs + "/TALMIRO/" + c.checkLog));
        }
    }
}

// A reader that goes away early (`| head -1`) must not end the run half way: every check log
// is written and put in place, no temporary file stays, and the run ends as a closed pipe ends
// any program in a pipeline, by SIGPIPE (141 in the shell), without a word of its own.
TEST_F(CliTest, AClosedPipeOnStandardOutputLetsTheRunCompleteAndEndsItBySigpipe) {
    std::string log;
    std::string calls;
    constexpr int kCalls = 300;
    for (int i = 0; i < kCalls; ++i) {
        const std::string call = "QX" + std::to_string(i) + "ZZ";
        log += "QSO: 7000 CW 2006-03-12 0900 QX3EF 599 001 " + call + " 599 008\n";
        calls += call + "\n";
    }
    fs::create_directory(logs);
    WriteBytes(logs + "/c.log", log);
    WriteBytes(dir / "calls.txt", calls);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string folder;  // what the run writes into
        std::size_t files;   // and how many files it holds afterwards
    };
    const Case cases[] = {
        {"a list", {"--dir", logs, "--list", dir / "calls.txt"}, logs + "/TALMIRO", kCalls},
        {"one call", {"--dir", logs, "--call", "QX7ZZ"}, logs + "/TALMIRO", 1},
        {"the missing stations",
         {"--dir", logs, "--missing", "--min", "1", "--write-list", dir / "list" + "/calls.txt"},
         dir / "list",
         1},
    };
    fs::create_directory(dir / "list");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(logs + "/TALMIRO");
        const Result r = RunIntoClosedPipe(c.args);
        EXPECT_EQ(r.status, 128 + SIGPIPE);
        EXPECT_EQ(r.err, "");
        std::vector<std::string> whole;
        std::vector<std::string> hidden;  // temporary files, the lock of a killed run
        for (const auto& name : talmiro::test::EntryNames(c.folder)) {
            if (name.starts_with("."))
                hidden.push_back(name);
            else if (ReadBytes(c.folder + "/" + name).ends_with("\r\n"))
                whole.push_back(name);
        }
        EXPECT_EQ(whole.size(), c.files);
        EXPECT_EQ(hidden, std::vector<std::string>{});
    }
}

// A slip of the user: the list of missing stations named like a log of the directory.
TEST_F(CliTest, AListFileThatIsOneOfTheLogsIsRefused) {
    WriteLogs();
    const std::string before = ReadBytes(logs + "/b.cbr");
    fs::create_symlink(logs + "/b.cbr", dir / "link.txt");
    for (const std::string& list : {logs + "/b.cbr", dir / "link.txt"}) {
        SCOPED_TRACE(list);
        const Result r = Run({"--dir", logs, "--missing", "--write-list", list});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err,
                  "talmiro-cli: --write-list must not be one of the logs: the list would "
                  "replace " +
                      logs + "/b.cbr\n");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(ReadBytes(logs + "/b.cbr"), before);
    }
}

// What anyone who may write the list's folder could plant there: a run that waited on it would
// hold the folder for ever, and one that followed a link would make a file where it points.
TEST_F(CliTest, APlantedFileWhereTheListOrItsLockBelongsIsRefusedWithoutWaiting) {
    WriteLogs();
    struct Case {
        const char* name;
        const char* planted;
        bool link;
        const char* verb;
        const char* words;
    };
    const Case cases[] = {
        // A pipe that a program reads takes the list (the engine's tests write through one).
        {"a named pipe that no program reads as the list", "calls.txt", false, "cannot open",
         "no program reads from the named pipe"},
        {"a named pipe as the lock", ".talmiro.lock", false, "cannot lock",
         "it is a named pipe, not a file"},
        {"a link as the lock", ".talmiro.lock", true, "cannot lock",
         "it is a symbolic link, not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = dir / c.name;
        fs::create_directory(folder);
        const std::string planted = folder + "/" + c.planted;
        const std::string target = dir / "elsewhere";
        if (c.link)
            fs::create_symlink(target, planted);
        else
            ASSERT_EQ(::mkfifo(planted.c_str(), 0666), 0);
        const Result r = Run(
            {"--dir", logs, "--missing", "--min", "1", "--write-list", folder + "/calls.txt"}, 10);
        EXPECT_EQ(r.status, 1) << "124: the run waited on what is there";
        EXPECT_EQ(r.err, "talmiro-cli: " + planted + ": " + c.verb + ": " + c.words +
                             " (File access denied)\n");
        EXPECT_FALSE(fs::exists(target));
        EXPECT_TRUE(fs::is_symlink(planted) || fs::is_fifo(planted));
    }
}

// The list sent where a script throws it away: written through, the device left as it is.
TEST_F(CliTest, AListToTheNullDeviceIsWrittenThroughIt) {
    WriteLogs();
    struct stat before {};
    ASSERT_EQ(::stat("/dev/null", &before), 0);
    const Result r = Run({"--dir", logs, "--missing", "--min", "1", "--write-list", "/dev/null"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "QX1AB  2  3\n");
    struct stat after {};
    ASSERT_EQ(::stat("/dev/null", &after), 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    EXPECT_EQ(after.st_rdev, before.st_rdev);
}

TEST_F(CliTest, TheMissingStationsOfARealContestAreRebuiltInTwoCommands) {
    const std::string corpus = talmiro::test::CorpusDir();
    ASSERT_FALSE(corpus.empty()) << "the real contests of testdata/contests are missing";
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
    ASSERT_FALSE(corpus.empty()) << "the real contests of testdata/contests are missing";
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

    // The portable call as the logs write it finds what the list's LZ5O_P found.
    const std::string portable = ReadBytes(xmas + "/TALMIRO/lz5o_p.cbr");
    fs::remove(xmas + "/TALMIRO/lz5o_p.cbr");
    const Result call = Run({"--dir", xmas, "--call", "LZ5O/P"});
    EXPECT_EQ(call.status, 0) << call.err;
    EXPECT_EQ(call.out, xmas + "/TALMIRO/lz5o_p.cbr\n");
    EXPECT_EQ(ReadBytes(xmas + "/TALMIRO/lz5o_p.cbr"), portable);
    EXPECT_NE(portable.find("\r\nCALLSIGN: LZ5O_P\r\n"), std::string::npos);
}

}  // namespace

namespace {

// The logs of QX2CD, QX3EF and QX4GH, four QSO lines each, with QX5IJ, QX6KL, QX1AB and QX7MN
// in the order of calls (QX1AB sent no log); line(station, other, i) gives line i.
void WriteThreeLogs(
    const std::string& logs,
    const std::function<std::string(const std::string&, const std::string&, int)>& line,
    const char* const (&calls)[4]) {
    fs::create_directory(logs);
    for (const char* station : {"QX2CD", "QX3EF", "QX4GH"}) {
        std::string log = std::string("START-OF-LOG: 3.0\r\nCALLSIGN: ") + station + "\r\n";
        for (int i = 0; i < 4; ++i) log += line(station, calls[i], i) + "\r\n";
        WriteBytes(logs + "/" + talmiro::LowerCase(station) + ".log", log + "END-OF-LOG:\r\n");
    }
}

// A CQ-WW-RTTY contest: report, zone and state (or "DX") on each side and a transmitter field.
// QX1AB sent no log; each of the three logs names it once.
void WriteRttyLogs(const std::string& logs) {
    const char* const others[] = {"QX5IJ", "QX6KL", "QX1AB", "QX7MN"};
    WriteThreeLogs(
        logs,
        [](const std::string& station, const std::string& other, int i) {
            return "QSO: 14080 RY 2024-09-28 12" + std::to_string(10 + i) + " " + station +
                   " 599 05 MA " + other + " 5" + std::to_string(7 + i % 3) + "9 14 DX 0";
        },
        others);
}

TEST_F(CliTest, DetectExchangePrintsTheLayoutThatExchangeTakes) {
    WriteRttyLogs(logs);
    const Result detected = Run({"--dir", logs, "--detect-exchange"});
    EXPECT_EQ(detected.status, 0) << detected.err;
    EXPECT_EQ(detected.out, "rst - -\n");
    EXPECT_TRUE(
        detected.err.starts_with("12 QSO lines in 3 logs. Fields after \"QSO:\": 13 in 12 lines.\n"
                                 "The most have 13 fields, 7 + 2 x 3: 3 exchange fields on each "
                                 "side and a transmitter field.\n"))
        << detected.err;
    EXPECT_FALSE(fs::exists(logs + "/TALMIRO"));

    const std::string layout = detected.out.substr(0, detected.out.size() - 1);
    const Result r =
        Run({"--dir", logs, "--call", "QX1AB", "--exchange", layout, "--no-annotation"});
    EXPECT_EQ(r.status, 0) << r.err;
    const auto lines = talmiro::test::SplitCrLf(ReadBytes(logs + "/TALMIRO/qx1ab.cbr"));
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 11, lines.end()),
              (std::vector<std::string>{"QSO: 14080 RY 2024-09-28 1212 QX1AB         599     14    "
                                        " DX QX2CD         599     05     MA",
                                        "QSO: 14080 RY 2024-09-28 1212 QX1AB         599     14    "
                                        " DX QX3EF         599     05     MA",
                                        "QSO: 14080 RY 2024-09-28 1212 QX1AB         599     14    "
                                        " DX QX4GH         599     05     MA",
                                        "END-OF-LOG:"}));

    // Read as report and serial, the exchange values are taken for stations.
    const Result missing = Run({"--dir", logs, "--missing", "--exchange", layout});
    EXPECT_EQ(missing.status, 0) << missing.err;
    EXPECT_EQ(missing.out, "QX1AB  3  3\nQX5IJ  3  3\nQX6KL  3  3\nQX7MN  3  3\n");
    EXPECT_EQ(Run({"--dir", logs, "--missing"}).out.find("QX1AB"), std::string::npos);

    WriteBytes(dir / "calls.txt", "QX7MN\r\nQX1AB\r\n");
    const Result list = Run({"--dir", logs, "--list", dir / "calls.txt", "--exchange", layout});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out, logs + "/TALMIRO/qx7mn.cbr\n" + logs + "/TALMIRO/qx1ab.cbr\n");

    const Result help = Run({"--help"});
    for (const char* option : {"--exchange", "--detect-exchange"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

// Lines that the layout reads wrong are told on standard error, with the layout that fits them;
// the run goes on as asked, so scripts keep working.
TEST_F(CliTest, ALayoutThatMisreadsTheLogsIsWarnedOfAndTheRunGoesOn) {
    WriteRttyLogs(logs);
    WriteBytes(dir / "calls.txt", "QX1AB\r\n");
    const std::string misread =
        "talmiro-cli: warning: Most QSO lines of these logs have 13 fields after \"QSO:\", but "
        "the exchange layout \"rst serial\" reads lines of 10 (11 with a transmitter field); "
        "--detect-exchange gives \"rst - -\".\n";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool warned;
    };
    const Case cases[] = {
        {"one call", {"--call", "QX1AB"}, true},
        {"a list", {"--list", dir / "calls.txt"}, true},
        {"the missing logs", {"--missing"}, true},
        {"the layout that fits", {"--call", "QX1AB", "--exchange", "rst - -"}, false},
        {"another layout of as many fields", {"--call", "QX1AB", "--exchange", "- - -"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(logs + "/TALMIRO");
        std::vector<std::string> args{"--dir", logs};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = Run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        if (c.warned) {
            EXPECT_EQ(r.err.substr(0, misread.size()), misread);
        } else {
            EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
        }
        // Read as asked: "rst serial" takes the state for the received call.
        if (c.args[0] != "--missing") {
            EXPECT_EQ(r.out, c.warned ? "" : logs + "/TALMIRO/qx1ab.cbr\n");
        }
    }

    // Lines of no layout are said to fit none.
    fs::remove_all(logs);
    fs::create_directory(logs);
    WriteBytes(logs + "/a.log", "QSO: 3532 CW 2017-06-03 1201 QX2CD 007 QX1AB\r\n");
    const Result none = Run({"--dir", logs, "--call", "QX1AB"});
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.err,
              "talmiro-cli: warning: Most QSO lines of these logs have 7 fields after \"QSO:\", "
              "but the exchange layout \"rst serial\" reads lines of 10 (11 with a transmitter "
              "field); no exchange layout fits them.\n");
    EXPECT_EQ(none.out, logs + "/TALMIRO/qx1ab.cbr\n");
}

// A contest of names and locations, as NAQP has them: the layout --detect-exchange prints starts
// with a plain field, and is --exchange's next word as it stands, for the check logs and for
// --missing.
TEST_F(CliTest, TheDetectedLayoutOfPlainFieldsIsTakenByExchange) {
    const char* const others[] = {"QX5IJ", "QX1AB", "QX6KL", "QX7MN"};
    WriteThreeLogs(
        logs,
        [](const std::string& station, const std::string& other, int i) {
            return "QSO: 7030 CW 2024-01-20 18" + std::to_string(10 + i) + " " + station +
                   " ANN MA " + other + " BOB CT";
        },
        others);
    const Result detected = Run({"--dir", logs, "--detect-exchange"});
    EXPECT_EQ(detected.status, 0) << detected.err;
    ASSERT_EQ(detected.out, "- -\n");
    const std::string layout = detected.out.substr(0, detected.out.size() - 1);

    const Result r =
        Run({"--dir", logs, "--call", "QX1AB", "--exchange", layout, "--no-annotation"});
    EXPECT_EQ(r.status, 0) << r.err;
    const auto lines = talmiro::test::SplitCrLf(ReadBytes(logs + "/TALMIRO/qx1ab.cbr"));
    ASSERT_EQ(lines.size(), 15u);
    for (std::size_t i = 11; i < 14; ++i) {
        EXPECT_NE(lines[i].find("QX1AB"), std::string::npos) << lines[i];
        EXPECT_NE(lines[i].find("BOB"), std::string::npos) << lines[i];
    }
    const Result missing = Run({"--dir", logs, "--missing", "--exchange", layout});
    EXPECT_EQ(missing.status, 0) << missing.err;
    EXPECT_EQ(missing.out, "QX1AB  3  3\nQX5IJ  3  3\nQX6KL  3  3\nQX7MN  3  3\n");
}

TEST_F(CliTest, TheExampleContestsAreOrderedByTheSerialTheyReallySent) {
    const std::string corpus = talmiro::test::CorpusDir();
    ASSERT_FALSE(corpus.empty()) << "the real contests of testdata/contests are missing";
    talmiro::test::CopyTree(corpus, dir / "corpus");
    for (const char* contest : {"lz-ep-xmas-2016", "lz-fieldday-2017"}) {
        SCOPED_TRACE(contest);
        const std::string logs = dir / "corpus" + "/" + contest;
        const Result detected = Run({"--dir", logs, "--detect-exchange"});
        EXPECT_EQ(detected.status, 0) << detected.err;
        EXPECT_EQ(detected.out, "serial -\n");
    }
    // LZ1KKZ's own serials, as the others received them, from 1 up.
    const std::string xmas = dir / "corpus" + "/lz-ep-xmas-2016";
    const Result r =
        Run({"--dir", xmas, "--call", "LZ1KKZ", "--exchange", "serial -", "--order", "serial"});
    EXPECT_EQ(r.status, 0) << r.err;
    const auto lines = talmiro::test::SplitCrLf(ReadBytes(xmas + "/TALMIRO/lz1kkz.cbr"));
    ASSERT_GT(lines.size(), 20u);
    int previous = 0;
    for (std::size_t i = 11; i + 1 < lines.size(); ++i) {
        const int serial = std::stoi(lines[i].substr(44, 6));  // columns 45-50
        EXPECT_GE(serial, previous) << lines[i];
        previous = serial;
    }
    EXPECT_EQ(lines[11].substr(44, 6), "     1");
}

TEST_F(CliTest, DetectExchangeFailsWhereNoLayoutFits) {
    fs::create_directory(logs);
    WriteBytes(logs + "/a.log",
               "START-OF-LOG: 3.0\r\nQSO: 14000 CW 2024-09-28 1200 QX2CD QX1AB\r\n");
    const Result r = Run({"--dir", logs, "--detect-exchange"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "1 QSO line in 1 log. Fields after \"QSO:\": 6 in 1 line.\n"
              "The most have 6 fields: too few for an exchange (a layout of N fields has 6 + 2N, "
              "or 7 + 2N "
              "with a transmitter field).\n");
    EXPECT_EQ(Run({"--dir", dir / "nowhere", "--detect-exchange"}).err,
              "talmiro-cli: " + dir / "nowhere" +
                  ": cannot read the directory: No such file or directory (Invalid filename)\n");
}

}  // namespace
