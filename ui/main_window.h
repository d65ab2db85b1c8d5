#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/clock.h"
#include "engine/exchange_detection.h"
#include "engine/exchange_layout.h"
#include "engine/generator.h"
#include "engine/version.h"
#include "ui/dialogs.h"
#include "ui/menu.h"
#include "ui/queued_progress.h"
#include "ui/window_layout.h"
#include "ui/window_placement.h"

namespace talmiro {

class DirectoryWindow;
class MissingWindow;
class ViewerWindow;

/// The controls of the main window, in the order of its layout.
enum class MainControl {
    CallSignLabel,
    CallSign,
    WholeRecord,
    SourceDirectoryLabel,
    SourceDirectory,  ///< shortened to the field; the full path is its hint
    BrowseDirectory,
    CallListLabel,
    CallList,  ///< shortened to the field; the full path is its hint
    BrowseList,
    FoundCountLabel,
    FoundCount,
    Status,
    Order,
    Start,
    Info,
    Exit,
    Version,
    ListProgress,
    FileProgress,
    SettingsLine,  ///< the exchange layout of the next run and where its check logs go
};

namespace detail {

// The characters of the version's caption, joined once, when the program is built.
inline constexpr auto kVersionCaptionChars = [] {
    constexpr std::string_view prefix = "Version ";
    constexpr std::string_view version = kVersion;
    std::array<char, prefix.size() + version.size()> caption{};
    std::copy(version.begin(), version.end(),
              std::copy(prefix.begin(), prefix.end(), caption.begin()));
    return caption;
}();

}  // namespace detail

/// "Version " and the program's version, as the main window shows them.
inline constexpr std::string_view kVersionCaption{detail::kVersionCaptionChars.data(),
                                                  detail::kVersionCaptionChars.size()};

/// What a progress bar shows: its range and the position inside it.
struct ProgressState {
    int Min = 0;
    int Max = 100;
    int Position = 0;
    bool Visible = true;
};

/// The main window as its behaviour sees it: one implementation per toolkit, and a fake one
/// in the tests. Texts are bytes as the program keeps names: UTF-8 on Windows (the view turns
/// them into the system's UTF-16), the system's 8-bit encoding elsewhere.
class MainWindowView {
public:
    virtual ~MainWindowView() = default;

    /// Returns the text of an edit field (CallSign, SourceDirectory, CallList).
    virtual std::string Text(MainControl control) const = 0;
    /// Sets the text of an edit field or a label (labels fit themselves to it). CallSign set to
    /// another text than it holds is a change of the field, which the view reports through
    /// MainWindow::OnCallSignChanged as it reports typing.
    virtual void SetText(MainControl control, std::string_view text) = 0;
    /// Sets the hover hint of an edit field.
    virtual void SetHint(MainControl control, std::string_view text) = 0;
    /// Returns whether "Whole record" is ticked: records keep their cross-check annotation.
    virtual bool KeepAnnotation() const = 0;
    /// Ticks or clears "Whole record".
    virtual void SetKeepAnnotation(bool on) = 0;
    /// Returns the selected item of "Order": 0 by date/time, 1 by serial sent, -1 none.
    virtual int Order() const = 0;
    /// Selects an item of "Order".
    virtual void SetOrder(int item) = 0;
    /// Gives a control the input focus.
    virtual void Focus(MainControl control) = 0;
    /// Shows a progress bar as state says: range, position, visibility.
    virtual void ShowProgress(MainControl bar, const ProgressState& state) = 0;
    /// Puts a control at a place of the client area.
    virtual void Place(MainControl control, const Bounds& bounds) = 0;
    /// Lets the event loop handle every pending event, then returns.
    virtual void PumpEvents() = 0;
    /// Lets the event loop handle the pending events, waiting up to milliseconds for one when
    /// none is pending; returns once it has handled them or the time is up.
    virtual void WaitForEvents(int milliseconds) = 0;
    /// Returns the time now on a clock that only goes forward: a run's progress is shown by it.
    virtual std::chrono::steady_clock::time_point Now() const {
        return std::chrono::steady_clock::now();
    }
    /// Ends the program: the event loop stops and the windows go.
    virtual void EndProgram() = 0;
};

/// What the main window does: takes the call sign or the call-sign list, shows the source
/// directory and the options, starts a run and shows its status and progress. Owns the
/// generator and is its progress sink: the run's events become the window's bars, count and
/// status line, shown at most once every kProgressInterval and always ending on the run's
/// last values. A list run is made from one scan of the logs (SingleScanBatch) on threads of
/// its own, and a run of one call searches the logs on threads side by side as talmiro-cli
/// does, while this thread shows its progress and handles the window's events. Every handler
/// runs under the program's error guard.
class MainWindow : public ProgressSink {
public:
    /// The main window's client area, below the menu bar: the panel of the window's own
    /// controls, whose bottom edge the progress bars hang from, and below it the line that
    /// shows the run's settings.
    static constexpr int kClientWidth = 584;
    static constexpr int kPanelHeight = 196;
    static constexpr int kSettingsLineHeight = 20;
    static constexpr int kClientHeight = kPanelHeight + kSettingsLineHeight;
    static constexpr int kProgressBarHeight = 16;
    /// Where the window's frame (title bar and border included) begins on the screen.
    static constexpr int kLeft = 218;
    static constexpr int kTop = 180;
    static constexpr std::string_view kCaption = "Talmiro";
    /// The least time between two showings of a run's progress: some 30 a second. A step of
    /// a run of one call (searching, sorting, saving) is shown as it begins all the same.
    static constexpr std::chrono::milliseconds kProgressInterval{33};

    /// The call sign and the count of found records stand out in their font and colour.
    static constexpr FontLook kLargeBoldFont{kWindowFont.Face, 16, true};
    static constexpr Colour kNavy{0, 0, 128};
    static constexpr Colour kMaroon{128, 0, 0};

    /// The items of "Order", from the top: Order() gives an item's index.
    static constexpr std::string_view kOrderItems[] = {"by date/time", "by serial sent"};

    /// The window's controls, in the order of MainControl. The progress bars start along the
    /// bottom edge; where they go from there is the behaviour's to say.
    // clang-format off
    static constexpr ControlLayout<MainControl> kLayout[] = {
        // control, kind, place (left, top, width, height), caption, tab position, font, colour
        {MainControl::CallSignLabel, ControlKind::Label, {16, 8, 0, 0}, "Log for station:"},
        {MainControl::CallSign, ControlKind::Field, {16, 24, 137, 28}, "", 0, kLargeBoldFont, kNavy},
        {MainControl::WholeRecord, ControlKind::CheckBox, {16, 56, 161, 17}, "Whole record ", 7},
        {MainControl::SourceDirectoryLabel, ControlKind::Label, {176, 8, 0, 0}, "Directory with source files"},
        {MainControl::SourceDirectory, ControlKind::ReadOnlyField, {176, 24, 289, 21}, "", 5},
        {MainControl::BrowseDirectory, ControlKind::PushButton, {488, 24, 73, 25}, "Browse", 1},
        {MainControl::CallListLabel, ControlKind::Label, {176, 48, 0, 0}, "List for Multiple logs generation"},
        {MainControl::CallList, ControlKind::ReadOnlyField, {176, 64, 289, 21}, "", 8},
        {MainControl::BrowseList, ControlKind::PushButton, {488, 64, 75, 25}, "Browse", 9},
        {MainControl::FoundCountLabel, ControlKind::Label, {16, 112, 0, 0}, "Number of found records"},
        {MainControl::FoundCount, ControlKind::Label, {168, 108, 0, 0}, "0", kNoTabStop, kLargeBoldFont, kMaroon},
        {MainControl::Status, ControlKind::Label, {16, 128, 0, 0}, ""},
        {MainControl::Order, ControlKind::RadioGroup, {288, 96, 97, 57}, "Order ", 6, kWindowFont, {}, kOrderItems},
        {MainControl::Start, ControlKind::PushButton, {392, 96, 73, 57}, "Start", 2},
        {MainControl::Info, ControlKind::PushButton, {488, 96, 73, 25}, "Info", 3},
        {MainControl::Exit, ControlKind::PushButton, {488, 128, 73, 25}, "Exit", 4},
        {MainControl::Version, ControlKind::Label, {512, 8, 0, 0}, kVersionCaption, kNoTabStop, {"Arial", 8, true}, kNavy},
        {MainControl::ListProgress, ControlKind::ProgressBar, {0, kPanelHeight - kProgressBarHeight, kClientWidth, kProgressBarHeight}, ""},
        {MainControl::FileProgress, ControlKind::ProgressBar, {0, kPanelHeight - kProgressBarHeight, kClientWidth, kProgressBarHeight}, ""},
        {MainControl::SettingsLine, ControlKind::Label, {16, kPanelHeight + 4, 0, 0}, ""},
    };
    // clang-format on

    /// Takes the view (which outlives this); check logs carry clock's date. Sets nothing
    /// yet: the view calls OnCreate once its controls exist.
    MainWindow(MainWindowView& view, Dialogs& dialogs, const Clock& clock);

    /// Hands over the directory window and the viewer, which are created after this window.
    void AttachWindows(DirectoryWindow& directoryWindow, ViewerWindow& viewer);

    /// Hands over the missing-log window, which is created after this window.
    void AttachMissingWindow(MissingWindow& missingWindow);

    /// Sets the contest's exchange layout for every run ("rst serial" unless set), and shows it.
    void SetExchangeLayout(const ExchangeLayout& layout);

    /// Returns the exchange layout that the next run uses.
    const ExchangeLayout& Exchange() const { return exchange_; }

    /// Sets the folder that every run's check logs go to, a full path, and shows it; empty for
    /// TALMIRO in the source directory, where they go unless set. A run refuses a folder that
    /// is the directory of its logs.
    void SetOutputDirectory(std::string directory);

    /// Returns the folder that the next run's check logs go to; empty for TALMIRO in the
    /// source directory.
    const std::string& OutputDirectory() const { return outputDir_; }

    /// Returns the text of the settings line: the exchange layout of the next run and the
    /// folder that its check logs go to.
    std::string SettingsText() const;

    /// Makes the call-sign list at path the list of the next run, as "Browse" for the list
    /// does when a file is chosen.
    void UseCallList(const std::string& path);

    /// Lets a run of one call search the logs on threads side by side when threads is above 1:
    /// the run goes on a thread of its own while this one shows its progress and handles the
    /// window's events, and writes the check log that one thread writes. 1 searches on this
    /// thread, which handles the window's events between the records. At first as many as the
    /// cores the program may use, at most 8, as talmiro-cli takes.
    void SearchOnThreads(std::size_t threads) { searchThreads_ = threads; }

    /// Returns true while a run (single or batch) is in progress.
    bool Running() const { return running_; }

    /// Returns true while a run is in progress or the missing-log window reads the logs: no
    /// run, reading or end of the program may begin meanwhile.
    bool Busy() const;

    /// Returns what a progress bar shows now.
    const ProgressState& Progress(MainControl bar) const;

    /// Returns the text of Info's box: the program's own text as it was given, misspellings
    /// included, kept so on purpose.
    static std::string InfoText();

    // The handlers, which the view calls on the user's events.

    /// The window was created: the controls' first state.
    void OnCreate();
    /// "Start" pressed: checks the inputs and runs, unless a run is in progress.
    void OnStart();
    /// A character typed into the call-sign field; returns true when it was Enter (code 13),
    /// which starts a run and is not to reach the field.
    bool OnCallSignKey(char key);
    /// The call-sign field's text changed, typed or set.
    void OnCallSignChanged();
    /// "Browse" for the directory pressed.
    void OnBrowseDirectory();
    /// "Browse" for the call-sign list pressed.
    void OnBrowseList();
    /// "Info" pressed.
    void OnInfo();
    /// "Exchange layout..." chosen: the layout's words, typed or chosen among those of common
    /// contests, become the layout of the next runs; words that name no layout are refused with
    /// the reason.
    void OnChooseExchange();
    /// "Detect exchange layout" chosen: reads the logs of the chosen directory, says what their
    /// QSO lines show and offers the layout that fits them for the next runs.
    void OnDetectExchange();
    /// "Missing logs..." chosen: opens the missing-log window on the source directory's logs,
    /// unless a run or a reading is in progress.
    void OnMissingLogs();
    /// "Output folder..." chosen: the folder chosen in the folder dialog takes the next runs'
    /// check logs; the directory of the logs is refused with the reason.
    void OnChooseOutputDirectory();
    /// "Output to TALMIRO" chosen: the check logs go to TALMIRO in the source directory again.
    void OnDefaultOutputDirectory();
    /// "Exit" pressed, or the close box: ends the program, once a run in progress is over.
    void OnExit();
    /// The directory window's "Select" handed over its path field.
    void DirectorySelected(std::string_view path);

    // ProgressSink: what a run reports, shown on the controls.
    void ListStarted(int entries) override;
    void ListEntryStarted(int index) override;
    void ListFinished() override;
    void ListEntrySkipped(const std::string& entry, const std::string& reason) override;
    void CallStarted(const std::string& callSign) override;
    void ScanStarted(int files) override;
    void FileReached(int index) override;
    void FilesScanned(int done) override;
    void FileOpened(int index) override;
    void RecordsFound(int count) override;
    void ScanFinished(int records) override;
    void LogNotText(const std::string& path) override;
    void NothingFound(const std::string& callSign) override;
    void SortStarted(int records) override;
    void SaveStarted(const std::string& callSign, const std::string& path) override;
    void RecordWritten(int index) override;
    void CheckLogWritten(const std::string& callSign, const std::string& path,
                         int records) override;
    void YieldPoint() override;

    /// Returns the layouts of common contests as "Exchange layout..." offers them: the words,
    /// two blanks and the contests in parentheses.
    static std::vector<std::string> CommonLayoutChoices();

    /// Returns the sentence that names logs in UTF-32, from which no QSO line was taken, as the
    /// windows show it: "No QSO line was taken from PATH: it is in UTF-32, which is not read as
    /// text."; empty for none.
    static std::string NotTextSentence(const std::vector<std::string>& logs);

    /// Returns the question asked when most QSO lines have another number of fields than
    /// layout reads: what the lines show by detection, and the answers, with the layout that
    /// fits them when there is one.
    static std::string MisreadLayoutQuestion(const ExchangeLayout& layout,
                                             const ExchangeDetection& detection);

    /// Returns the closing message of a list run that wrote written check logs, found nothing
    /// for the calls in empty and skipped the lines in skipped, which can name no check log;
    /// it names outputDir, the folder its check logs went to, unless that is empty for TALMIRO.
    static std::string ListRunText(int written, const std::vector<std::string>& empty,
                                   const std::vector<std::string>& skipped = {},
                                   std::string_view outputDir = {});

    /// The error box's text when the check logs would go to the directory of the logs.
    static constexpr std::string_view kOutputIsSourceText =
        "The check logs must not go to the directory of the logs: they would be read as logs.";

private:
    // What a run changed and the view does not show yet.
    struct WaitingDisplay {
        std::optional<std::string> CallSign;
        std::optional<std::string> FoundCount;
        std::optional<std::string> Status;
        bool FileBar = false;
        bool ListBar = false;
    };

    void Start();
    std::optional<WrittenLog> RunCall(const std::string& callSign, const RunSettings& settings);
    void RunList(const std::string& listPath, const RunSettings& settings);
    void AnswerBesideRun();
    bool SourcesChosen();
    bool OutputRefused(const std::string& sourceDirectory, const std::string& outputDir);
    std::optional<ExchangeLayout> LayoutForRun(const SourceSelection& sources);
    void EndIfExitRequested();
    void ShowText(MainControl control, std::string text);
    void SetStatusNow(std::string_view text);
    void ShowWhenDue();
    void ShowWaiting();
    ProgressState& Bar(MainControl bar);
    bool& WaitingBar(MainControl bar);
    void SetRange(MainControl bar, int min, int max);
    void SetPosition(MainControl bar, int position);
    void SetVisible(MainControl bar, bool on);
    void DockProgressBars();
    void ShowSettings();
    // The closing message's words on the list lines that hold a NUL byte; empty for none.
    std::string NulLinesNote() const;
    // The closing message's words on the logs of the run read as no text; empty for none.
    std::string NotTextNote() const;

    MainWindowView& view_;
    Dialogs& dialogs_;
    const Clock& clock_;
    Generator generator_;            // runs one call on this thread, yielding to the window
    QueuedProgress besideEvents_;    // what a run of one call beside this thread reports
    Generator besideGenerator_;      // runs one call on threads beside this one
    std::size_t searchThreads_ = 1;  // see SearchOnThreads
    DirectoryWindow* directoryWindow_ = nullptr;
    ViewerWindow* viewer_ = nullptr;
    MissingWindow* missingWindow_ = nullptr;
    ExchangeLayout exchange_;                // the fields of the contest's exchange
    std::string outputDir_;                  // where the check logs go; empty: TALMIRO
    std::string listPath_;                   // the call-sign list as the file dialog returned it
    int written_ = 0;                        // check logs the run wrote
    std::vector<std::string> nothingFound_;  // calls of the run that no QSO line names
    std::vector<std::string> skipped_;       // list lines of the run that name no check log
    std::vector<std::string> nulLines_;      // the sentences on list lines with a NUL byte
    std::vector<std::string> notText_;       // logs of the run in UTF-32, read as no text
    ProgressState fileBar_;                  // what FileProgress shows
    ProgressState listBar_;                  // what ListProgress shows
    bool running_ = false;                   // a run is in progress; no second one may begin
    bool listRun_ = false;                   // the run in progress is a list run
    bool scanning_ = false;                  // the run in progress scans the logs
    bool scanBesideWindow_ = false;          // its scan runs on threads beside this one
    bool exitRequested_ = false;             // "Exit" came during a run: end once it is over
    WaitingDisplay waiting_;                 // what the view is to show at the next showing
    std::string statusShown_;                // the status line as the view shows it
    std::chrono::steady_clock::time_point nextShowing_{};  // no showing before this
    std::chrono::steady_clock::time_point nextPump_{};     // no pumping of events before this
};

/// The menus of the main window's menu bar, from the left.
enum class MainMenu { File, Contest, Help };

/// The menus' titles, in the order of MainMenu; "&" marks the letter that opens a menu with Alt.
inline constexpr std::string_view kMainMenuTitles[] = {"&File", "&Contest", "&Help"};

/// One command of the main window's menu bar: its menu, its caption ("&" before the letter
/// that chooses it in the open menu), the key that gives it from anywhere in the window (as
/// ParseShortcut reads it; empty for none), whether a dividing line comes before it, and the
/// handler that the view calls when the user chooses it.
struct MainMenuCommand {
    MainMenu Menu;
    std::string_view Caption;
    std::string_view Shortcut;
    void (MainWindow::*Handler)();
    bool LineBefore = false;
};

/// The commands of the menu bar, each menu's in the order it lists them. A command is one row
/// here and one handler of MainWindow; the views make their menus from this table.
// clang-format off
inline constexpr MainMenuCommand kMainMenu[] = {
    // menu, caption, shortcut, handler, line before
    {MainMenu::File, "Source &directory...", "Ctrl+D", &MainWindow::OnBrowseDirectory},
    {MainMenu::File, "Call-sign &list...", "Ctrl+L", &MainWindow::OnBrowseList},
    {MainMenu::File, "&Output folder...", "Ctrl+O", &MainWindow::OnChooseOutputDirectory, true},
    {MainMenu::File, "Output to &TALMIRO", "", &MainWindow::OnDefaultOutputDirectory},
    {MainMenu::File, "E&xit", "Ctrl+Q", &MainWindow::OnExit, true},
    {MainMenu::Contest, "&Start", "F5", &MainWindow::OnStart},
    {MainMenu::Contest, "&Exchange layout...", "Ctrl+E", &MainWindow::OnChooseExchange, true},
    {MainMenu::Contest, "&Detect exchange layout", "Ctrl+T", &MainWindow::OnDetectExchange},
    {MainMenu::Contest, "&Missing logs...", "Ctrl+M", &MainWindow::OnMissingLogs, true},
    {MainMenu::Help, "&Info", "F1", &MainWindow::OnInfo},
};
// clang-format on

}  // namespace talmiro
