#pragma once

// The three windows as a test sees them: views that keep what the behaviour set, dialogs
// answered without blocking, and the program's windows wired as the front ends wire them.

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/tests/test_support.h"
#include "ui/directory_window.h"
#include "ui/main_window.h"
#include "ui/missing_window.h"
#include "ui/viewer_window.h"

namespace talmiro::test {

/// One message box as a window opened it.
struct Message {
    std::string Text;
    std::string Caption;
    MessageIcon Icon;
    DialogOwner Owner;
};

/// Dialogs answered by the test: message boxes are recorded (OnMessage runs while one would
/// be open), the file dialogs return NextFileName.
class FakeDialogs : public Dialogs {
public:
    void ShowMessage(DialogOwner owner, std::string_view text, std::string_view caption,
                     MessageIcon icon) override;
    std::optional<std::string> OpenFileName(DialogOwner owner,
                                            const std::vector<FileFilter>& filters) override;
    Answer Ask(DialogOwner owner, std::string_view text, std::string_view caption,
               bool withCancel) override;
    std::optional<std::string> EditText(DialogOwner owner, std::string_view caption,
                                        std::string_view prompt, std::string_view text,
                                        const std::vector<std::string>& choices) override;
    std::optional<std::string> SaveFileName(DialogOwner owner,
                                            const std::vector<FileFilter>& filters,
                                            std::string_view suggestedName) override;
    std::optional<std::string> ChooseFolder(DialogOwner owner, std::string_view caption,
                                            std::string_view start) override;

    std::vector<Message> Messages;
    /// The question boxes asked (their icon is Information), and the answers to give them, the
    /// first first; with none left the user goes back (Cancel).
    std::vector<Message> Questions;
    std::vector<Answer> NextAnswers;
    /// The text boxes opened: their prompt, the text and choices they showed; and what the
    /// user leaves in the field and accepts (nothing: Cancel), the first first.
    std::vector<std::string> TextPrompts;
    std::string LastText;
    std::vector<std::string> LastChoices;
    std::vector<std::optional<std::string>> NextTexts;
    std::function<void(const Message&)> OnMessage;
    std::optional<std::string> NextFileName;  ///< nothing: the user cancels
    std::vector<FileFilter> LastFilters;
    std::string LastSuggestedName;  ///< what the save dialog last offered
    int SaveDialogs = 0;            ///< how often the save dialog was opened
    /// The folder dialogs opened, by the folder each opened on; and the folder the next one
    /// returns (nothing: the user cancels).
    std::vector<std::string> FolderStarts;
    std::optional<std::string> NextFolder;
};

/// The main window's controls as plain values. Setting the call sign to another text reports the
/// change, as the toolkits' fields do; pumping events runs what the test queued.
class FakeMainView : public MainWindowView {
public:
    std::string Text(MainControl control) const override;
    void SetText(MainControl control, std::string_view text) override;
    void SetHint(MainControl control, std::string_view text) override;
    bool KeepAnnotation() const override { return WholeRecordTicked; }
    void SetKeepAnnotation(bool on) override { WholeRecordTicked = on; }
    int Order() const override { return OrderItem; }
    void SetOrder(int item) override { OrderItem = item; }
    void Focus(MainControl control) override { Focused = control; }
    void ShowProgress(MainControl bar, const ProgressState& state) override;
    void Place(MainControl control, const Bounds& bounds) override;
    void PumpEvents() override;
    void WaitForEvents(int milliseconds) override;
    std::chrono::steady_clock::time_point Now() const override;
    void EndProgram() override { ++ProgramEnds; }

    /// Types text into the call-sign field as a user would: in capitals, each character
    /// first offered to the key handler.
    void Type(const std::string& text);

    /// Queues action for the next pumping of events or wait for them, which in a run comes at
    /// once.
    void DuringRun(std::function<void()> action) { pending_.push_back(std::move(action)); }

    MainWindow* Behaviour = nullptr;
    std::map<MainControl, std::string> Texts;
    std::map<MainControl, std::string> Hints;
    std::map<MainControl, ProgressState> Bars;
    std::map<MainControl, Bounds> Places;
    bool WholeRecordTicked = false;
    int OrderItem = -1;
    std::optional<MainControl> Focused;
    int ProgramEnds = 0;
    /// How far the view's clock moves at each reading: by default far enough that every
    /// change of a run is shown as it comes.
    std::chrono::milliseconds ClockStep{std::chrono::hours(1)};
    /// How often a list run waited for events while its threads worked.
    int Waits = 0;
    /// Each change of the call-sign field, with the list bar as it stood then.
    std::vector<std::pair<std::string, ProgressState>> CallsShown;
    /// What a run shows, in order: every text set into the count and the status line
    /// ("FoundCount 2", "Status Sorting of data..."), every state shown by a bar
    /// ("FileProgress 0-3 at 1 shown") and every pumping of events ("Pump").
    std::vector<std::string> Display;

private:
    void RunPending();

    std::vector<std::function<void()>> pending_;
    mutable std::chrono::steady_clock::time_point time_{};
};

/// The directory window's controls as plain values.
class FakeDirectoryView : public DirectoryWindowView {
public:
    void SetPathField(std::string_view text) override { PathField = text; }
    void SetDrives(const std::vector<std::string>& texts) override { DriveTexts = texts; }
    void SelectDrive(int index) override { SelectedDrive = index; }
    void SetDirectoryLines(const std::vector<DirectoryLine>& lines, int selected) override;
    void SetFileNames(const std::vector<std::string>& names) override;
    void ShowWindow(bool centred) override;
    void HideWindow() override { Visible = false; }

    /// Returns the texts of the directory list's lines from the selected one on: the current
    /// directory and its sub-directories.
    std::vector<std::string> CurrentAndBelow() const;
    /// Returns the row of the line with this text, or -1.
    int Row(const std::string& text) const;

    std::string PathField;
    std::vector<std::string> DriveTexts;
    int SelectedDrive = -1;
    std::vector<DirectoryLine> Lines;
    int SelectedLine = -1;
    std::vector<std::string> FileNames;
    /// Runs each time the files are listed, once they are shown: the listing the next run reads.
    std::function<void()> OnFileNames;
    bool Visible = false;
    int CentredShowings = 0;
};

/// The missing-log window's controls as plain values; pumping events runs what the test queued.
class FakeMissingView : public MissingWindowView {
public:
    void SetText(MissingControl control, std::string_view text) override;
    int MinLogs() const override { return MinLogsField; }
    void SetMinLogs(int logs) override { MinLogsField = logs; }
    void SetRows(const std::vector<StationRow>& rows) override { Rows = rows; }
    void Enable(MissingControl control, bool on) override { Enabled[control] = on; }
    void ShowProgress(const ProgressState& state) override;
    void Focus(MissingControl control) override { Focused = control; }
    void ShowWindow() override;
    void HideWindow() override { Visible = false; }
    void WaitForEvents(int milliseconds) override;

    /// Types logs into the minimum field as a user would: the field reports the change.
    void ChooseMinLogs(int logs);

    /// Queues action for the next wait for events, which in a reading comes at once.
    void DuringReading(std::function<void()> action) { pending_.push_back(std::move(action)); }
    /// Queues action for the next time the window is shown in front, before its reading.
    void WhenShown(std::function<void()> action) { shown_.push_back(std::move(action)); }

    /// Returns the rows as "CALL logs lines", so a failure shows them whole.
    std::vector<std::string> RowTexts() const;

    MissingWindow* Behaviour = nullptr;
    std::map<MissingControl, std::string> Texts;
    int MinLogsField = 0;
    std::vector<StationRow> Rows;
    std::map<MissingControl, bool> Enabled;
    ProgressState Bar;
    std::optional<MissingControl> Focused;
    bool Visible = false;
    int Showings = 0;
    /// What a reading shows, in order: every state of the bar ("FileProgress 0-3 at 1 shown"),
    /// every status text ("Status Reading the logs...") and every wait for events ("Wait").
    std::vector<std::string> Display;

private:
    std::vector<std::function<void()>> pending_;
    std::vector<std::function<void()>> shown_;
};

/// The viewer's text area and caption as plain values.
class FakeViewerView : public ViewerWindowView {
public:
    void SetText(std::string_view text) override { Text = text; }
    void SetCaption(std::string_view caption) override { Caption = caption; }
    void ShowInFront() override;
    void CloseWindow() override { Visible = false; }

    std::string Text;
    std::string Caption;
    bool Visible = false;
    int Showings = 0;
};

/// The program's windows as the program creates them, on fake views and dialogs; the directory
/// window starts in startDirectory. A run of one call searches on the window's thread, so that
/// what a test does during the run comes between two of its files, until the test asks the
/// main window for threads.
struct FakeProgram {
    explicit FakeProgram(const std::string& startDirectory, DriveSystem drives = {});

    /// Presses the main window's directory "Browse" and hides the directory window again.
    void Browse();

    FakeDialogs Dialogs;
    FixedClock Clock;
    FakeMainView MainView;
    FakeDirectoryView DirectoryView;
    FakeViewerView ViewerView;
    FakeMissingView MissingView;
    MainWindow Main;
    DirectoryWindow Directory;
    ViewerWindow Viewer;
    MissingWindow Missing;
};

/// Makes the directory logs with two stations' logs, a.log and b.CBR: QX1AB is worked twice,
/// QX3EF once, QX9ZZ never.
void WriteLogs(const std::string& logs);

/// Returns path with the platform's separators joined to name.
std::string Join(const std::string& path, const std::string& name);

/// Returns path, written with "/", with the platform's separators.
std::string NativePath(std::string path);

}  // namespace talmiro::test
