#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/exchange_layout.h"
#include "engine/missing_logs.h"
#include "engine/progress_sink.h"
#include "engine/run_settings.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/window_layout.h"

namespace talmiro {

/// The controls of the missing-log window, in the order of its layout.
enum class MissingControl {
    MinLogsLabel,
    MinLogs,  ///< the fewest logs that must name a station for it to be listed
    MinLogsUnit,
    Exchange,  ///< the exchange layout the logs are read with
    Stations,  ///< one row per station: call, logs that name it, QSO lines that name it
    Status,
    SaveList,
    UseList,
    Close,
    FileProgress,
};

/// One row of the station list as it is shown: call, logs, QSO lines.
using StationRow = std::array<std::string, 3>;

/// The missing-log window as its behaviour sees it: one implementation per toolkit, and a fake
/// one in the tests. Texts are bytes in the system's 8-bit encoding.
class MissingWindowView {
public:
    virtual ~MissingWindowView() = default;

    /// Sets the text of a label (labels fit themselves to it).
    virtual void SetText(MissingControl control, std::string_view text) = 0;
    /// Returns the number in the minimum field; below 1 when it holds none.
    virtual int MinLogs() const = 0;
    /// Sets the minimum field's number without reporting it as a change.
    virtual void SetMinLogs(int logs) = 0;
    /// Replaces the rows of the station list.
    virtual void SetRows(const std::vector<StationRow>& rows) = 0;
    /// Lets a push button be pressed, or not.
    virtual void Enable(MissingControl control, bool on) = 0;
    /// Shows the file bar as state says: range, position, visibility.
    virtual void ShowProgress(const ProgressState& state) = 0;
    /// Gives a control the input focus.
    virtual void Focus(MissingControl control) = 0;
    /// Shows the window (not modal) in front, where it was last.
    virtual void ShowWindow() = 0;
    /// Hides the window.
    virtual void HideWindow() = 0;
    /// Lets the event loop handle the user's events, waiting up to milliseconds for one when
    /// none is pending, then returns.
    virtual void WaitForEvents(int milliseconds) = 0;
};

/// What the missing-log window does: reads the source logs once and lists the stations that
/// other logs name as received call but that sent no log, as talmiro-cli --missing lists them,
/// for a minimum number of logs the user chooses; saves them as a call-sign list and hands the
/// list to the main window for its next run. The logs are read on a thread of their own while
/// the window answers and shows the file bar, at the main window's rate. Every handler runs
/// under the program's error guard.
class MissingWindow : public ProgressSink {
public:
    /// The window's client area and caption.
    static constexpr int kClientWidth = 360;
    static constexpr int kClientHeight = 316;
    static constexpr int kProgressBarHeight = MainWindow::kProgressBarHeight;
    static constexpr std::string_view kCaption = "Missing logs";

    /// The fewest logs that name a listed station when the window first opens, as for --missing.
    static constexpr int kDefaultMinLogs = 2;

    /// The station list's column titles, from the left.
    static constexpr std::string_view kColumns[] = {"Call", "Logs", "QSO lines"};

    /// The window's controls, in the order of MissingControl. The buttons' "&" marks the letter
    /// that Alt takes them by.
    // clang-format off
    static constexpr ControlLayout<MissingControl> kLayout[] = {
        // control, kind, place (left, top, width, height), caption, tab position, font, colour, items
        {MissingControl::MinLogsLabel, ControlKind::Label, {8, 12, 0, 0}, "Named in at least"},
        {MissingControl::MinLogs, ControlKind::NumberField, {104, 8, 57, 21}, "", 0},
        {MissingControl::MinLogsUnit, ControlKind::Label, {168, 12, 0, 0}, "logs"},
        {MissingControl::Exchange, ControlKind::Label, {208, 12, 0, 0}, ""},
        {MissingControl::Stations, ControlKind::Table, {8, 36, 344, 201}, "", 1, kWindowFont, {}, kColumns},
        {MissingControl::Status, ControlKind::Label, {8, 244, 0, 0}, ""},
        {MissingControl::SaveList, ControlKind::PushButton, {8, 264, 97, 25}, "&Save list...", 2},
        {MissingControl::UseList, ControlKind::PushButton, {112, 264, 121, 25}, "&Use as list", 3},
        {MissingControl::Close, ControlKind::PushButton, {280, 264, 73, 25}, "Close", 4},
        {MissingControl::FileProgress, ControlKind::ProgressBar, {0, kClientHeight - kProgressBarHeight, kClientWidth, kProgressBarHeight}, ""},
    };
    // clang-format on

    /// Takes the view, which outlives this. Sets nothing yet: the view calls OnCreate once its
    /// controls exist.
    MissingWindow(MissingWindowView& view, Dialogs& dialogs);

    /// Called with the path of the list saved when "Use as list" is pressed: the main window's
    /// list for its next run.
    std::function<void(const std::string&)> ListChosen;

    /// Called when a reading of the logs is over, however it ended.
    std::function<void()> ReadingFinished;

    /// Shows the window in front and reads the source logs with layout, listing what they show;
    /// a log that can't be read is reported and leaves the list empty. Does nothing while a
    /// reading is in progress.
    void ShowAndRead(const SourceSelection& sources, const ExchangeLayout& layout);

    /// Returns true while the logs are being read.
    bool Reading() const { return reading_; }

    /// Returns the stations listed now, as the window shows them.
    const std::vector<MissingLog>& Listed() const { return listed_; }

    /// Returns what the file bar shows now.
    const ProgressState& Progress() const { return fileBar_; }

    /// Returns the status line's text for a list of count stations, each named by at least
    /// minLogs logs.
    static std::string CountText(std::size_t count, int minLogs);

    // The handlers, which the view calls on the user's events.

    /// The window was created: the controls' first state.
    void OnCreate();
    /// The minimum field's number changed.
    void OnMinLogsChanged();
    /// "Save list..." pressed: asks for a file and writes the listed calls into it.
    void OnSaveList();
    /// "Use as list" pressed: saves the list unless it is saved as it stands, hands it to the
    /// main window and hides this window.
    void OnUseList();
    /// "Close", Esc or the close box: hides the window.
    void OnClose();

    // ProgressSink: the reading's events, handed over from its thread; the file bar follows
    // them when it is next shown.
    void ScanStarted(int files) override;
    void FileReached(int index) override;
    void LogNotText(const std::string& path) override;

private:
    void Read();
    std::vector<MissingLog> FindWhileAnswering();
    bool SaveList();
    void ShowListed();
    void SetBar(int max, int position, bool visible);
    void ShowBar();
    void HideBar();

    MissingWindowView& view_;
    Dialogs& dialogs_;
    SourceSelection sources_;           // the logs of the last reading
    ExchangeLayout layout_;             // the layout they were read with
    std::vector<MissingLog> named_;     // every station without a log that some log names
    std::vector<MissingLog> listed_;    // those named by at least the minimum of logs
    std::string savedPath_;             // where the list as it stands was last saved; empty: not
    std::vector<std::string> notText_;  // the logs of the last reading in UTF-32, read as no text
    ProgressState fileBar_{0, 100, 0, false};
    bool barWaiting_ = false;  // the file bar changed since the view last showed it
    bool reading_ = false;
};

}  // namespace talmiro
