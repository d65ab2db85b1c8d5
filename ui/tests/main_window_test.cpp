// The main window's behaviour through a fake view: the input checks, the runs and their
// messages, the progress bars, one run at a time, Exit during a run, and file failures.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <thread>

#include "engine/file_error.h"
#include "engine/generator.h"
#include "engine/system_files.h"
#include "engine/tests/refused_threads.h"
#include "engine/text.h"
#include "engine/text_file.h"
#include "fake_views.h"
#include "ui/shorten_path.h"

namespace talmiro::test {
namespace {

const char kBatchText[] = "End of logs generation!\nData were saved in TALMIRO directory.";

std::string SingleRunText(const std::string& outputPath) {
    return "End of log generation!\nData were saved in file:\n\n" + outputPath;
}

// The check logs in directory by name, with their bytes; none where it is no directory.
std::map<std::string, std::string> CheckLogsIn(const std::string& directory) {
    std::map<std::string, std::string> logs;
    if (!std::filesystem::is_directory(directory)) return logs;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        if (entry.is_regular_file())
            logs[entry.path().filename().string()] = ReadBytes(entry.path().string());
    return logs;
}

// Browses to the logs and types callSign.
void Prepare(FakeProgram& program, const std::string& callSign) {
    program.Browse();
    program.MainView.Type(callSign);
}

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() { WriteLogs(Logs()); }

    std::string Logs() const { return dir_ / "logs"; }
    std::string CheckLog(const std::string& name) const {
        return Join(Join(Logs(), "TALMIRO"), name);
    }
    void Prepare(const std::string& callSign) { test::Prepare(program_, callSign); }
    void ChooseList(const std::string& path) {
        program_.Dialogs.NextFileName = path;
        program_.Main.OnBrowseList();
    }
    const std::vector<Message>& Messages() const { return program_.Dialogs.Messages; }
    std::string Shown(MainControl control) const { return program_.MainView.Text(control); }

    TempDir dir_;
    FakeProgram program_{Logs()};
};

TEST_F(MainWindowTest, StartChecksItsInputs) {
    struct Case {
        const char* name;
        const char* callSign;
        bool browse;
        const char* text;
        bool focusOnCallSign;
    };
    const Case cases[] = {
        {"nothing set", "", true, "Callsign or list are not set!", true},
        // the call-sign check comes first
        {"no call sign, no directory", "", false, "Callsign or list are not set!", true},
        {"call sign, no directory", "QX1AB", false, "Directory are not set!", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeProgram program(Logs());
        if (c.browse) program.Browse();
        program.MainView.Type(c.callSign);
        program.Main.RecordsFound(7);
        program.MainView.Focused.reset();
        program.Main.OnStart();

        ASSERT_EQ(program.Dialogs.Messages.size(), 1u);
        const Message& box = program.Dialogs.Messages.front();
        EXPECT_EQ(box.Text, c.text);
        EXPECT_EQ(box.Caption, "Error");
        EXPECT_EQ(box.Icon, MessageIcon::Error);
        EXPECT_EQ(program.MainView.Focused == MainControl::CallSign, c.focusOnCallSign);
        EXPECT_EQ(program.MainView.Text(MainControl::FoundCount), "7");  // no run began
        EXPECT_FALSE(PathExists(CheckLog("")));
    }
}

TEST_F(MainWindowTest, FirstStateOfTheWindow) {
    EXPECT_TRUE(program_.MainView.WholeRecordTicked);
    EXPECT_EQ(program_.MainView.OrderItem, 0);
    EXPECT_EQ(Shown(MainControl::FoundCount), "0");
    EXPECT_EQ(Shown(MainControl::SourceDirectory), "");
    EXPECT_EQ(program_.MainView.Focused, MainControl::CallSign);
    EXPECT_FALSE(program_.MainView.Bars[MainControl::FileProgress].Visible);
    EXPECT_TRUE(program_.MainView.Bars[MainControl::ListProgress].Visible);
    EXPECT_EQ(Shown(MainControl::SettingsLine),
              "Exchange layout: rst serial     Check logs: TALMIRO in the source directory");
}

TEST_F(MainWindowTest, EnterStartsRunWithoutAddingCharacter) {
    Prepare("qx1ab\r");
    EXPECT_EQ(Shown(MainControl::CallSign), "QX1AB");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages().front().Text, SingleRunText(CheckLog("qx1ab.cbr")));
    EXPECT_EQ(Shown(MainControl::FoundCount), "2");
    EXPECT_FALSE(program_.Main.OnCallSignKey('A'));
}

TEST_F(MainWindowTest, TypingResetsCountAndStatus) {
    Prepare("QX1AB");
    program_.Main.OnStart();
    EXPECT_EQ(Shown(MainControl::FoundCount), "2");
    program_.Main.SortStarted(2);
    program_.MainView.SetText(MainControl::CallSign, "QX1A");
    EXPECT_EQ(Shown(MainControl::FoundCount), "0");
    EXPECT_EQ(Shown(MainControl::Status), "");

    // A run showing the call sign already there is no change; another one is.
    program_.Main.RecordsFound(5);
    program_.Main.CallStarted("QX1A");
    EXPECT_EQ(Shown(MainControl::FoundCount), "5");
    program_.Main.CallStarted("QX3EF");
    EXPECT_EQ(Shown(MainControl::CallSign), "QX3EF");
    EXPECT_EQ(Shown(MainControl::FoundCount), "0");
}

TEST_F(MainWindowTest, SingleRunShowsTheCheckLog) {
    Prepare("QX1AB");
    bool viewerShownAtMessage = true;
    program_.Dialogs.OnMessage = [&](const Message&) {
        viewerShownAtMessage = program_.ViewerView.Visible;
    };
    // A log that arrives during the run is not read by it, but listed after it.
    program_.MainView.DuringRun([&] { WriteBytes(Join(Logs(), "zz-late.log"), "QSO: late\r\n"); });
    program_.Main.OnStart();

    const std::string outputPath = CheckLog("qx1ab.cbr");
    EXPECT_TRUE(PathExists(outputPath));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages().front().Text, SingleRunText(outputPath));
    EXPECT_EQ(Messages().front().Caption, "Information");
    EXPECT_EQ(Messages().front().Icon, MessageIcon::Information);
    EXPECT_FALSE(viewerShownAtMessage);

    const std::string written = ReadBytes(outputPath);
    EXPECT_NE(written.find("CALLSIGN: QX1AB\r\n"), std::string::npos);
    EXPECT_TRUE(program_.ViewerView.Visible);
    EXPECT_EQ(program_.ViewerView.Caption, UpperCase(outputPath));
    EXPECT_EQ(program_.ViewerView.Text, ViewerWindow::UnifyLineEnds(written));
    EXPECT_EQ(Shown(MainControl::FoundCount), "2");
    EXPECT_FALSE(program_.MainView.Bars[MainControl::FileProgress].Visible);
    EXPECT_EQ(program_.Directory.SourceFileNames(),
              std::vector<std::string>({"a.log", "b.CBR", "zz-late.log"}));
}

TEST_F(MainWindowTest, ASingleRunShowsItsProgressInExactlyThisSequence) {
    Prepare("QX1AB");
    program_.MainView.Display.clear();
    program_.Main.OnStart();
    // Two logs, each naming the call once; the file bar, hidden from the sorting on, goes on
    // counting the records as they are saved.
    const std::vector<std::string> expected = {
        "FoundCount 0",
        "FileProgress 0-2 at 0 hidden",
        "FileProgress 0-2 at 0 shown",
        "FileProgress 0-2 at 0 shown",
        "Status Searching in files.. ",
        "Pump",
        "FoundCount 1",
        "Pump",
        "FileProgress 0-2 at 1 shown",
        "Status Searching in files.. ",
        "Pump",
        "FoundCount 2",
        "Pump",
        "Status ",
        "FileProgress 0-2 at 0 shown",
        "FileProgress 0-1 at 0 shown",
        "FileProgress 0-1 at 0 hidden",
        "Status Sorting of data...",
        "Pump",
        "FileProgress 0-1 at 0 hidden",
        "Status Saving log of callsign QX1AB",
        "FileProgress 0-1 at 0 hidden",
        "FileProgress 0-1 at 1 hidden",
        "FileProgress 0-1 at 0 hidden",
        "FileProgress 0-1 at 0 hidden",
        "Status ",
    };
    EXPECT_EQ(program_.MainView.Display, expected);

    // A call nobody worked: the bar goes back to the start and hides, the status is cleared.
    program_.MainView.SetText(MainControl::CallSign, "QX9ZZ");
    program_.MainView.Display.clear();
    program_.Main.OnStart();
    const std::vector<std::string> nothing = {
        "FoundCount 0",
        "FileProgress 0-2 at 0 hidden",
        "FileProgress 0-2 at 0 shown",
        "FileProgress 0-2 at 0 shown",
        "Status Searching in files.. ",
        "Pump",
        "FileProgress 0-2 at 1 shown",
        "Status Searching in files.. ",
        "Pump",
        "Status ",
        "FileProgress 0-2 at 0 shown",
        "FileProgress 0-2 at 0 hidden",
    };
    EXPECT_EQ(program_.MainView.Display, nothing);
}

TEST_F(MainWindowTest, TheListBarTakesTheListedCallsAndRunsOneAhead) {
    WriteBytes(dir_ / "calls.txt", "QX9ZZ\r\n\r\nQX9YY\r\n\r\nQX9XX\r\n");
    Prepare("");
    ChooseList(dir_ / "calls.txt");
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first list" : "the list again");
        program_.MainView.Display.clear();
        program_.Main.OnStart();
        std::vector<std::string> listBar;
        for (const auto& shown : program_.MainView.Display)
            if (shown.starts_with("ListProgress")) listBar.push_back(shown);
        // Emptied, given the three calls (the empty lines name nobody), shown at 1, then 2, 3
        // and 3 (held at the end) as the calls' check logs are put in place, and hidden at
        // the end.
        const std::vector<std::string> expected = {
            run == 0 ? "ListProgress 0-0 at 0 shown" : "ListProgress 0-0 at 0 hidden",
            run == 0 ? "ListProgress 0-3 at 0 shown" : "ListProgress 0-3 at 0 hidden",
            "ListProgress 0-3 at 0 shown",
            "ListProgress 0-3 at 1 shown",
            "ListProgress 0-3 at 2 shown",
            "ListProgress 0-3 at 3 shown",
            "ListProgress 0-3 at 3 shown",
            "ListProgress 0-3 at 3 hidden",
        };
        EXPECT_EQ(listBar, expected);
    }
}

TEST_F(MainWindowTest, SingleRunThatFindsNothing) {
    Prepare("QX9ZZ");
    program_.Main.OnStart();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages().back().Text, "No records for callsign QX9ZZ.");
    EXPECT_EQ(Messages().back().Icon, MessageIcon::Information);
    EXPECT_FALSE(program_.ViewerView.Visible);
    EXPECT_FALSE(PathExists(CheckLog("qx9zz.cbr")));
}

TEST_F(MainWindowTest, TheTypedCallIsReadAsTheCommandLineReadsIt) {
    struct Case {
        const char* name;
        const char* typed;
        const char* text;   // the closing message
        const char* shown;  // the call-sign field after the run
        const char* count;
    };
    const Case cases[] = {
        // a blank typed after the call used to find nothing
        {"blanks around it", "  QX1AB ", "qx1ab.cbr", "QX1AB", "2"},
        {"lower case", "qx1ab", "qx1ab.cbr", "QX1AB", "2"},
        {"power suffix dropped", "QX1AB/QRP", "qx1ab.cbr", "QX1AB", "2"},
        {"a portable call in its logs' form", "QX1AB/P", "No records for callsign QX1AB_P.",
         "QX1AB_P", "0"},
        // nothing of a call is left: as if nothing was typed
        {"only blanks", "   ", "Callsign or list are not set!", "   ", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeProgram program(Logs());
        program.Browse();
        program.MainView.SetText(MainControl::CallSign, c.typed);
        program.Main.OnStart();
        ASSERT_EQ(program.Dialogs.Messages.size(), 1u);
        const std::string expected = std::string(c.text).ends_with(".cbr")
                                         ? SingleRunText(CheckLog(c.text))
                                         : std::string(c.text);
        EXPECT_EQ(program.Dialogs.Messages.front().Text, expected);
        EXPECT_EQ(program.MainView.Text(MainControl::CallSign), c.shown);
        EXPECT_EQ(program.MainView.Text(MainControl::FoundCount), c.count);
        std::filesystem::remove_all(CheckLog(""));
    }
}

// A log saved in UTF-32 is read as no text: the closing message names it, once, whether the
// run wrote a check log, found nothing, or ran a list that reads every log once per call.
TEST_F(MainWindowTest, TheClosingMessageNamesALogReadAsNoText) {
    WriteBytes(Join(Logs(), "c.log"),
               Wide("QSO: 7000 CW 2006-03-12 0931 QX6LM 599 005 QX1AB 599 011\r\n", 4));
    const std::string note = "\n\nNo QSO line was taken from " + Join(Logs(), "c.log") +
                             ": it is in UTF-32, which is not read as text.";
    const std::string listPath = dir_ / "calls.txt";
    WriteBytes(listPath, "QX1AB\r\nQX3EF\r\n");
    struct Case {
        const char* name;
        const char* call;
        bool list;
        std::string text;
    };
    const Case cases[] = {
        {"a check log written", "QX1AB", false, SingleRunText(CheckLog("qx1ab.cbr")) + note},
        {"nothing found", "QX9ZZ", false, "No records for callsign QX9ZZ." + note},
        {"a list", "QX1AB", true, kBatchText + note},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        program_.MainView.SetText(MainControl::CallSign, "");
        Prepare(c.call);
        if (c.list) ChooseList(listPath);
        program_.Main.OnStart();
        ASSERT_FALSE(Messages().empty());
        EXPECT_EQ(Messages().back().Text, c.text);
    }
}

// A list line that holds a NUL byte names no call: the closing message names it by its number,
// every NUL shown as <NUL>, as talmiro-cli does, and the list's other lines are run.
TEST_F(MainWindowTest, TheClosingMessageNamesAListLineWithANulByte) {
    const std::string listPath = dir_ / "calls.txt";
    const std::string nulLine = listPath + ", line 2 holds a NUL byte, read as no call: ";
    struct Case {
        const char* name;
        std::string list;
        std::string text;
    };
    const Case cases[] = {
        {"between two calls", std::string("QX9ZZ\r\nQX1AB\0junk\0\r\nQX1AB\r\n", 27),
         std::string(kBatchText) + "\nNo records for callsign QX9ZZ.\n\n" + nulLine +
             "QX1AB<NUL>junk<NUL>"},
        {"two such lines and no call", std::string("\r\n\0\r\nQX3EF\0\r\n", 13),
         "No records for any callsign of the list.\n\n" + nulLine + "<NUL>\n" + listPath +
             ", line 3 holds a NUL byte, read as no call: QX3EF<NUL>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(listPath, c.list);
        program_.Dialogs.Messages.clear();
        Prepare("");
        ChooseList(listPath);
        program_.Main.OnStart();
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages().front().Text, c.text);
        EXPECT_EQ(Messages().front().Caption, "Information");
    }
    EXPECT_TRUE(PathExists(CheckLog("qx1ab.cbr")));
}

TEST_F(MainWindowTest, BatchRunsTheWholeList) {
    // The list's name has capitals: the field shows it in lower case, the batch reads it as is.
    const std::string listPath = dir_ / "Calls.TXT";
    WriteBytes(listPath, "QX1AB\r\nQX9ZZ\r\n\r\nQX3EF\r\n");
    Prepare("QX3EF");  // a typed call sign does not stop the batch
    ChooseList(listPath);
    EXPECT_EQ(Shown(MainControl::CallList), LowerCase(listPath));
    EXPECT_EQ(program_.MainView.Hints[MainControl::CallList], LowerCase(listPath));

    program_.MainView.CallsShown.clear();
    bool listBarHiddenAtMessage = false;
    program_.Dialogs.OnMessage = [&](const Message&) {
        listBarHiddenAtMessage = !program_.MainView.Bars[MainControl::ListProgress].Visible;
    };
    program_.Main.OnStart();

    // Three calls: the bar starts at 1 and holds at 3 from the second call on.
    const std::vector<std::pair<std::string, int>> expected = {
        {"QX1AB", 2}, {"QX9ZZ", 3}, {"QX3EF", 3}};
    ASSERT_EQ(program_.MainView.CallsShown.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& [call, bar] = program_.MainView.CallsShown[i];
        EXPECT_EQ(call, expected[i].first);
        EXPECT_TRUE(bar.Visible);
        EXPECT_EQ(bar.Position, expected[i].second);
        EXPECT_EQ(bar.Max, 3);
    }
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages().front().Text,
              std::string(kBatchText) + "\nNo records for callsign QX9ZZ.");
    EXPECT_EQ(Messages().front().Caption, "Information");
    EXPECT_TRUE(listBarHiddenAtMessage);
    EXPECT_FALSE(program_.ViewerView.Visible);
    EXPECT_TRUE(PathExists(CheckLog("qx1ab.cbr")));
    EXPECT_TRUE(PathExists(CheckLog("qx3ef.cbr")));
    EXPECT_FALSE(PathExists(CheckLog("qx9zz.cbr")));
}

#ifndef _WIN32
// A list run on a system that has no thread to give: the run takes place on the window's own
// thread, with the check logs and the closing message of any list run.
TEST_F(MainWindowTest, AListRunWithoutThreadsRunsOnTheWindowsThread) {
    const std::string listPath = dir_ / "calls.txt";
    WriteBytes(listPath, "QX1AB\r\nQX9ZZ\r\nQX3EF\r\n");
    const std::string output = Join(Logs(), "TALMIRO");
    RecordingSink sink;
    Generator(sink, program_.Clock).RunCallList(listPath, SettingsFor(Logs()));
    const std::map<std::string, std::string> written = CheckLogsIn(output);
    std::filesystem::remove_all(output);

    Prepare("");
    ChooseList(listPath);
    const ChildOutcome outcome = RunInChild([&] {
        StartOnlyThreads(0);
        program_.Main.OnStart();
        std::string shown;
        for (const Message& message : Messages()) shown += message.Text + "|";
        return shown;
    });
    ASSERT_TRUE(outcome.Finished);
    EXPECT_EQ(outcome.Text, std::string(kBatchText) + "\nNo records for callsign QX9ZZ.|");
    EXPECT_EQ(written.size(), 2u);
    EXPECT_EQ(CheckLogsIn(output), written);
}
#endif

TEST_F(MainWindowTest, AListRunShowsTheScanOnceAndThenEachCheckLogInListOrder) {
    WriteBytes(dir_ / "calls.txt", "QX1AB\r\nQX9ZZ\r\n\r\nqx3ef \r\n");
    Prepare("QX3EF");
    ChooseList(dir_ / "calls.txt");
    program_.MainView.Display.clear();
    program_.MainView.CallsShown.clear();
    program_.Main.OnStart();

    // The status line and the count, in order: the scan of every log once, then each call's
    // check log put in place with its records; the call that found nothing shows none.
    std::vector<std::string> texts;
    std::vector<int> fileBarDuringScan;
    bool scanning = false;
    for (const auto& shown : program_.MainView.Display) {
        if (shown.starts_with("Status") || shown.starts_with("FoundCount")) {
            texts.push_back(shown);
            scanning = shown == "Status Searching in files.. ";
        } else if (scanning && shown.starts_with("FileProgress 0-2 at ")) {
            fileBarDuringScan.push_back(std::stoi(shown.substr(20)));
        }
    }
    const std::vector<std::string> expected = {
        "FoundCount 0", "Status Searching in files.. ",        "Status ",
        "FoundCount 0",  // QX1AB shown: the count and the status start again
        "Status ",      "Status Saving log of callsign QX1AB", "FoundCount 2", "Status ",
        "FoundCount 0",  // QX9ZZ
        "Status ",
        "FoundCount 0",  // QX3EF, read without its blank
        "Status ",      "Status Saving log of callsign QX3EF", "FoundCount 1", "Status ",
    };
    EXPECT_EQ(texts, expected);
    // The file bar follows the two logs once, forward only, up to the last.
    ASSERT_FALSE(fileBarDuringScan.empty());
    EXPECT_TRUE(std::is_sorted(fileBarDuringScan.begin(), fileBarDuringScan.end()));
    EXPECT_EQ(fileBarDuringScan.back(), 2);
    ASSERT_EQ(program_.MainView.CallsShown.size(), 3u);
    EXPECT_EQ(program_.MainView.CallsShown[2].first, "QX3EF");
    EXPECT_GE(program_.MainView.Waits, 1);  // the window answered during the run
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages().front().Text,
              std::string(kBatchText) + "\nNo records for callsign QX9ZZ.");
}

TEST_F(MainWindowTest, AListRunWritesAndFailsAsOneRunPerCall) {
    enum class Fault { None, OutputDirectoryIsAFile, CheckLogPlaceIsADirectory, LogUnreadable };
    struct Case {
        const char* name;
        Fault fault;
        const char* failedCall;  // the call the window shows when the error box comes
    };
    const Case cases[] = {
        {"no failure", Fault::None, nullptr},
        // the first call with records fails; the one before it found nothing
        {"TALMIRO is a file", Fault::OutputDirectoryIsAFile, "QX1AB"},
        // the second check log can't be put in place: the first stays
        {"a directory where a check log goes", Fault::CheckLogPlaceIsADirectory, "QX3EF"},
#ifdef __linux__
        // the scan fails, which one run per call meets in the first call's scan
        {"a log that can't be read", Fault::LogUnreadable, "QX9ZZ"},
#endif
    };
    const std::string list = "QX9ZZ\r\nQX1AB\r\nQX3EF\r\nQX1AB\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string logs = dir / "logs";
        WriteLogs(logs);
        WriteBytes(dir / "calls.txt", list);
        const std::string output = Join(logs, "TALMIRO");
        const auto makeFault = [&] {
            std::filesystem::remove_all(output);
            if (c.fault == Fault::OutputDirectoryIsAFile) WriteBytes(output, "in the way");
            if (c.fault == Fault::CheckLogPlaceIsADirectory)
                std::filesystem::create_directories(Join(output, "qx3ef.cbr"));
            // A file whose reading fails at its start, whoever reads it: the memory of the
            // process at address 0.
            if (c.fault == Fault::LogUnreadable && !PathExists(Join(logs, "c.log")))
                std::filesystem::create_symlink("/proc/self/mem", Join(logs, "c.log"));
        };

        // One run per call, as the window ran a list before, on the same logs and list.
        makeFault();
        RecordingSink sink;
        Generator oneByOne(sink, program_.Clock);
        std::string referenceMessage;
        try {
            oneByOne.RunCallList(dir / "calls.txt", SettingsFor(logs));
        } catch (const FileError& e) {
            // The error box's text: the message, where and why, and where the list stopped.
            referenceMessage = WithFullStop(e.what()) + "\n" + e.Explain() + "\n" + e.Note();
        }
        const std::map<std::string, std::string> written = CheckLogsIn(output);

        makeFault();
        FakeProgram program(logs);
        test::Prepare(program, "");
        program.Dialogs.NextFileName = dir / "calls.txt";
        program.Main.OnBrowseList();
        std::string callAtMessage;
        program.Dialogs.OnMessage = [&](const Message&) {
            callAtMessage = program.MainView.Text(MainControl::CallSign);
        };
        program.Main.OnStart();

        ASSERT_EQ(program.Dialogs.Messages.size(), 1u);
        const Message& box = program.Dialogs.Messages.front();
        if (c.fault == Fault::None) {
            EXPECT_EQ(box.Text, std::string(kBatchText) + "\nNo records for callsign QX9ZZ.");
            EXPECT_EQ(written.size(), 2u);
        } else {
            EXPECT_EQ(box.Text, referenceMessage);
            EXPECT_EQ(box.Caption, "Talmiro");
            EXPECT_EQ(callAtMessage, c.failedCall);
            EXPECT_EQ(sink.Only("CallStarted").back(),
                      "CallStarted(" + std::string(c.failedCall) + ")");
        }
        // The same check logs, byte for byte, and no other file.
        EXPECT_EQ(CheckLogsIn(output), written);
        EXPECT_FALSE(program.Main.Running());
    }
}

TEST_F(MainWindowTest, ProgressIsShownAtABoundedRateAndEndsOnTheTrueValues) {
    // Forty logs, each naming the last thirty calls of a list of forty.
    std::string list;
    for (int call = 0; call < 40; ++call) list += "QY" + std::to_string(call) + "AB\r\n";
    for (int log = 0; log < 40; ++log) {
        std::string text;
        for (int call = 10; call < 40; ++call)
            text += "QSO: 14000 CW 2006-03-12 0815 QX" + std::to_string(100 + log) + " 599 012 QY" +
                    std::to_string(call) + "AB 599 007\r\n";
        WriteBytes(Join(Logs(), "log" + std::to_string(log) + ".log"), text);
    }
    WriteBytes(dir_ / "calls.txt", list);
    const auto count = [&](std::string_view prefix) {
        return std::count_if(program_.MainView.Display.begin(), program_.MainView.Display.end(),
                             [&](const std::string& shown) { return shown.starts_with(prefix); });
    };

    // A clock that stands still: past the first showing, only the steps of a single run (the
    // scan, the sorting, the saving) and its end are shown, never each record or file.
    program_.MainView.ClockStep = std::chrono::milliseconds(0);
    Prepare("QY10AB");
    program_.MainView.Display.clear();
    program_.Main.OnStart();
    EXPECT_LE(count("FoundCount"), 4);
    EXPECT_LE(count("FileProgress"), 12);
    EXPECT_LE(count("Pump"), 1);
    EXPECT_EQ(Shown(MainControl::FoundCount), "40");
    EXPECT_FALSE(program_.MainView.Bars[MainControl::FileProgress].Visible);

    // A list run, the clock still: only the bars that come and go and the end are shown, not
    // each of the forty calls, and the end shows the last call with its records.
    ChooseList(dir_ / "calls.txt");
    program_.MainView.Display.clear();
    program_.MainView.CallsShown.clear();
    program_.Main.OnStart();
    EXPECT_LE(count("FoundCount"), 6);
    EXPECT_LE(count("FileProgress") + count("ListProgress"), 12);
    EXPECT_LE(program_.MainView.CallsShown.size(), 2u);
    EXPECT_EQ(Shown(MainControl::CallSign), "QY39AB");
    EXPECT_EQ(Shown(MainControl::FoundCount), "40");
    EXPECT_EQ(program_.MainView.Bars[MainControl::ListProgress].Position, 40);
    EXPECT_FALSE(program_.MainView.Bars[MainControl::ListProgress].Visible);
    EXPECT_FALSE(program_.MainView.Bars[MainControl::FileProgress].Visible);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages().back().Text,
              std::string(kBatchText) +
                  "\nNo records for callsigns QY0AB, QY1AB, QY2AB, QY3AB, QY4AB, QY5AB, QY6AB, "
                  "QY7AB, QY8AB, QY9AB.");
}

TEST_F(MainWindowTest, AListRunSkipsLinesThatCanNameNoCheckLogAndBuildsTheRest) {
    WriteBytes(Join(Logs(), "c.log"), "QSO: 7000 CW 2006-03-12 0710 QX3EF 599 004 CON 599 002\r\n");
    const std::string listPath = dir_ / "calls.txt";
    WriteBytes(listPath, "con\r\nQX1AB\r\nLPT1.txt\r\nQX9ZZ\r\nQX<3\r\nQX3EF\r\n");
    Prepare("");
    ChooseList(listPath);
    program_.Main.OnStart();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages().front().Text,
              std::string(kBatchText) +
                  "\nNo records for callsign QX9ZZ."
                  "\nSkipped the list lines CON, LPT1.TXT, QX<3: no check log can be named so.");
    EXPECT_EQ(Messages().front().Caption, "Information");
    EXPECT_EQ(EntryNames(Join(Logs(), "TALMIRO")),
              (std::vector<std::string>{"qx1ab.cbr", "qx3ef.cbr"}));

    // Typed, such a call keeps its refusal, now with the reason.
    FakeProgram typed(Logs());
    test::Prepare(typed, "CON");
    typed.Main.OnStart();
    ASSERT_EQ(typed.Dialogs.Messages.size(), 1u);
    EXPECT_EQ(typed.Dialogs.Messages.back().Text,
              "Invalid filename.\n" + CheckLog("con.cbr") +
                  ": cannot create it: Windows keeps the name for a device.");
    EXPECT_EQ(typed.Dialogs.Messages.back().Caption, "Talmiro");
}

TEST_F(MainWindowTest, AFileFailureThatEndsAListRunSaysWhereAndWhatItCost) {
    const std::string listPath = dir_ / "calls.txt";
    WriteBytes(listPath, "QX1AB\r\nQX9ZZ\r\nQX3EF\r\nQX1AB\r\n");
    std::filesystem::create_directories(CheckLog("qx3ef.cbr"));  // in the check log's way
    Prepare("");
    ChooseList(listPath);
    program_.Main.OnStart();
    ASSERT_EQ(Messages().size(), 1u);
    const std::string& text = Messages().front().Text;
    // The cause is the system's: a folder where a file goes is refused in its own words.
    const std::string first =
        "File access denied.\n" + CheckLog("qx3ef.cbr") + ": cannot replace it: ";
    EXPECT_EQ(text.substr(0, first.size()), first);
    const std::string last =
        "\nThe list run stopped at QX3EF: 3 listed calls got no check log this time.";
    ASSERT_GT(text.size(), first.size() + last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
}

TEST(ListRunTextTest, SaysWhatTheListRunWroteAndWhatFoundNothing) {
    const std::vector<std::string> twelve = {"A1", "A2", "A3", "A4",  "A5",  "A6",
                                             "A7", "A8", "A9", "A10", "A11", "A12"};
    struct Case {
        const char* name;
        int written;
        std::vector<std::string> empty;
        std::string text;
    };
    const Case cases[] = {
        {"every call found", 3, {}, kBatchText},
        {"one found nothing",
         2,
         {"QX9ZZ"},
         std::string(kBatchText) + "\nNo records for callsign QX9ZZ."},
        {"ten named",
         1,
         {twelve.begin(), twelve.begin() + 10},
         std::string(kBatchText) +
             "\nNo records for callsigns A1, A2, A3, A4, A5, A6, A7, A8, A9, A10."},
        {"then how many more", 1, twelve,
         std::string(kBatchText) +
             "\nNo records for callsigns A1, A2, A3, A4, A5, A6, A7, A8, A9, A10 and 2 more."},
        // nothing was saved, so the message must not say it was
        {"none found anything", 0, {"QX9ZZ", "QX8YY"}, "No records for any callsign of the list."},
        {"an empty list", 0, {}, "No records for any callsign of the list."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MainWindow::ListRunText(c.written, c.empty), c.text);
    }
    // The lines skipped come last, named as the calls that found nothing are.
    struct Skipped {
        const char* name;
        int written;
        std::vector<std::string> skipped;
        std::string text;
    };
    const Skipped skippedCases[] = {
        {"one skipped",
         1,
         {"CON"},
         std::string(kBatchText) + "\nSkipped the list line CON: no check log can be named so."},
        {"ten named, then how many more", 1, twelve,
         std::string(kBatchText) +
             "\nSkipped the list lines A1, A2, A3, A4, A5, A6, A7, A8, A9, A10 and 2 more: no "
             "check log can be named so."},
        // a list of nothing else says both
        {"nothing written",
         0,
         {"NUL", "AUX"},
         "No records for any callsign of the list.\nSkipped the list lines NUL, AUX: no check "
         "log "
         "can be named so."},
    };
    for (const Skipped& c : skippedCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MainWindow::ListRunText(c.written, {"QX9ZZ"}, c.skipped),
                  c.written == 0 ? c.text
                                 : std::string(kBatchText) + "\nNo records for callsign QX9ZZ." +
                                       c.text.substr(std::string(kBatchText).size()));
    }
}

TEST_F(MainWindowTest, ListBrowseKeepsChoiceWhenCancelled) {
    program_.Main.OnBrowseList();  // cancelled before anything was chosen
    EXPECT_EQ(Shown(MainControl::CallList), "");
    ASSERT_EQ(program_.Dialogs.LastFilters.size(), 2u);
    EXPECT_EQ(program_.Dialogs.LastFilters[0].Description, "Text files");
    EXPECT_EQ(program_.Dialogs.LastFilters[0].Pattern, "*.txt");
    EXPECT_EQ(program_.Dialogs.LastFilters[1].Description, "All files");
#ifdef _WIN32
    EXPECT_EQ(program_.Dialogs.LastFilters[1].Pattern, "*.*");
#else
    EXPECT_EQ(program_.Dialogs.LastFilters[1].Pattern, "*");  // names without a dot too
#endif

    const std::string longPath =
        Join(Join(Join(Join(dir_ / "Committee", "Contest 2006"), "Received logs"), "Lists"),
             "Calls of the day.txt");
    ChooseList(longPath);
    const std::string shown = ShortenPath(LowerCase(longPath), kPathFieldLength);
    EXPECT_NE(shown.find("..."), std::string::npos);
    EXPECT_EQ(Shown(MainControl::CallList), shown);
    EXPECT_EQ(program_.MainView.Hints[MainControl::CallList], LowerCase(longPath));

    program_.Dialogs.NextFileName.reset();
    program_.Main.OnBrowseList();
    EXPECT_EQ(Shown(MainControl::CallList), shown);
}

TEST_F(MainWindowTest, ProgressBarsDockToTheBottomAndKeepTheirPosition) {
    auto& view = program_.MainView;
    const Bounds lowest{0, 180, 584, 16};
    const Bounds above{0, 164, 584, 16};
    EXPECT_EQ(view.Places[MainControl::ListProgress], lowest);
    program_.Main.ScanStarted(3);
    EXPECT_EQ(view.Places[MainControl::FileProgress], lowest);
    EXPECT_EQ(view.Places[MainControl::ListProgress], above);
    program_.Main.ListFinished();
    program_.Main.ScanFinished(0);
    program_.Main.ListStarted(4);
    EXPECT_EQ(view.Places[MainControl::ListProgress], lowest);
    // Positions stay inside the range, as the list's last lines rely on: the bar, one line
    // ahead, would stand at 5 on the fourth.
    program_.Main.ListEntryStarted(3);
    EXPECT_EQ(view.Bars[MainControl::ListProgress].Position, 4);
    program_.Main.ListStarted(0);
    EXPECT_EQ(view.Bars[MainControl::ListProgress].Position, 0);
    program_.Main.ListEntryStarted(-5);
    EXPECT_EQ(view.Bars[MainControl::ListProgress].Position, 0);
}

TEST_F(MainWindowTest, SecondStartDuringRunBeginsNothing) {
    WriteBytes(dir_ / "calls.txt", "QX1AB\r\n");
    WriteBytes(dir_ / "other.txt", "QX3EF\r\n");
    for (const bool list : {false, true}) {
        for (const bool byEnter : {false, true}) {
            SCOPED_TRACE(std::string(list ? "list run, " : "single run, ") +
                         (byEnter ? "Enter" : "Start"));
            FakeProgram program(Logs());
            test::Prepare(program, list ? "" : "QX1AB");
            if (list) {
                program.Dialogs.NextFileName = dir_ / "calls.txt";
                program.Main.OnBrowseList();
            }
            bool triedDuringRun = false;
            program.MainView.DuringRun([&] {
                triedDuringRun = program.Main.Running();
                // Another call, order and list: none is run now, nor when this run ends.
                program.MainView.SetText(MainControl::CallSign, "QX3EF");
                program.MainView.OrderItem = 1;
                if (list) {
                    program.Dialogs.NextFileName = dir_ / "other.txt";
                    program.Main.OnBrowseList();
                }
                if (byEnter)
                    program.Main.OnCallSignKey('\r');
                else
                    program.Main.OnStart();
            });
            program.Main.OnStart();

            EXPECT_TRUE(triedDuringRun);
            ASSERT_EQ(program.Dialogs.Messages.size(), 1u);
            EXPECT_EQ(program.Dialogs.Messages.front().Text,
                      list ? std::string(kBatchText) : SingleRunText(CheckLog("qx1ab.cbr")));
            EXPECT_FALSE(PathExists(CheckLog("qx3ef.cbr")));
            // The order of the running run was the one at its start.
            EXPECT_NE(ReadBytes(CheckLog("qx1ab.cbr")).find("sorted by date and time"),
                      std::string::npos);
            EXPECT_FALSE(program.Main.Running());
            std::filesystem::remove_all(CheckLog(""));
        }
    }
}

TEST_F(MainWindowTest, ExitDuringRunEndsAfterClosingMessage) {
    for (const bool batch : {false, true}) {
        SCOPED_TRACE(batch ? "batch" : "single run");
        FakeProgram program(Logs());
        test::Prepare(program, "QX1AB");
        if (batch) {
            WriteBytes(dir_ / "calls.txt", "QX1AB\r\nQX3EF\r\n");
            program.Dialogs.NextFileName = dir_ / "calls.txt";
            program.Main.OnBrowseList();
        }
        program.MainView.DuringRun([&] { program.Main.OnExit(); });
        int endsAtMessage = -1;
        program.Dialogs.OnMessage = [&](const Message&) {
            endsAtMessage = program.MainView.ProgramEnds;
        };
        program.Main.OnStart();

        ASSERT_EQ(program.Dialogs.Messages.size(), 1u);
        EXPECT_EQ(program.Dialogs.Messages.front().Text,
                  batch ? std::string(kBatchText) : SingleRunText(CheckLog("qx1ab.cbr")));
        EXPECT_EQ(endsAtMessage, 0);
        EXPECT_EQ(program.MainView.ProgramEnds, 1);
        EXPECT_FALSE(program.ViewerView.Visible);             // the program ends instead
        EXPECT_EQ(PathExists(CheckLog("qx3ef.cbr")), batch);  // the whole list was worked
        std::filesystem::remove_all(CheckLog(""));
    }
    FakeProgram idle(Logs());
    idle.Main.OnExit();
    EXPECT_EQ(idle.MainView.ProgramEnds, 1);
}

TEST_F(MainWindowTest, FileFailureInRun) {
    enum class Fault {
        SourceVanishes,
        OutputDirectoryIsAFile,
        SourceDirectoryRemoved,
        ListMissing
    };
    struct Case {
        const char* name;
        Fault fault;
        const char* text;
        const char* detail;  // the line below it, after the path of the test's directory
        const char* status;
        const char* count;
        bool fileBarShown;
        int fileBarPosition;
    };
    const Case cases[] = {
        // b.CBR is removed while a.log is scanned: the scan stops with the bars where they were
        {"source file vanishes", Fault::SourceVanishes, "File not found.",
         "/logs/b.CBR: cannot open it: there is no such file.", "Searching in files.. ", "1", true,
         1},
        {"TALMIRO is a file", Fault::OutputDirectoryIsAFile, "Invalid filename.",
         "/logs/TALMIRO: cannot create the folder: a file of that name is in the way.",
         "Saving log of callsign QX1AB", "2", false, 0},
        // the file list is read before the count is reset: nothing of the run happens
        {"source directory removed", Fault::SourceDirectoryRemoved, "Invalid filename.",
         "/logs: cannot read the folder: it or a folder on its way is missing.", "", "5", false, 0},
        // a list name the dialog accepted though no such file exists
        {"call-sign list missing", Fault::ListMissing, "File not found.",
         "/no-such-list.txt: cannot open it: there is no such file.", "", "0", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string logs = dir / "logs";
        WriteLogs(logs);
        FakeProgram program(logs);
        test::Prepare(program, "QX1AB");
        program.Main.RecordsFound(5);
        switch (c.fault) {
            case Fault::SourceVanishes:
                program.MainView.DuringRun([&] { std::filesystem::remove(Join(logs, "b.CBR")); });
                break;
            case Fault::OutputDirectoryIsAFile:
                WriteBytes(Join(logs, "TALMIRO"), "in the way");
                break;
            case Fault::SourceDirectoryRemoved:
                std::filesystem::remove_all(logs);
                break;
            case Fault::ListMissing:
                program.Dialogs.NextFileName = dir / "no-such-list.txt";
                program.Main.OnBrowseList();
                break;
        }
        program.Main.OnStart();

        ASSERT_EQ(program.Dialogs.Messages.size(), 1u);
        const Message& box = program.Dialogs.Messages.front();
        EXPECT_EQ(box.Text, std::string(c.text) + "\n" + dir.Path() + NativePath(c.detail));
        EXPECT_EQ(box.Caption, "Talmiro");
        EXPECT_EQ(box.Icon, MessageIcon::Error);
        EXPECT_EQ(program.MainView.Text(MainControl::Status), c.status);
        EXPECT_EQ(program.MainView.Text(MainControl::FoundCount), c.count);
        const ProgressState& fileBar = program.MainView.Bars[MainControl::FileProgress];
        EXPECT_EQ(fileBar.Visible, c.fileBarShown);
        EXPECT_EQ(fileBar.Position, c.fileBarPosition);
        EXPECT_FALSE(program.ViewerView.Visible);
        EXPECT_FALSE(program.Main.Running());
        EXPECT_EQ(program.DirectoryView.FileNames.size(),
                  2u);  // a failed reading keeps the names

        // The program goes on: once the cause is gone the next run works.
        if (c.fault == Fault::SourceDirectoryRemoved || c.fault == Fault::ListMissing) continue;
        if (c.fault == Fault::OutputDirectoryIsAFile)
            std::filesystem::remove(Join(logs, "TALMIRO"));
        program.Main.OnStart();
        ASSERT_EQ(program.Dialogs.Messages.size(), 2u);
        EXPECT_EQ(program.Dialogs.Messages.back().Text,
                  SingleRunText(Join(Join(logs, "TALMIRO"), "qx1ab.cbr")));
    }
}

TEST_F(MainWindowTest, ARunIntoADirectoryThatAnotherRunHoldsIsRefusedAndWritesNothing) {
    Prepare("QX1AB");
    std::filesystem::create_directory(CheckLog(""));
    {
        const DirectoryLock otherRun(Join(Logs(), "TALMIRO"));
        program_.Main.OnStart();
    }
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages().front().Text,
              "Another run is writing check logs into " + Join(Logs(), "TALMIRO") + ".");
    EXPECT_EQ(Messages().front().Caption, "Talmiro");
    EXPECT_FALSE(PathExists(CheckLog("qx1ab.cbr")));
    EXPECT_FALSE(program_.ViewerView.Visible);
    // Once the other run is over, the next one writes.
    program_.Main.OnStart();
    EXPECT_EQ(Messages().back().Text, SingleRunText(CheckLog("qx1ab.cbr")));
}

// A run of one call on threads side by side, beside the window's thread, must end as the run
// on the window's thread ends: the same check log, closing message or error box, count, bars
// and viewer, whichever run of the files holds the record, the notice or the fault.
TEST_F(MainWindowTest, ASingleRunOnThreadsEndsAsOnTheWindowsThread) {
    // Logs whose records of QX1AB all fall at one minute, so that the check log keeps them in
    // the order the search met them: the files' order, and each file's.
    const auto logFrom = [](const std::string& sender) {
        return "QSO: 14000 CW 2006-03-12 0815 " + sender + " 599 001 QX1AB 599 001\r\n" +
               "QSO: 14000 CW 2006-03-12 0815 " + sender + " 599 002 QX3EF 599 002\r\n" +
               "QSO: 14000 CW 2006-03-12 0815 " + sender + " 599 003 QX1AB 599 003\r\n";
    };
    enum class Fault { None, LogGone, TalmiroAFile, CheckLogADirectory, OutputFolder, Held };
    struct Case {
        const char* name;
        const char* call;
        std::vector<std::string> utf32;  // logs written in UTF-32
        Fault fault;
        const char* gone;     // the log removed once the run has listed the files
        const char* outcome;  // how the closing message or the error box begins
    };
    const Case cases[] = {
        {"records in every log", "QX1AB", {}, Fault::None, "", "End of log generation!"},
        {"no records", "QX9ZZ", {}, Fault::None, "", "No records for callsign QX9ZZ."},
        {"logs in UTF-32 among them",
         "QX1AB",
         {"c.log", "g.log"},
         Fault::None,
         "",
         "End of log generation!"},
        // the earliest file's failure, after the notice of the log before it only
        {"a late log gone, UTF-32 before and after it",
         "QX1AB",
         {"d.log", "h.log"},
         Fault::LogGone,
         "g.log",
         "File not found."},
        {"the first log gone", "QX1AB", {}, Fault::LogGone, "c.log", "File not found."},
        {"TALMIRO a file", "QX1AB", {}, Fault::TalmiroAFile, "", "Invalid filename."},
        {"a check log that can't be replaced",
         "QX1AB",
         {},
         Fault::CheckLogADirectory,
         "",
         "File access denied."},
        {"another output folder", "QX1AB", {}, Fault::OutputFolder, "", "End of log generation!"},
        {"the folder held by another run",
         "QX1AB",
         {},
         Fault::Held,
         "",
         "Another run is writing check logs into "},
    };
    const std::string out = dir_ / "out";
    for (const Case& c : cases) {
        std::string expected;
        for (const std::size_t threads : {std::size_t{1}, std::size_t{2}, std::size_t{5}}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << threads << " threads");
            std::filesystem::remove_all(Logs());
            std::filesystem::remove_all(out);
            WriteLogs(Logs());
            for (const char* name : {"c.log", "d.log", "e.log", "f.log", "g.log", "h.log"}) {
                const std::string log = logFrom(std::string("QX2") + char('A' + (name[0] - 'a')));
                const bool wide = std::find(c.utf32.begin(), c.utf32.end(), name) != c.utf32.end();
                WriteBytes(Join(Logs(), name), wide ? Wide(log, 4) : log);
            }
            FakeProgram program(Logs());
            program.Main.SearchOnThreads(threads);
            test::Prepare(program, c.call);
            std::string checkLogs = CheckLog("");
            std::optional<DirectoryLock> otherRun;
            switch (c.fault) {
                case Fault::None:
                case Fault::LogGone:
                    break;
                case Fault::TalmiroAFile:
                    WriteBytes(Join(Logs(), "TALMIRO"), "in the way");
                    break;
                case Fault::CheckLogADirectory:
                    std::filesystem::create_directories(CheckLog("qx1ab.cbr"));
                    break;
                case Fault::OutputFolder:
                    program.Main.SetOutputDirectory(out);
                    checkLogs = out;
                    break;
                case Fault::Held:
                    std::filesystem::create_directory(CheckLog(""));
                    otherRun.emplace(Join(Logs(), "TALMIRO"));
                    break;
            }
            if (*c.gone != '\0')
                program.DirectoryView.OnFileNames = [&] {
                    std::filesystem::remove(Join(Logs(), c.gone));
                };
            program.Main.OnStart();
            otherRun.reset();

            ASSERT_EQ(program.Dialogs.Messages.size(), 1u);
            const Message& box = program.Dialogs.Messages.front();
            EXPECT_TRUE(box.Text.starts_with(c.outcome)) << box.Text;
            EXPECT_FALSE(program.Main.Running());
            std::string seen =
                box.Text + "\n" + box.Caption + "\n" +
                (box.Icon == MessageIcon::Error ? "error" : "information") + "\ncount " +
                program.MainView.Text(MainControl::FoundCount) + "\nstatus " +
                program.MainView.Text(MainControl::Status) + "\nfile bar " +
                (program.MainView.Bars[MainControl::FileProgress].Visible ? "shown" : "hidden") +
                "\nviewer " + program.ViewerView.Caption + "\n" + program.ViewerView.Text + "\n";
            for (const auto& [name, bytes] : CheckLogsIn(checkLogs)) seen += name + "\n" + bytes;
            if (threads == 1)
                expected = seen;
            else
                EXPECT_EQ(seen, expected);
        }
    }
}

#ifndef _WIN32
// A run of one call asked to search on threads, on a system that gives none or only the one
// beside the window: it runs on the threads it gets and writes what one thread writes.
TEST_F(MainWindowTest, ASingleRunOnThreadsTheSystemRefusesEndsAsOnOneThread) {
    Prepare("QX1AB");
    program_.Main.OnStart();
    const std::map<std::string, std::string> written = CheckLogsIn(CheckLog(""));
    ASSERT_EQ(Messages().size(), 1u);
    const std::string closing = Messages().front().Text + "|";
    for (const int threads : {0, 1}) {
        SCOPED_TRACE(testing::Message() << threads << " threads given");
        std::filesystem::remove_all(CheckLog(""));
        const ChildOutcome outcome = RunInChild([&] {
            StartOnlyThreads(threads);
            FakeProgram program(Logs());
            program.Main.SearchOnThreads(4);
            test::Prepare(program, "QX1AB");
            program.Main.OnStart();
            std::string shown;
            for (const Message& message : program.Dialogs.Messages) shown += message.Text + "|";
            return shown;
        });
        ASSERT_TRUE(outcome.Finished);
        EXPECT_EQ(outcome.Text, closing);
        EXPECT_EQ(CheckLogsIn(CheckLog("")), written);
    }
}
#endif

// A run of one call on threads leaves the window's thread to the window: a handler that waits
// there, during the run, for the check log sees it written, which a search on that thread
// could not do; Start, Enter, Detect and Exit meanwhile begin nothing, and Exit ends the program
// once the closing message is shown. The window waits for events; it never pumps them between
// records, and the count and the bars move at its bounded rate and end on the true figures.
TEST_F(MainWindowTest, ASingleRunOnThreadsLeavesTheWindowAnswering) {
    for (int log = 0; log < 40; ++log)
        WriteBytes(Join(Logs(), "log" + std::to_string(log) + ".log"),
                   "QSO: 14000 CW 2006-03-12 0815 QX" + std::to_string(100 + log) +
                       " 599 012 QX1AB 599 007\r\n");
    for (const bool exit : {false, true}) {
        SCOPED_TRACE(exit ? "Exit during the run" : "the run to its end");
        std::filesystem::remove_all(CheckLog(""));
        FakeProgram program(Logs());
        program.Main.SearchOnThreads(4);
        test::Prepare(program, "QX1AB");
        program.MainView.ClockStep = std::chrono::milliseconds(0);
        program.MainView.Display.clear();
        bool written = false;
        program.MainView.DuringRun([&] {
            program.MainView.SetText(MainControl::CallSign, "QX3EF");
            program.Main.OnStart();
            program.Main.OnCallSignKey('\r');
            program.Main.OnDetectExchange();
            program.Main.OnMissingLogs();
            if (exit) program.Main.OnExit();
            // Bounded only so that a search on this thread fails the test instead of hanging.
            for (int wait = 0; wait < 30'000 && !written; ++wait) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                written = PathExists(CheckLog("qx1ab.cbr"));
            }
        });
        int endsAtMessage = -1;
        program.Dialogs.OnMessage = [&](const Message&) {
            endsAtMessage = program.MainView.ProgramEnds;
        };
        program.Main.OnStart();

        EXPECT_TRUE(written);
        EXPECT_GT(program.MainView.Waits, 0);
        ASSERT_EQ(program.Dialogs.Messages.size(), 1u);
        EXPECT_EQ(program.Dialogs.Messages.front().Text, SingleRunText(CheckLog("qx1ab.cbr")));
        EXPECT_TRUE(program.Dialogs.Questions.empty());
        EXPECT_FALSE(program.Missing.Reading());
        EXPECT_FALSE(program.MissingView.Visible);
        EXPECT_FALSE(PathExists(CheckLog("qx3ef.cbr")));
        EXPECT_EQ(endsAtMessage, 0);
        EXPECT_EQ(program.MainView.ProgramEnds, exit ? 1 : 0);
        EXPECT_EQ(program.ViewerView.Visible, !exit);

        const auto count = [&](std::string_view prefix) {
            return std::count_if(
                program.MainView.Display.begin(), program.MainView.Display.end(),
                [&](const std::string& shown) { return shown.starts_with(prefix); });
        };
        EXPECT_EQ(count("Pump"), 0);
        EXPECT_LE(count("FoundCount"), 4);
        EXPECT_LE(count("FileProgress"), 12);
        EXPECT_EQ(program.MainView.Text(MainControl::FoundCount), "42");
        EXPECT_FALSE(program.MainView.Bars[MainControl::FileProgress].Visible);
        EXPECT_EQ(program.MainView.Text(MainControl::Status), "");
    }
}

TEST_F(MainWindowTest, TheExchangeLayoutReachesEveryRun) {
    // A contest of a serial alone: the received call is field 6 after the tag. A run that read
    // the lines as "rst serial" would look for it in field 7, the serial received, and find
    // nothing.
    WriteBytes(Join(Logs(), "a.log"), "QSO: 3532 CW 2017-06-03 1201 QX2CD 007 QX1AB 003\r\n");
    WriteBytes(Join(Logs(), "b.CBR"), "QSO: 3532 CW 2017-06-03 1205 QX3EF 011 QX1AB 004\r\n");
    program_.Main.SetExchangeLayout(ExchangeLayout::Parse("serial"));
    Prepare("QX1AB");
    program_.MainView.OrderItem = 1;
    program_.Main.OnStart();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages().front().Text, SingleRunText(CheckLog("qx1ab.cbr")));
    EXPECT_EQ(Shown(MainControl::FoundCount), "2");

    // A layout without a serial can't be ordered by it: refused before anything is read.
    program_.Main.SetExchangeLayout(ExchangeLayout::Parse("rst -"));
    program_.Main.OnStart();
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages().back().Text, NoSerialMessage(ExchangeLayout::Parse("rst -")));
    EXPECT_EQ(Messages().back().Caption, "Error");
    EXPECT_EQ(Shown(MainControl::FoundCount), "2");
}

// The Info box keeps the program's own text as it was given, its misspellings ("callsig",
// "Verion") included, on purpose: it is pinned here so that nobody corrects it by the way.
TEST_F(MainWindowTest, InfoText) {
    program_.Main.OnInfo();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages().front().Caption, "Information");
    const std::string& text = Messages().front().Text;
    EXPECT_EQ(
        text.rfind("Log(s) generator from Cabrillo files sent to the Contest Committee.\n\n", 0),
        0u);
    EXPECT_NE(text.find("Committee. For one log generation"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 8);
    EXPECT_EQ(text.substr(text.rfind('\n') + 1),
              "Verion 1.10 - Mar 2006          73! de Ondrel QQ0ZZZ");
}

}  // namespace
}  // namespace talmiro::test
