// The directory window's behaviour through a fake view: the first showing, entering
// directories up and down, Select and Cancel, directories that can't be entered, and the
// drives, each keeping its own directory.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/file_error.h"
#include "fake_views.h"
#include "ui/shorten_path.h"

namespace talmiro::test {
namespace {

using Names = std::vector<std::string>;

class DirectoryWindowTest : public ::testing::Test {
protected:
    DirectoryWindowTest() {
        for (const char* sub : {"beta/deep", "Alpha", ".git", "gamma"})
            std::filesystem::create_directories(std::filesystem::path(Logs()) / sub);
        for (const char* name : {"y.Log", "x.CBR", "z.txt", ".hidden.log", "notes.log.bak"})
            WriteBytes(Join(Logs(), name), "QSO:\r\n");
        WriteBytes(Join(Join(Logs(), "beta"), "b.cbr"), "QSO:\r\n");
    }

    std::string Logs() const { return dir_ / "logs"; }
    // Enters the line with this text as a double click or Enter does.
    void Enter(const std::string& text) {
        const int row = program_.DirectoryView.Row(text);
        ASSERT_GE(row, 0) << text;
        program_.Directory.OnDirectoryEntered(row);
    }

    TempDir dir_;
    FakeProgram program_{Logs()};
};

TEST_F(DirectoryWindowTest, FirstBrowseShowsTheStartDirectory) {
    auto& view = program_.DirectoryView;
    // Before the window was ever displayed it has read nothing.
    EXPECT_EQ(view.PathField, "");
    EXPECT_TRUE(view.FileNames.empty());
    EXPECT_TRUE(program_.Directory.SourceDirectory().empty());

    program_.Main.OnBrowseDirectory();
    EXPECT_TRUE(view.Visible);
    EXPECT_EQ(view.CentredShowings, 1);
    EXPECT_EQ(view.PathField, Logs());
    EXPECT_EQ(program_.MainView.Text(MainControl::SourceDirectory),
              ShortenPath(Logs(), kPathFieldLength));
    EXPECT_EQ(program_.MainView.Hints[MainControl::SourceDirectory], Logs());
    // Hidden entries, names without ".cbr"/".log" at the end and directories are left out;
    // the masks take any case.
    EXPECT_EQ(view.FileNames, Names({"x.CBR", "y.Log"}));
    // The chain down from the root, then the sub-directories without regard to case.
    ASSERT_FALSE(view.Lines.empty());
    EXPECT_EQ(view.Lines.front().Path, program_.Directory.CurrentDrive());
    EXPECT_EQ(view.Lines.front().Level, 0);
    EXPECT_EQ(view.CurrentAndBelow(), Names({"logs", "Alpha", "beta", "gamma"}));
    EXPECT_EQ(view.Lines[static_cast<std::size_t>(view.SelectedLine)].Path, Logs());
    EXPECT_EQ(view.Lines.back().Level,
              view.Lines[static_cast<std::size_t>(view.SelectedLine)].Level + 1);
    EXPECT_EQ(program_.Directory.SourceDirectory(), Logs());
    EXPECT_EQ(program_.Directory.SourceFileNames(), Names({"x.CBR", "y.Log"}));
    EXPECT_TRUE(program_.Dialogs.Messages.empty());

    // Afterwards it shows where it was, not centred again.
    program_.Directory.OnCancel();
    program_.Main.OnBrowseDirectory();
    EXPECT_EQ(view.CentredShowings, 1);
    EXPECT_TRUE(view.Visible);
}

TEST_F(DirectoryWindowTest, EntersDirectoriesDownAndUp) {
    struct Case {
        const char* line;
        const char* entered;
        Names currentAndBelow;
        Names files;
    };
    const Case cases[] = {
        {"beta", "beta", {"beta", "deep"}, {"b.cbr"}},
        {"gamma", "gamma", {"gamma"}, {}},  // an empty directory: no files, no run finds anything
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        program_.Browse();
        Enter(c.line);
        EXPECT_EQ(program_.DirectoryView.PathField, Join(Logs(), c.entered));
        EXPECT_EQ(program_.DirectoryView.CurrentAndBelow(), c.currentAndBelow);
        EXPECT_EQ(program_.DirectoryView.FileNames, c.files);
        EXPECT_EQ(program_.Directory.SourceDirectory(), Join(Logs(), c.entered));
        // A chain line goes back up to its directory.
        Enter("logs");
        EXPECT_EQ(program_.DirectoryView.PathField, Logs());
        EXPECT_EQ(program_.DirectoryView.CurrentAndBelow().size(), 4u);
    }
    // Rows outside the list change nothing.
    program_.Directory.OnDirectoryEntered(-1);
    program_.Directory.OnDirectoryEntered(1000);
    EXPECT_EQ(program_.Directory.SourceDirectory(), Logs());
}

TEST_F(DirectoryWindowTest, TheMainWindowShowsTheDirectoryThatTheNextRunReads) {
    program_.Browse();
    const std::string beta = Join(Logs(), "beta");
    // Entering a directory, without "Select", changes the next run's source; the main
    // window's field follows at once.
    Enter("beta");
    EXPECT_EQ(program_.Directory.SourceDirectory(), beta);
    EXPECT_EQ(program_.MainView.Hints[MainControl::SourceDirectory], beta);
    EXPECT_EQ(program_.MainView.Text(MainControl::SourceDirectory),
              ShortenPath(beta, kPathFieldLength));
    program_.Main.OnBrowseDirectory();
    program_.Directory.OnCancel();  // Cancel hides and keeps the directory
    EXPECT_FALSE(program_.DirectoryView.Visible);
    EXPECT_EQ(program_.Directory.SourceDirectory(), beta);
    EXPECT_EQ(program_.MainView.Hints[MainControl::SourceDirectory], beta);

    program_.Main.OnBrowseDirectory();
    Enter("deep");
    program_.Directory.OnSelect();
    EXPECT_FALSE(program_.DirectoryView.Visible);
    EXPECT_EQ(program_.MainView.Hints[MainControl::SourceDirectory], Join(beta, "deep"));
    EXPECT_EQ(program_.MainView.Text(MainControl::SourceDirectory),
              ShortenPath(Join(beta, "deep"), kPathFieldLength));

    // The close box hides like Cancel.
    program_.Main.OnBrowseDirectory();
    program_.Directory.OnClose();
    EXPECT_FALSE(program_.DirectoryView.Visible);
    EXPECT_EQ(program_.Directory.SourceDirectory(), Join(beta, "deep"));

    // A run reads what the field shows.
    WriteBytes(Join(Join(beta, "deep"), "c.log"),
               "QSO: 14000 CW 2006-03-12 0815 QX2CD 599 012 QX1AB 599 007\r\n");
    program_.MainView.Type("QX1AB");
    program_.Main.OnStart();
    ASSERT_EQ(program_.Dialogs.Messages.size(), 1u);
    EXPECT_NE(program_.Dialogs.Messages.front().Text.find(Join(Join(beta, "deep"), "TALMIRO")),
              std::string::npos);
}

TEST_F(DirectoryWindowTest, DirectoryThatCannotBeEnteredChangesNothing) {
    program_.Browse();
    const std::vector<DirectoryLine> before = program_.DirectoryView.Lines;
    std::filesystem::remove_all(Join(Logs(), "gamma"));
    Enter("gamma");

    ASSERT_EQ(program_.Dialogs.Messages.size(), 1u);
    const Message& box = program_.Dialogs.Messages.front();
    EXPECT_EQ(box.Text, "Invalid filename.\n" + Join(Logs(), "gamma") +
                            ": cannot read the folder: it or a folder on its way is missing.");
    EXPECT_EQ(box.Caption, "Talmiro");
    EXPECT_EQ(box.Icon, MessageIcon::Error);
    EXPECT_EQ(box.Owner, DialogOwner::DirectoryWindow);
    EXPECT_EQ(program_.DirectoryView.Lines, before);
    EXPECT_EQ(program_.DirectoryView.PathField, Logs());
    EXPECT_EQ(program_.DirectoryView.FileNames.size(), 2u);

    // A file list whose directory went away keeps its names and says why.
    std::filesystem::remove_all(Logs());
    EXPECT_THROW(program_.Directory.RefreshFileList(), FileError);
    EXPECT_EQ(program_.Directory.SourceFileNames().size(), 2u);
}

TEST_F(DirectoryWindowTest, AStartDirectoryThatIsGoneStillShowsTheWindow) {
    FakeProgram program(Join(Logs(), "no-such-directory"));
    program.Main.OnBrowseDirectory();
    ASSERT_EQ(program.Dialogs.Messages.size(), 1u);
    EXPECT_EQ(program.Dialogs.Messages.front().Text,
              "Invalid filename.\n" + Join(Logs(), "no-such-directory") +
                  ": cannot read the folder: it or a folder on its way is missing.");
    EXPECT_TRUE(program.DirectoryView.Visible);
    EXPECT_FALSE(program.DirectoryView.DriveTexts.empty());
}

TEST_F(DirectoryWindowTest, EachDriveKeepsItsDirectory) {
    // Two directories stand in for the roots of two drives.
    const std::string driveA = Logs();
    const std::string driveB = Join(Logs(), "gamma");
    DriveSystem drives;
    drives.List = [&] {
        return std::vector<Drive>{{driveA, "CONTEST", DriveKind::Fixed},
                                  {driveB, "", DriveKind::Removable}};
    };
    drives.Of = [&](std::string_view) { return driveA; };
    FakeProgram program(Join(Join(driveA, "beta"), "deep"), drives);
    program.Browse();
    auto& view = program.DirectoryView;
    EXPECT_EQ(view.SelectedDrive, 0);
    EXPECT_EQ(view.DriveTexts.size(), 2u);
    EXPECT_EQ(view.Lines.size(), 3u);
    EXPECT_EQ(view.Lines[1].Text, "beta");
    EXPECT_EQ(view.Lines[2].Text, "deep");
    EXPECT_EQ(view.SelectedLine, 2);

    program.Directory.OnDriveChosen(1);
    EXPECT_EQ(program.Directory.SourceDirectory(), driveB);
    EXPECT_EQ(view.PathField, driveB);
    program.Directory.OnDriveChosen(0);
    EXPECT_EQ(program.Directory.SourceDirectory(), Join(Join(driveA, "beta"), "deep"));
    EXPECT_EQ(view.SelectedLine, 2);

    // A drive whose directory is gone is reported and changes nothing.
    std::filesystem::remove_all(driveB);
    program.Directory.OnDriveChosen(1);
    ASSERT_EQ(program.Dialogs.Messages.size(), 1u);
    EXPECT_EQ(program.Dialogs.Messages.front().Caption, "Talmiro");
    EXPECT_EQ(program.Directory.CurrentDrive(), driveA);
    EXPECT_EQ(program.Directory.SourceDirectory(), Join(Join(driveA, "beta"), "deep"));
    EXPECT_EQ(view.PathField, Join(Join(driveA, "beta"), "deep"));
}

TEST(DriveTextTest, ShowsWhatEachKindOfDriveIsKnownBy) {
#ifdef _WIN32
    EXPECT_EQ(DriveText({"C:\\", "SYSTEM", DriveKind::Fixed}), "c: [SYSTEM]");
    EXPECT_EQ(DriveText({"D:\\", "", DriveKind::CdRom}), "d: []");
    EXPECT_EQ(DriveText({"A:\\", "", DriveKind::Removable}), "a:");
    EXPECT_EQ(DriveText({"Z:\\", "\\\\server\\logs", DriveKind::Network}), "z: \\\\server\\logs");
    EXPECT_EQ(DriveOf("c:\\contest\\logs"), "C:\\");
#else
    EXPECT_EQ(DriveText({"/media/usb", "CONTEST", DriveKind::Fixed}), "/media/usb [CONTEST]");
    EXPECT_EQ(DriveText({"/", "", DriveKind::Fixed}), "/");
    EXPECT_EQ(DriveOf("/no/such/place"), "/");
    for (const Drive& drive : ListDrives()) {
        for (const char* pseudo : {"/proc", "/sys", "/dev", "/run"})
            EXPECT_NE(drive.Root.rfind(pseudo, 0), 0u) << drive.Root;
    }
#endif
}

}  // namespace
}  // namespace talmiro::test
