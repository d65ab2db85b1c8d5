#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/clock.h"
#include "engine/exchange_layout.h"
#include "engine/generator.h"
#include "ui/dialogs.h"
#include "ui/window_placement.h"

namespace talmiro {

class DirectoryWindow;
class ViewerWindow;

/// The controls of the main window that its behaviour reads or sets.
enum class MainControl {
    CallSign,
    SourceDirectory,  ///< shortened to the field; the full path is its hint
    CallList,         ///< shortened to the field; the full path is its hint
    WholeRecord,
    Order,
    FoundCount,
    Status,
    FileProgress,
    ListProgress,
};

/// What a progress bar shows: its range and the position inside it.
struct ProgressState {
    int Min = 0;
    int Max = 100;
    int Position = 0;
    bool Visible = true;
};

/// The main window as its behaviour sees it: one implementation per toolkit, and a fake one
/// in the tests. Texts are bytes in the system's 8-bit encoding.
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
    /// Ends the program: the event loop stops and the windows go.
    virtual void EndProgram() = 0;
};

/// What the main window does: takes the call sign or the call-sign list, shows the source
/// directory and the options, starts a run and shows its status and progress. Owns the
/// generator and is its progress sink. Every handler runs under the program's error guard.
class MainWindow : public ProgressSink {
public:
    /// The main window's client area.
    static constexpr int kClientWidth = 584;
    static constexpr int kClientHeight = 196;
    static constexpr int kProgressBarHeight = 16;

    /// Takes the view (which outlives this); check logs carry clock's date. Sets nothing
    /// yet: the view calls OnCreate once its controls exist.
    MainWindow(MainWindowView& view, Dialogs& dialogs, const Clock& clock);

    /// Hands over the directory window and the viewer, which are created after this window.
    void AttachWindows(DirectoryWindow& directoryWindow, ViewerWindow& viewer);

    /// Sets the contest's exchange layout for every run ("rst serial" unless set).
    void SetExchangeLayout(const ExchangeLayout& layout) { exchange_ = layout; }

    /// Returns true while a run (single or batch) is in progress.
    bool Running() const { return running_; }

    /// Returns the generator's working state, which the runs leave behind.
    const Generator& LogGenerator() const { return generator_; }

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
    /// "Exit" pressed, or the close box: ends the program, once a run in progress is over.
    void OnExit();
    /// The directory window's "Select" handed over its path field.
    void DirectorySelected(std::string_view path);

    // ProgressSink, on the controls.
    void ShowCallSign(const std::string& text) override;
    void SetStatus(const std::string& text) override;
    void SetFoundCount(int n) override;
    void FileProgressBegin(int max) override;
    void SetFileProgressMax(int max) override;
    void FileProgressPosition(int i) override;
    void FileProgressHide() override;
    void ListProgressRange(int max) override;
    void ListProgressPosition(int i) override;
    void ListProgressVisible(bool on) override;
    void RefreshSourceList() override;
    void PumpEvents() override;
    void CheckLogWritten(const std::string& callSign, const std::string& path,
                         int records) override;
    void NothingFound(const std::string& callSign) override;

    /// Returns the closing message of a list run that wrote written check logs and found
    /// nothing for the calls in empty.
    static std::string ListRunText(int written, const std::vector<std::string>& empty);

private:
    void Start();
    void EndIfExitRequested();
    ProgressState& Bar(MainControl bar);
    void SetRange(MainControl bar, int min, int max);
    void SetPosition(MainControl bar, int position);
    void SetVisible(MainControl bar, bool on);
    void DockProgressBars();

    MainWindowView& view_;
    Dialogs& dialogs_;
    Generator generator_;
    DirectoryWindow* directoryWindow_ = nullptr;
    ViewerWindow* viewer_ = nullptr;
    ExchangeLayout exchange_;                // the fields of the contest's exchange
    std::string listPath_;                   // the call-sign list as the file dialog returned it
    int written_ = 0;                        // check logs the run wrote
    std::vector<std::string> nothingFound_;  // calls of the run that no QSO line names
    ProgressState fileBar_;                  // what FileProgress shows
    ProgressState listBar_;                  // what ListProgress shows
    bool running_ = false;                   // a run is in progress; no second one may begin
    bool exitRequested_ = false;             // "Exit" came during a run: end once it is over
};

}  // namespace talmiro
