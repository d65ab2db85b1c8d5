// The missing-log window's behaviour through fake views: what it lists and for which minimum,
// the list it saves and the refusal to save it over a log, the list becoming the main window's
// next run, and the reading's progress with the rest of the program waiting for it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/generator.h"
#include "engine/missing_logs.h"
#include "engine/system_files.h"
#include "engine/text.h"
#include "engine/text_file.h"
#include "fake_views.h"
#include "ui/shorten_path.h"

namespace talmiro::test {
namespace {

using Lines = std::vector<std::string>;

// Three stations' logs. Named but without a log: QX8MN (three logs, four lines), QX6ST (two
// logs, logged as "QX6ST/QRP" once) and QX9ZZ (one log). QX2CD and QX1AB are named too and sent
// their logs, QX2CD under a file name of its own.
const struct {
    const char* name;
    const char* bytes;
} kContest[] = {
    {"a.log",
     "START-OF-LOG: 3.0\r\nCALLSIGN: QX1AB\r\n"
     "QSO: 14000 CW 2006-03-12 0815 QX1AB 599 001 QX8MN 599 010\r\n"
     "QSO: 14000 CW 2006-03-12 0816 QX1AB 599 002 QX6ST 599 011\r\n"
     "QSO: 14000 CW 2006-03-12 0817 QX1AB 599 003 QX9ZZ 599 012\r\n"
     "QSO: 14000 CW 2006-03-12 0818 QX1AB 599 004 QX2CD 599 013\r\n"
     "END-OF-LOG:\r\n"},
    {"b.cbr",
     "START-OF-LOG: 3.0\r\nCALLSIGN: QX2CD\r\n"
     "QSO: 7000 CW 2006-03-12 0900 QX2CD 599 001 QX8MN 599 020\r\n"
     "QSO: 7000 CW 2006-03-12 0901 QX2CD 599 002 QX8MN 599 021\r\n"
     "QSO: 7000 CW 2006-03-12 0902 QX2CD 599 003 QX6ST/QRP 599 022\r\n"
     "END-OF-LOG:\r\n"},
    {"c.log",
     "START-OF-LOG: 3.0\r\nCALLSIGN: QX3EF\r\n"
     "QSO: 3500 CW 2006-03-12 1000 QX3EF 599 001 QX8MN 599 030\r\n"
     "QSO: 3500 CW 2006-03-12 1001 QX3EF 599 002 QX1AB 599 031\r\n"
     "END-OF-LOG:\r\n"},
};

// The rows as "CALL logs lines".
Lines Rows(const std::vector<MissingLog>& missing) {
    Lines rows;
    for (const auto& m : missing)
        rows.push_back(m.Call + " " + std::to_string(m.Logs) + " " + std::to_string(m.QsoLines));
    return rows;
}

class MissingWindowTest : public ::testing::Test {
protected:
    MissingWindowTest() {
        std::filesystem::create_directory(Logs());
        for (const auto& log : kContest) WriteBytes(Join(Logs(), log.name), log.bytes);
    }

    std::string Logs() const { return dir_ / "logs"; }
    // Browses to the logs and opens the missing-log window, which reads them.
    void Open() {
        program_.Browse();
        program_.Main.OnMissingLogs();
    }
    void Save(const std::optional<std::string>& path) {
        program_.Dialogs.NextFileName = path;
        program_.Missing.OnSaveList();
    }
    FakeMissingView& View() { return program_.MissingView; }
    const std::vector<Message>& Messages() const { return program_.Dialogs.Messages; }

    TempDir dir_;
    FakeProgram program_{Logs()};
};

TEST_F(MissingWindowTest, ListsTheStationsWithoutALogAsTheCommandLineFindsThem) {
    Open();
    EXPECT_TRUE(View().Visible);
    EXPECT_EQ(View().MinLogsField, 2);
    EXPECT_EQ(View().RowTexts(), (Lines{"QX8MN 3 4", "QX6ST 2 2"}));
    EXPECT_EQ(View().Texts[MissingControl::Exchange], "Exchange: rst serial");
    EXPECT_EQ(View().Texts[MissingControl::Status], "2 stations sent no log.");
    EXPECT_TRUE(View().Enabled[MissingControl::SaveList]);
    EXPECT_TRUE(View().Enabled[MissingControl::UseList]);
    EXPECT_TRUE(Messages().empty());
}

// A log in UTF-16 without its mark is read as the command line reads it; one in UTF-32 gives
// no line and is named in a box once the stations are listed, as --missing names it.
TEST_F(MissingWindowTest, ALogInUtf32IsNamedOnceTheStationsAreListed) {
    WriteBytes(Join(Logs(), "d.log"),
               Wide("QSO: 3500 CW 2006-03-12 1100 QX4GH 599 001 QX9ZZ 599 040\r\n", 2));
    WriteBytes(Join(Logs(), "e.log"),
               Wide("QSO: 3500 CW 2006-03-12 1101 QX5JK 599 001 QX9ZZ 599 041\r\n", 4));
    Open();
    EXPECT_EQ(View().RowTexts(), (Lines{"QX8MN 3 4", "QX6ST 2 2", "QX9ZZ 2 2"}));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text, "No QSO line was taken from " + Join(Logs(), "e.log") +
                                      ": it is in UTF-32, which is not read as text.");
    EXPECT_EQ(Messages()[0].Caption, "Missing logs");
    EXPECT_EQ(Messages()[0].Owner, DialogOwner::MissingWindow);

    // Read again, it is named again, once.
    program_.Main.OnMissingLogs();
    EXPECT_EQ(Messages().size(), 2u);
}

// The window reads the logs with the main window's layout: in "rst serial -" the received
// call is the fourth field after the sent call, where these logs hold the received report.
TEST_F(MissingWindowTest, ReadsTheLogsWithTheMainWindowsLayout) {
    const ExchangeLayout layout = ExchangeLayout::Parse("rst serial -");
    program_.Main.SetExchangeLayout(layout);
    Open();
    EXPECT_EQ(View().Texts[MissingControl::Exchange], "Exchange: rst serial -");
    const SourceSelection sources{Logs(), program_.Directory.SourceFileNames()};
    EXPECT_EQ(View().RowTexts(), Rows(FindMissingLogs(sources, 2, layout)));
    EXPECT_NE(View().RowTexts(), Rows(FindMissingLogs(sources, 2)));
}

// A new minimum takes its rows from the reading already done, in the same order as a reading
// for that minimum would give them; the logs are not read again.
TEST_F(MissingWindowTest, AnotherMinimumListsWhatTheCommandLineListsForIt) {
    Open();
    const SourceSelection sources{Logs(), program_.Directory.SourceFileNames()};
    const struct {
        int minLogs;
        Lines rows;
        const char* status;
    } cases[] = {
        {1, {"QX8MN 3 4", "QX6ST 2 2", "QX9ZZ 1 1"}, "3 stations sent no log."},
        {3, {"QX8MN 3 4"}, "1 station sent no log."},
        {4, {}, "Every call that 4 or more logs name sent a log."},
        {2, {"QX8MN 3 4", "QX6ST 2 2"}, "2 stations sent no log."},
        {0, {"QX8MN 3 4", "QX6ST 2 2", "QX9ZZ 1 1"}, "3 stations sent no log."},  // field empty
    };
    View().Display.clear();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minLogs);
        View().ChooseMinLogs(c.minLogs);
        EXPECT_EQ(View().RowTexts(), c.rows);
        EXPECT_EQ(View().RowTexts(), Rows(FindMissingLogs(sources, std::max(1, c.minLogs))));
        EXPECT_EQ(View().Texts[MissingControl::Status], c.status);
        EXPECT_EQ(View().Enabled[MissingControl::SaveList], !c.rows.empty());
        EXPECT_EQ(View().Enabled[MissingControl::UseList], !c.rows.empty());
    }
    EXPECT_EQ(std::count(View().Display.begin(), View().Display.end(), "Wait"), 0)
        << "the logs were read again";
}

TEST_F(MissingWindowTest, SavesTheListedCallsAsACallSignList) {
    Open();
    const std::string list = dir_ / "missing.txt";
    Save(list);
    EXPECT_EQ(program_.Dialogs.LastSuggestedName, "missing.txt");
    ASSERT_EQ(program_.Dialogs.LastFilters.size(), 2u);
    EXPECT_EQ(program_.Dialogs.LastFilters[0].Pattern, "*.txt");
    EXPECT_EQ(ReadBytes(list), "QX8MN\r\nQX6ST\r\n");
    EXPECT_EQ(View().Texts[MissingControl::Status], "Saved as " + list);

    // Saved again over the first, for another minimum; the list is replaced whole.
    View().ChooseMinLogs(1);
    Save(list);
    EXPECT_EQ(ReadBytes(list), "QX8MN\r\nQX6ST\r\nQX9ZZ\r\n");
    EXPECT_EQ(EntryNames(dir_.Path()), (Lines{"logs", "missing.txt"})) << "a file left beside";

    // Cancelled: nothing is written.
    View().ChooseMinLogs(3);
    Save(std::nullopt);
    EXPECT_EQ(ReadBytes(list), "QX8MN\r\nQX6ST\r\nQX9ZZ\r\n");
    EXPECT_EQ(View().Texts[MissingControl::Status], "1 station sent no log.");
    EXPECT_TRUE(Messages().empty());
}

// A list saved over one of the logs would lose that log and be read as a log by the next run,
// whatever name the log goes under.
TEST_F(MissingWindowTest, RefusesToSaveTheListOverALog) {
    Open();
    const std::string log = Join(Logs(), "b.cbr");
    Lines refused = {log, Join(Join(Logs(), "..") + kPathSeparator + "logs", "b.cbr")};
#ifndef _WIN32
    std::filesystem::create_symlink(log, dir_ / "link.txt");
    refused.push_back(dir_ / "link.txt");
#endif
    for (const std::string& path : refused) {
        SCOPED_TRACE(path);
        program_.Dialogs.Messages.clear();
        program_.Dialogs.NextFileName = path;
        program_.Missing.OnUseList();
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0].Text,
                  "The list must not be one of the logs: it would replace " + log + ".");
        EXPECT_EQ(Messages()[0].Caption, "Error");
        EXPECT_EQ(Messages()[0].Owner, DialogOwner::MissingWindow);
        EXPECT_EQ(ReadBytes(log), kContest[1].bytes);
        // Nothing reached the main window, and the window stays for another choice.
        EXPECT_EQ(program_.MainView.Text(MainControl::CallList), "");
        EXPECT_TRUE(View().Visible);
    }
}

TEST_F(MissingWindowTest, AListThatCannotBeWrittenIsReported) {
    Open();
    const std::string list = Join(dir_ / "no-such-directory", "missing.txt");
    Save(list);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text, "Invalid filename.\n" + list +
                                      ": cannot create it: it or a folder on its way is missing.");
    EXPECT_EQ(Messages()[0].Caption, "Talmiro");
    EXPECT_EQ(Messages()[0].Icon, MessageIcon::Error);
    EXPECT_EQ(Messages()[0].Owner, DialogOwner::MissingWindow);
    EXPECT_EQ(View().Texts[MissingControl::Status], "2 stations sent no log.");
}

// "Use as list" and Start: the stations found missing get their check logs in one list run,
// each the check log that a run of its own writes.
TEST_F(MissingWindowTest, TheListBecomesTheNextRunsList) {
    Open();
    const std::string list = dir_ / "missing.txt";
    program_.Dialogs.NextFileName = list;
    program_.Missing.OnUseList();
    EXPECT_EQ(ReadBytes(list), "QX8MN\r\nQX6ST\r\n");
    const std::string shown = LowerCase(list);
    EXPECT_EQ(program_.MainView.Text(MainControl::CallList), ShortenPath(shown, kPathFieldLength));
    EXPECT_EQ(program_.MainView.Hints[MainControl::CallList], shown);
    EXPECT_FALSE(View().Visible);
    EXPECT_EQ(program_.MainView.Focused, MainControl::Start);

    program_.Main.OnStart();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text, "End of logs generation!\nData were saved in TALMIRO directory.");
    EXPECT_EQ(EntryNames(Join(Logs(), "TALMIRO")), (Lines{"qx6st.cbr", "qx8mn.cbr"}));
    const std::string alone = dir_ / "alone";
    CopyTree(Logs(), alone);
    std::filesystem::remove_all(Join(alone, "TALMIRO"));
    RecordingSink silent;
    Generator generator(silent, program_.Clock);
    for (const char* call : {"QX8MN", "QX6ST"}) {
        SCOPED_TRACE(call);
        const std::optional<WrittenLog> written = generator.GenerateLog(call, SettingsFor(alone));
        ASSERT_TRUE(written.has_value());
        EXPECT_EQ(ReadBytes(Join(Join(Logs(), "TALMIRO"), LowerCase(call) + ".cbr")),
                  ReadBytes(written->Path));
    }

    // Saved as it stands, the list is used again without asking for a file.
    program_.Main.OnMissingLogs();
    program_.Dialogs.NextFileName = dir_ / "other.txt";
    program_.Missing.OnSaveList();
    const int dialogs = program_.Dialogs.SaveDialogs;
    program_.Missing.OnUseList();
    EXPECT_EQ(program_.Dialogs.SaveDialogs, dialogs);
    EXPECT_EQ(program_.MainView.Hints[MainControl::CallList], LowerCase(dir_ / "other.txt"));
}

TEST_F(MissingWindowTest, UseAsListAsksForAFileAndDoesNothingWhenCancelled) {
    Open();
    program_.Dialogs.NextFileName = std::nullopt;
    program_.Missing.OnUseList();
    EXPECT_EQ(program_.Dialogs.SaveDialogs, 1);
    EXPECT_EQ(program_.MainView.Text(MainControl::CallList), "");
    EXPECT_TRUE(View().Visible);
}

// The file bar follows the files as a run's does, shown at most once between two waits for
// the window's events, however many files the reading's thread reached meanwhile, and hidden
// again at the end; the window answers at least once.
TEST_F(MissingWindowTest, TheFileBarFollowsTheReading) {
    program_.Browse();
    View().Display.clear();
    program_.Main.OnMissingLogs();
    const Lines& display = View().Display;
    ASSERT_GE(display.size(), 4u);
    EXPECT_EQ(display.front(), "Status Reading the logs...");
    EXPECT_EQ(display[display.size() - 2], "FileProgress 0-3 at 0 hidden");
    EXPECT_EQ(display.back(), "Status 2 stations sent no log.");
    const std::string shown = "FileProgress 0-3 at ";
    int waits = 0;
    int position = 0;
    bool barShownSinceWait = false;
    for (std::size_t i = 1; i + 2 < display.size(); ++i) {
        SCOPED_TRACE(display[i]);
        if (display[i] == "Wait") {
            ++waits;
            barShownSinceWait = false;
            continue;
        }
        ASSERT_TRUE(display[i].starts_with(shown) && display[i].ends_with(" shown"));
        EXPECT_FALSE(barShownSinceWait) << "the bar was shown twice without a wait between";
        barShownSinceWait = true;
        const int at = std::stoi(display[i].substr(shown.size()));
        EXPECT_GE(at, position) << "the bar went back";
        EXPECT_LE(at, 2);
        position = at;
    }
    EXPECT_GE(waits, 1);
}

// While the logs are read the window answers, but nothing else begins: no save, no second
// reading, no detection of the layout, no run; a new minimum is the one the rows come with,
// and an Exit waits for the end.
TEST_F(MissingWindowTest, DuringTheReadingNothingElseBegins) {
    program_.Browse();
    program_.MainView.Type("QX1AB");
    bool buttonsOff = false;
    View().DuringReading([&] {
        buttonsOff =
            !View().Enabled[MissingControl::SaveList] && !View().Enabled[MissingControl::UseList];
        program_.Dialogs.NextFileName = dir_ / "missing.txt";
        program_.Missing.OnSaveList();
        program_.Missing.OnUseList();
        program_.Main.OnMissingLogs();
        program_.Main.OnDetectExchange();
        program_.Main.OnStart();
        View().ChooseMinLogs(1);
        program_.Main.OnExit();
        EXPECT_EQ(program_.MainView.ProgramEnds, 0);
    });
    program_.Main.OnMissingLogs();
    EXPECT_TRUE(buttonsOff);
    EXPECT_EQ(program_.Dialogs.SaveDialogs, 0);
    EXPECT_FALSE(PathExists(Join(Logs(), "TALMIRO"))) << "a run began";
    EXPECT_EQ(View().Showings, 2) << "a second reading began, or the window was not fronted";
    EXPECT_EQ(View().RowTexts(), (Lines{"QX8MN 3 4", "QX6ST 2 2", "QX9ZZ 1 1"}));
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(program_.Dialogs.Questions.empty()) << "the layout was detected";
    EXPECT_EQ(program_.MainView.ProgramEnds, 1);
}

TEST_F(MissingWindowTest, NeedsTheDirectoryAndReportsALogThatCannotBeRead) {
    program_.Main.OnMissingLogs();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text, "Directory are not set!");
    EXPECT_EQ(Messages()[0].Caption, "Error");
    EXPECT_FALSE(View().Visible);

    program_.Dialogs.Messages.clear();
    program_.Browse();
    // Gone once it is listed, before the reading comes to it.
    View().WhenShown([&] { std::filesystem::remove(Join(Logs(), "c.log")); });
    program_.Main.OnMissingLogs();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text, "File not found.\n" + Join(Logs(), "c.log") +
                                      ": cannot open it: there is no such file.");
    EXPECT_EQ(Messages()[0].Caption, "Talmiro");
    EXPECT_EQ(Messages()[0].Owner, DialogOwner::MissingWindow);
    EXPECT_EQ(View().RowTexts(), Lines{});
    EXPECT_EQ(View().Texts[MissingControl::Status], "");
    EXPECT_FALSE(View().Enabled[MissingControl::SaveList]);
    EXPECT_FALSE(View().Enabled[MissingControl::UseList]);
    EXPECT_FALSE(View().Bar.Visible);
    EXPECT_FALSE(program_.Missing.Reading());
}

}  // namespace
}  // namespace talmiro::test
