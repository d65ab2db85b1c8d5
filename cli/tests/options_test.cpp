// talmiro-cli's command line read into the settings of a run, or into the sentence that says
// what is wrong, without running anything.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "cli/options.h"
#include "engine/paths.h"
#include "engine/system_files.h"
#include "engine/tests/test_support.h"
#include "engine/text.h"
#include "engine/version.h"

namespace talmiro {

// Settings and sentences as a failed expectation shows them.
void PrintTo(const CliSettings& s, std::ostream* out) {
    *out << "{task " << static_cast<int>(s.task) << ", dir \"" << s.dir << "\", call \"" << s.call
         << "\", list \"" << s.callList << "\", output \"" << s.outputDir << "\", order "
         << static_cast<int>(s.order) << ", whole record " << s.wholeRecord << ", exchange \""
         << s.exchange.Words() << "\", min " << s.minLogs << ", write list \"" << s.writeList
         << "\", tsv " << s.tsv << "}";
}

void PrintTo(const UsageError& e, std::ostream* out) {
    *out << "exit " << e.exitStatus << ": " << e.sentence;
}

void PrintTo(const RequestedText& t, std::ostream* out) { *out << "text: " << t.text; }

namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

// A command line and what it gives: accepted settings, or the sentence of its usage error.
struct Case {
    Words args;
    std::variant<CliSettings, std::string> gives;
};

std::string Sentence(const CommandLine& commandLine) {
    const auto* error = std::get_if<UsageError>(&commandLine);
    return error ? error->sentence : "";
}

TEST(CliOptions, AcceptedFormsGiveTheirSettings) {
    const ExchangeLayout serialFirst = ExchangeLayout::Parse("serial -");
    const Case cases[] = {
        // The call sign as the logs' received calls are compared, every other setting default.
        {{"--call", " qx1ab/p "}, CliSettings{.call = "QX1AB_P"}},
        // A value after "=", and a power suffix dropped.
        {{"--call=QX1AB/QRP"}, CliSettings{.call = "QX1AB"}},
        // Every check-log option at once; the order's word in any case.
        {{"--dir", "logs", "--list", "calls.txt", "--output", "checks", "--order", "SERIAL",
          "--no-annotation", "--exchange", "serial -"},
         CliSettings{.task = CliTask::CheckLogsOfList,
                     .dir = "logs",
                     .callList = "calls.txt",
                     .outputDir = "checks",
                     .order = RecordOrder::BySerialSent,
                     .wholeRecord = false,
                     .exchange = serialFirst}},
        // Ordered by date, a layout needs no serial.
        {{"--call", "A", "--order=date", "--exchange", "rst -"},
         CliSettings{.call = "A", .exchange = ExchangeLayout::Parse("rst -")}},
        // A lone "-" is a value, here a layout of one plain field.
        {{"--call", "A", "--exchange", "-"},
         CliSettings{.call = "A", .exchange = ExchangeLayout::Parse("-")}},
        {{"--missing"}, CliSettings{.task = CliTask::MissingLogs}},
        // Leading zeros are a number still; nine digits are the most.
        {{"--dir", "logs", "--missing", "--min=000000001", "--write-list", "missing.txt", "--tsv",
          "--exchange", "serial -"},
         CliSettings{.task = CliTask::MissingLogs,
                     .dir = "logs",
                     .exchange = serialFirst,
                     .minLogs = 1,
                     .writeList = "missing.txt",
                     .tsv = true}},
        {{"--missing", "--min", "123456789"},
         CliSettings{.task = CliTask::MissingLogs, .minLogs = 123456789}},
        {{"--detect-exchange", "--dir", "logs"},
         CliSettings{.task = CliTask::DetectExchange, .dir = "logs"}},
        // What says which option lacks a value stops at "--", where the parser's own end of
        // the options is left to say that it is not taken.
        {{"--call", "A", "--", "--call"}, "unknown option \"--\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const CommandLine parsed = ParseCommandLine(c.args);
        if (const auto* settings = std::get_if<CliSettings>(&c.gives))
            EXPECT_EQ(parsed, CommandLine(*settings));
        else
            EXPECT_EQ(parsed, CommandLine(UsageError{std::get<std::string>(c.gives)}));
    }
}

// Every layout --detect-exchange can print is the value of --exchange as the next word, for the
// check logs and for --missing, whichever word comes first: a plain field's "-" too.
TEST(CliOptions, EveryLayoutIsTakenAsTheWordAfterExchange) {
    for (const char* first : {"-", "rst", "serial", "zone"}) {
        for (const char* rest : {"", " -", " - -", " serial", "\t-"}) {
            const std::string words = std::string(first) + rest;
            if (words.find("serial") != words.rfind("serial")) continue;  // one serial at most
            SCOPED_TRACE(words);
            const ExchangeLayout layout = ExchangeLayout::Parse(words);
            EXPECT_EQ(ParseCommandLine({"--call", "A", "--exchange", words}),
                      CommandLine(CliSettings{.call = "A", .exchange = layout}));
            EXPECT_EQ(ParseCommandLine({"--exchange", words, "--missing"}),
                      CommandLine(CliSettings{.task = CliTask::MissingLogs, .exchange = layout}));
        }
    }
}

// Every sentence of wrong usage, each once with the first check that gives it; every one ends
// the program with exit status 2.
TEST(CliOptions, WrongUsageIsToldInASentence) {
    const struct {
        Words args;
        std::string sentence;
    } cases[] = {
        {{"--missing=yes"}, "--missing takes no value"},
        {{"--version=1"}, "--version takes no value"},
        {{"--call", "A", "--call=B"}, "--call is given more than once"},
        // A value missing at the end, before the next option, and after "=".
        {{"--call"}, "--call needs a value"},
        {{"--call", "--order", "date"}, "--call needs a value"},
        {{"--call=", "--missing"}, "--call needs a value"},
        {{"--dir", "-x", "--call", "A"}, "--dir needs a value"},
        // An option after --exchange is not its layout, nor is a word that only starts with "-".
        {{"--call", "A", "--exchange", "--order", "date"}, "--exchange needs a value"},
        {{"--missing", "--exchange", "-serial"}, "--exchange needs a value"},
        {{"--exchange", "--call", "A"}, "--exchange needs a value"},
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--call", "A", "-x"}, "unknown option \"-x\""},
        {{"--call", "A", "B"},
         "unexpected argument \"B\": each option takes one value (for several call signs, use "
         "--list)"},
        {{"--call", "A", "-"},
         "unexpected argument \"-\": each option takes one value (for several call signs, use "
         "--list)"},
        {{"--detect-exchange", "--call", "A"}, "--call does not go with --detect-exchange"},
        {{"--detect-exchange", "--missing"}, "--missing does not go with --detect-exchange"},
        {{"--missing", "--no-annotation"},
         "--no-annotation is for check logs and does not go with --missing"},
        {{"--call", "A", "--min", "1"}, "--min goes only with --missing"},
        {{"--tsv"}, "--tsv goes only with --missing"},
        {{"--call", "A", "--list", "calls.txt"}, "give either --call or --list, not both"},
        {{}, "give --call CALL, --list FILE or --missing; talmiro-cli --help tells more"},
        {{"--dir", "logs", "--exchange", "serial -"},
         "give --call CALL, --list FILE or --missing; talmiro-cli --help tells more"},
        {{"--call", " /QRP"}, "--call must be a call sign, not \" /QRP\""},
        {{"--call", "", "--order", "time"}, "--call must be a call sign, not \"\""},
        {{"--list", ""}, "--list must name a file, not \"\""},
        {{"--missing", "--write-list", ""}, "--write-list must name a file, not \"\""},
        {{"--call", "A", "--output", ""}, "--output must name a directory, not \"\""},
        {{"--call", "A", "--order", "time"},
         "--order must be \"date\" or \"serial\", not \"time\""},
        {{"--missing", "--min", "0"}, "--min must be a whole number of 1 or more, not \"0\""},
        {{"--missing", "--min", "2x"}, "--min must be a whole number of 1 or more, not \"2x\""},
        // Ten digits could pass what an int holds.
        {{"--missing", "--min", "1000000000"},
         "--min must be a whole number of 1 or more, not \"1000000000\""},
        {{"--call", "A", "--exchange", "rst,zone"},
         "--exchange: \"rst,zone\" is not a word of an exchange layout: its words are rst, serial, "
         "or - (or any other word of letters and digits) for a plain field, separated by blanks"},
        // The order is checked against the layout given, not against the default one.
        {{"--call", "A", "--exchange", "rst zone state", "--order", "serial"},
         "--order serial: the exchange layout \"rst - -\" has no serial field, so the records "
         "can't be ordered by serial sent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const CommandLine parsed = ParseCommandLine(c.args);
        ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << Sentence(parsed);
        EXPECT_EQ(std::get<UsageError>(parsed), (UsageError{c.sentence, kExitUsage}));
    }
}

// --help and --version run nothing, wherever they stand and whatever else is wrong after them.
TEST(CliOptions, HelpAndVersionAreTextsInPlaceOfARun) {
    const auto textOf = [](const Words& args) {
        const CommandLine parsed = ParseCommandLine(args);
        const auto* text = std::get_if<RequestedText>(&parsed);
        return text ? text->text : "not a text: " + Sentence(parsed);
    };
    EXPECT_EQ(textOf({"--version"}), std::string(kCliProgram) + " " + kVersion + "\n");
    const std::string help = textOf({"--help"});
    EXPECT_TRUE(help.starts_with("Usage: talmiro-cli [--dir DIR] --call CALL")) << help;
    // The option lines come from the options themselves, in their groups.
    EXPECT_NE(help.find("\nCheck-log options:\n  --call CALL        Call sign whose check log"),
              std::string::npos)
        << help;
    EXPECT_NE(help.find("\nMissing-log options:\n  --missing  "), std::string::npos) << help;
    EXPECT_TRUE(help.ends_with("fits them, 2 on wrong usage.\n")) << help;
    for (const Words& args : {Words{"-h"}, Words{"--call", "A", "--help"}, Words{"-h", "--bogus"}})
        EXPECT_EQ(textOf(args), help) << testing::PrintToString(args);
}

#ifdef _WIN32
constexpr bool kNamesIgnoreCase = true;
#else
constexpr bool kNamesIgnoreCase = false;
#endif

// The one check that needs the file system: the check logs must not go into the logs'
// directory, however the two are named.
TEST(CliOptions, TheOutputMustNotBeTheLogsDirectory) {
    test::TempDir dir;
    const std::string logs = dir / "logs";
    fs::create_directory(logs);
    fs::create_directory(dir / "checks");
    const std::string same =
        "--output must not be the directory of the logs: its check logs would be read as logs";
    struct Case {
        std::string output;
        bool refused;
    };
    std::vector<Case> cases = {
        {logs, true},
        {FullPath(logs + "/"), true},
        {FullPath(dir / "checks" + "/../logs"), true},
        {UpperCase(logs), kNamesIgnoreCase},  // another directory where case counts
        {dir / "checks", false},
        {dir / "new", false},  // created by the run
        {dir.Path(), false},   // the parent of the logs
    };
#ifndef _WIN32
    fs::create_directory_symlink(logs, dir / "link");
    cases.push_back({dir / "link", true});  // the same directory under another name
#endif
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const auto error = CheckOutputDirectory(c.output, logs);
        EXPECT_EQ(error, c.refused ? std::optional(UsageError{same}) : std::nullopt);
    }
}

// --write-list must not replace a log that the run reads, whatever name reaches it.
TEST(CliOptions, TheListFileMustNotBeOneOfTheLogs) {
    test::TempDir dir;
    const std::string logs = dir / "logs";
    fs::create_directory(logs);
    const SourceSelection sources{logs, {"a.log", "b.cbr"}};
    for (const auto& name : sources.FileNames) test::WriteBytes(logs + kPathSeparator + name, "");
    test::WriteBytes(dir / "calls.txt", "");
    const std::string b = logs + kPathSeparator + "b.cbr";
    struct Case {
        std::string list;
        bool refused;
    };
    std::vector<Case> cases = {
        {b, true},
        {FullPath(logs + kPathSeparator + ".." + kPathSeparator + "logs" + kPathSeparator +
                  "b.cbr"),
         true},
        {dir / "calls.txt", false},
        {dir / "new.txt", false},  // made by the run
        {logs + kPathSeparator + "c.log", false},
        {logs, false},  // the logs' directory is no log
    };
#ifndef _WIN32
    fs::create_symlink(b, dir / "link.txt");
    cases.push_back({dir / "link.txt", true});  // the log under another name
    fs::create_hard_link(b, dir / "hard.txt");
    cases.push_back({dir / "hard.txt", true});  // the same file in another directory
#endif
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(CheckListFile(c.list, sources),
                  c.refused ? std::optional(UsageError{
                                  "--write-list must not be one of the logs: the list would "
                                  "replace " +
                                  b})
                            : std::nullopt);
    }
}

// Directories and files of the command line become full paths as the directory window gives
// them: no trailing separator but at the root, nothing of "." or "..".
TEST(CliOptions, PathsOfTheCommandLineAreMadeFull) {
    const std::string cwd = fs::current_path().string();
    const struct {
        std::string given;
        std::string full;
    } cases[] = {
        {"", cwd},
        {".", cwd},
#ifdef _WIN32
        {"logs\\", cwd + "\\logs"},
        {"logs/", cwd + "\\logs"},
        {".\\logs\\..\\calls.txt", cwd + "\\calls.txt"},
        {"C:\\", "C:\\"},  // a drive's root keeps its separator
        {"C:\\logs\\\\", "C:\\logs"},
        {"\\\\server\\share\\logs\\", "\\\\server\\share\\logs"},
#else
        {"logs/", cwd + "/logs"},
        {"./logs/../calls.txt", cwd + "/calls.txt"},
        {"/", "/"},
        {"//var///log//", "/var/log"},
        {"/var/./log/..", "/var"},
#endif
    };
    for (const auto& c : cases) EXPECT_EQ(FullPath(c.given), c.full) << c.given;
}

}  // namespace
}  // namespace talmiro
