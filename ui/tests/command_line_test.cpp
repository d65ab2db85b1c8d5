/*
 * Tests how the desktop program reads its command line: the help and version flags, the exchange
 * layout and the output folder. Each test sends a table of argument lists through
 * ParseDesktopArguments and compares the options that come back. A refused argument shows as text
 * in Error, which the tables mark with a null pointer or an empty optional in place of the
 * expected value.
 */
#include "ui/command_line.h"

#include <gtest/gtest.h>

#include "engine/paths.h"
#include "engine/system_files.h"
#include "engine/version.h"

namespace talmiro {
namespace {

TEST(DesktopCommandLineTest, AsksForHelpOrVersionAndLeavesTheRestToTheWindows) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool help;
        bool version;
    };
    // The near misses show that options are matched whole: neither a longer word nor a single dash
    // before "help" sets a flag. The "-platform" row shows that --version is still found behind
    // options the parser does not know.
    const Case cases[] = {
        {"nothing", {}, false, false},
        {"--help", {"--help"}, true, false},
        {"-h", {"-h"}, true, false},
        {"--version", {"--version"}, false, true},
        // the window system's own options are not ours to refuse
        {"Qt's options", {"-platform", "offscreen", "--version"}, false, true},
        {"a near miss", {"--versions", "-help"}, false, false},
    };
    for (const Case& c : cases) {
        // All rows share the same checks, so the trace puts the row's name into a failure's
        // message.
        SCOPED_TRACE(c.name);
        const DesktopOptions options = ParseDesktopArguments(c.args);
        EXPECT_EQ(options.Help, c.help);
        EXPECT_EQ(options.Version, c.version);
    }
    EXPECT_EQ(DesktopVersion(), std::string("talmiro ") + kVersion + "\n");
    EXPECT_EQ(ParseDesktopArguments({}).Exchange, ExchangeLayout());
    // With a start position of 0, rfind can match only at the beginning, which makes this a test
    // for a prefix.
    EXPECT_EQ(DesktopUsage().rfind("Usage: talmiro ", 0), 0u);
    // Every line fits a terminal of 80 columns.
    const std::string usage = DesktopUsage();
    for (std::size_t at = 0, end; at < usage.size(); at = end + 1) {
        end = usage.find('\n', at);
        // The length leaves out the newline, so a line of exactly 80 characters passes.
        EXPECT_LE(end - at, 80u);
    }
}

TEST(DesktopCommandLineTest, TakesTheExchangeLayoutOrSaysWhatIsWrongWithIt) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* words;  // the layout taken, or nothing where an error is expected
    };
    // The expected words are what Words() gives back, not always what was typed: "zone rst"
    // returns as "- rst", since a plain field's own name is not kept. Values that begin with "-"
    // must be taken as the layout and not as another option.
    const Case cases[] = {
        {"two arguments", {"--exchange", "serial -"}, "serial -"},
        {"one argument", {"--exchange=rst - -"}, "rst - -"},
        {"the last one counts", {"--exchange", "serial", "--exchange", "rst serial"}, "rst serial"},
        {"no words", {"--exchange"}, nullptr},
        {"empty words", {"--exchange", ""}, nullptr},
        {"two serials", {"--exchange=serial serial"}, nullptr},
        // Each layout word in first place, "-" of a plain field too, as the next argument.
        {"plain first", {"--exchange", "- -"}, "- -"},
        {"plain alone", {"--exchange", "-"}, "-"},
        {"plain, then serial", {"--exchange", "- serial", "--version"}, "- serial"},
        {"three plain", {"--exchange", "- - -"}, "- - -"},
        {"rst first", {"--exchange", "rst -"}, "rst -"},
        {"serial first", {"--exchange", "serial - -"}, "serial - -"},
        {"a plain word first", {"--exchange", "zone rst"}, "- rst"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DesktopOptions options = ParseDesktopArguments(c.args);
        if (c.words != nullptr) {
            EXPECT_EQ(options.Error, "");
            EXPECT_EQ(options.Exchange.Words(), c.words);
        } else {
            // Only the start of the message is fixed, so its wording can change as long as it
            // names the option first.
            EXPECT_EQ(options.Error.rfind("--exchange", 0), 0u) << options.Error;
        }
    }
}

// --output takes the check logs' folder as talmiro-cli does, made a full path for the window.
TEST(DesktopCommandLineTest, TakesTheOutputFolderOrSaysWhatIsWrongWithIt) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::optional<std::string> output;  // the folder taken; nothing where an error is expected
    };
    // The first row expects an empty folder without an error, which differs from std::nullopt,
    // where an error must come. Expected paths go through FullPath because the full path of
    // "checks" depends on the directory the tests run in.
    const Case cases[] = {
        {"not given", {"--exchange", "serial -"}, ""},
        {"two arguments", {"--output", "checks"}, FullPath("checks")},
        {"one argument", {"--output=checks"}, FullPath("checks")},
        {"with the layout", {"--output", "checks", "--exchange", "serial -"}, FullPath("checks")},
        {"the last one counts", {"--output", "a", "--output", "b"}, FullPath("b")},
        {"a separator at the end",
         {"--output", FullPath("checks") + kPathSeparator},
         FullPath("checks")},
        {"no folder", {"--output"}, std::nullopt},
        {"an empty folder", {"--output", ""}, std::nullopt},
        {"an empty folder in one argument", {"--output="}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DesktopOptions options = ParseDesktopArguments(c.args);
        if (c.output) {
            EXPECT_EQ(options.Error, "");
            EXPECT_EQ(options.Output, *c.output);
        } else {
            EXPECT_NE(options.Error, "");
            // A refused folder must leave Output empty, not half set.
            EXPECT_EQ(options.Output, "");
        }
    }
    // The table asks only for some error; here a missing value and an empty one must each get
    // their own exact message.
    EXPECT_EQ(ParseDesktopArguments({"--output"}).Error,
              "--output needs a directory, for example \"checks\"");
    EXPECT_EQ(ParseDesktopArguments({"--output", ""}).Error,
              "--output must name a directory, not \"\"");
}

}  // namespace
}  // namespace talmiro
