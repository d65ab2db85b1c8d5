// Another folder for the check logs in the main window: chosen in the folder dialog or back to
// TALMIRO, shown in the settings line, taken by single and list runs under the rules of
// talmiro-cli's --output, and named in the closing message.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "engine/system_files.h"
#include "engine/text.h"
#include "engine/text_file.h"
#include "fake_views.h"

namespace talmiro::test {
namespace {

const char kDefaultSettings[] =
    "Exchange layout: rst serial     Check logs: TALMIRO in the source directory";

// The files in directory by name, with their bytes; none where it is no directory.
std::map<std::string, std::string> FilesIn(const std::string& directory) {
    std::map<std::string, std::string> files;
    if (!std::filesystem::is_directory(directory)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        files[entry.path().filename().string()] =
            entry.is_regular_file() ? ReadBytes(entry.path().string()) : "<directory>";
    return files;
}

class OutputFolderTest : public ::testing::Test {
protected:
    OutputFolderTest() {
        WriteLogs(Logs());
        WriteBytes(ListPath(), "QX1AB\r\nQX9ZZ\r\nQX3EF\r\n");
    }

    std::string Logs() const { return dir_ / "logs"; }
    std::string Talmiro() const { return Join(Logs(), "TALMIRO"); }
    std::string ListPath() const { return dir_ / "calls.txt"; }
    FakeDialogs& Dialogs() { return program_.Dialogs; }
    std::string Settings() const { return program_.MainView.Text(MainControl::SettingsLine); }

    void ChooseFolder(const std::optional<std::string>& folder) {
        Dialogs().NextFolder = folder;
        program_.Main.OnChooseOutputDirectory();
    }
    // Runs the typed call, or the list when callSign is empty, in a program of its own that
    // takes its check logs to output (TALMIRO when empty); returns its closing message.
    static std::string Run(const std::string& logs, const std::string& listPath,
                           const std::string& callSign, const std::string& output) {
        FakeProgram program(logs);
        program.Browse();
        program.Main.SetOutputDirectory(output);
        program.MainView.Type(callSign);
        if (callSign.empty()) {
            program.Dialogs.NextFileName = listPath;
            program.Main.OnBrowseList();
        }
        program.Main.OnStart();
        EXPECT_EQ(program.Dialogs.Messages.size(), 1u);
        return program.Dialogs.Messages.empty() ? "" : program.Dialogs.Messages.back().Text;
    }

    TempDir dir_;
    FakeProgram program_{Logs()};
};

TEST_F(OutputFolderTest, TheFolderChosenIsShownAndTalmiroComesBack) {
    EXPECT_EQ(Settings(), kDefaultSettings);
    EXPECT_EQ(program_.Main.OutputDirectory(), "");

    // Cancelled before anything was chosen: nothing changes, the dialog opened nowhere.
    ChooseFolder(std::nullopt);
    EXPECT_EQ(Settings(), kDefaultSettings);
    ASSERT_EQ(Dialogs().FolderStarts.size(), 1u);
    EXPECT_EQ(Dialogs().FolderStarts.back(), "");

    // With the logs chosen the dialog opens on them; a separator at the end is dropped.
    program_.Browse();
    const std::string checks = dir_ / "checks";
    ChooseFolder(checks + kPathSeparator);
    EXPECT_EQ(Dialogs().FolderStarts.back(), Logs());
    EXPECT_EQ(program_.Main.OutputDirectory(), checks);
    EXPECT_EQ(Settings(), "Exchange layout: rst serial     Check logs: " + checks);

    // The next time it opens on the folder chosen; cancelled, the folder stays.
    ChooseFolder(std::nullopt);
    EXPECT_EQ(Dialogs().FolderStarts.back(), checks);
    EXPECT_EQ(program_.Main.OutputDirectory(), checks);

    program_.Main.OnDefaultOutputDirectory();
    EXPECT_EQ(program_.Main.OutputDirectory(), "");
    EXPECT_EQ(Settings(), kDefaultSettings);
    EXPECT_TRUE(Dialogs().Messages.empty());
}

// A folder given by the start option or the dialog shows at most a field's length of its path.
TEST_F(OutputFolderTest, ALongFolderIsShortenedInTheSettingsLine) {
    std::string deep = dir_.Path();
    for (int i = 0; i < 8; ++i) deep = Join(deep, "a-folder-of-the-committee");
    program_.Main.SetOutputDirectory(deep);
    const std::string prefix = "Exchange layout: rst serial     Check logs: ";
    ASSERT_EQ(Settings().rfind(prefix, 0), 0u);
    const std::string shown = Settings().substr(prefix.size());
    EXPECT_NE(shown.find("..."), std::string::npos) << shown;
    EXPECT_TRUE(shown.ends_with(kPathSeparator + std::string("a-folder-of-the-committee")))
        << shown;
    EXPECT_LT(shown.size(), deep.size());
}

// Single and list runs into another folder write there the check logs that they write into
// TALMIRO, byte for byte, and leave TALMIRO alone; the folder is made when it is missing.
TEST_F(OutputFolderTest, SingleAndListRunsWriteTheirCheckLogsIntoTheFolder) {
    const std::string expectedSingle = Run(Logs(), ListPath(), "QX1AB", "");
    EXPECT_EQ(expectedSingle, "End of log generation!\nData were saved in file:\n\n" +
                                  Join(Talmiro(), "qx1ab.cbr"));
    const std::string expectedList = Run(Logs(), ListPath(), "", "");
    EXPECT_EQ(expectedList,
              "End of logs generation!\nData were saved in TALMIRO directory.\n"
              "No records for callsign QX9ZZ.");
    const std::map<std::string, std::string> inTalmiro = FilesIn(Talmiro());
    ASSERT_EQ(inTalmiro.size(), 2u);
    std::filesystem::remove_all(Talmiro());

    struct Case {
        const char* name;
        std::string output;
        bool exists;
    };
    const Case cases[] = {
        {"a folder that exists", dir_ / "checks", true},
        {"a folder made by the run", dir_ / "new", false},
        {"a folder inside the logs' directory", Join(Logs(), "checks"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.exists) std::filesystem::create_directory(c.output);
        const std::string single = Run(Logs(), ListPath(), "QX1AB", c.output);
        EXPECT_EQ(single, "End of log generation!\nData were saved in file:\n\n" +
                              Join(c.output, "qx1ab.cbr"));
        const std::string list = Run(Logs(), ListPath(), "", c.output);
        EXPECT_EQ(list, "End of logs generation!\nData were saved in directory " + c.output +
                            ".\nNo records for callsign QX9ZZ.");
        EXPECT_EQ(FilesIn(c.output), inTalmiro);
        EXPECT_FALSE(PathExists(Talmiro()));
    }
}

// The viewer shows the check log from the folder it went to.
TEST_F(OutputFolderTest, TheViewerShowsTheCheckLogFromTheFolder) {
    const std::string checks = dir_ / "checks";
    program_.Browse();
    ChooseFolder(checks);
    program_.MainView.Type("QX3EF");
    program_.Main.OnStart();
    ASSERT_EQ(Dialogs().Messages.size(), 1u);
    EXPECT_TRUE(program_.ViewerView.Visible);
    // The viewer shows the lines without their carriage returns.
    std::string written = ReadBytes(Join(checks, "qx3ef.cbr"));
    std::erase(written, '\r');
    std::string shown = program_.ViewerView.Text;
    std::erase(shown, '\r');
    EXPECT_EQ(shown, written);
    EXPECT_EQ(program_.ViewerView.Caption, UpperCase(Join(checks, "qx3ef.cbr")));
}

// As with --output, the check logs may not go to the logs' own directory, whatever the name
// that reaches it: refused when chosen, and at Start for a folder chosen before the logs.
TEST_F(OutputFolderTest, TheLogsOwnDirectoryIsRefused) {
    std::vector<std::string> names = {
        Logs(),
        Logs() + kPathSeparator,
        Join(Join(dir_ / "checks", ".."), "logs"),
    };
#ifndef _WIN32
    std::filesystem::create_directory_symlink(Logs(), dir_ / "link");
    names.push_back(dir_ / "link");  // the same directory under another name
#endif
    std::filesystem::create_directory(dir_ / "checks");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        FakeProgram program(Logs());
        program.Browse();
        program.Main.SetOutputDirectory(dir_ / "checks");
        program.Dialogs.NextFolder = name;
        program.Main.OnChooseOutputDirectory();
        ASSERT_EQ(program.Dialogs.Messages.size(), 1u);
        EXPECT_EQ(program.Dialogs.Messages[0].Text, MainWindow::kOutputIsSourceText);
        EXPECT_EQ(program.Dialogs.Messages[0].Caption, "Error");
        EXPECT_EQ(program.Dialogs.Messages[0].Icon, MessageIcon::Error);
        EXPECT_EQ(program.Main.OutputDirectory(), dir_ / "checks");  // the choice before stays

        // Chosen before the logs were: refused by the run, which writes nothing.
        FakeProgram early(Logs());
        early.Dialogs.NextFolder = name;
        early.Main.OnChooseOutputDirectory();
        EXPECT_TRUE(early.Dialogs.Messages.empty());
        early.Browse();
        early.MainView.Type("QX1AB");
        early.Main.OnStart();
        ASSERT_EQ(early.Dialogs.Messages.size(), 1u);
        EXPECT_EQ(early.Dialogs.Messages[0].Text, MainWindow::kOutputIsSourceText);
        EXPECT_EQ(early.MainView.Text(MainControl::FoundCount), "0");
        EXPECT_FALSE(PathExists(Join(Logs(), "qx1ab.cbr")));
        EXPECT_FALSE(PathExists(Talmiro()));
        EXPECT_FALSE(early.ViewerView.Visible);
    }
}

// The run makes the folder one level deep only, as --output does, and holds it against a second
// run as it holds TALMIRO.
TEST_F(OutputFolderTest, TheFolderIsMadeOneLevelDeepAndHeldAgainstASecondRun) {
    FakeProgram program(Logs());
    program.Browse();
    program.MainView.Type("QX1AB");

    const std::string deep = Join(dir_ / "missing", "checks");
    program.Main.SetOutputDirectory(deep);
    program.Main.OnStart();
    ASSERT_EQ(program.Dialogs.Messages.size(), 1u);
    EXPECT_EQ(program.Dialogs.Messages[0].Caption, "Talmiro");
    EXPECT_NE(program.Dialogs.Messages[0].Text.find(deep), std::string::npos)
        << program.Dialogs.Messages[0].Text;
    EXPECT_FALSE(PathExists(dir_ / "missing"));

    const std::string checks = dir_ / "checks";
    std::filesystem::create_directory(checks);
    program.Main.SetOutputDirectory(checks);
    {
        const DirectoryLock otherRun(checks);
        program.Main.OnStart();
    }
    ASSERT_EQ(program.Dialogs.Messages.size(), 2u);
    EXPECT_EQ(program.Dialogs.Messages[1].Text,
              "Another run is writing check logs into " + checks + ".");
    EXPECT_FALSE(PathExists(Join(checks, "qx1ab.cbr")));

    program.Main.OnStart();  // the other run is over
    EXPECT_EQ(program.Dialogs.Messages.back().Text,
              "End of log generation!\nData were saved in file:\n\n" + Join(checks, "qx1ab.cbr"));
}

TEST(OutputFolderTextTest, TheListRunsClosingMessageNamesAnotherFolderOnly) {
    struct Case {
        const char* name;
        int written;
        std::string output;
        std::string text;
    };
    const Case cases[] = {
        {"TALMIRO", 2, "", "End of logs generation!\nData were saved in TALMIRO directory."},
        {"another folder", 2, NativePath("/contest/checks"),
         "End of logs generation!\nData were saved in directory " + NativePath("/contest/checks") +
             "."},
        // nothing was saved anywhere, so no folder is named
        {"nothing written", 0, NativePath("/contest/checks"),
         "No records for any callsign of the list."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MainWindow::ListRunText(c.written, {}, {}, c.output), c.text);
    }
}

}  // namespace
}  // namespace talmiro::test
