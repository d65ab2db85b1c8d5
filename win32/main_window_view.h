#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "engine/clock.h"
#include "ui/main_window.h"
#include "win32/controls.h"
#include "win32/form.h"

namespace talmiro {

class Win32DirectoryWindow;
class Win32MissingWindow;
class Win32ViewerWindow;

/// The main window on the system's own controls, over its behaviour.
class Win32MainWindow : public Form, public MainWindowView {
public:
    /// Creates the window hidden, at its place; check logs carry clock's date.
    Win32MainWindow(Dialogs& dialogs, const Clock& clock);
    ~Win32MainWindow() override;

    /// Hands over the directory window and the viewer, which are created after this window.
    void AttachWindows(Win32DirectoryWindow& directoryWindow, Win32ViewerWindow& viewer);

    /// Hands over the missing-log window, which is created after this window.
    void AttachMissingWindow(Win32MissingWindow& missingWindow);

    /// Shows the window, with the input focus in the control that has it (at first the call-sign
    /// field).
    void Show();

    /// Returns what the window does.
    MainWindow& Behaviour() { return behaviour_; }

    // MainWindowView, on the controls below.
    std::string Text(MainControl control) const override;
    void SetText(MainControl control, std::string_view text) override;
    void SetHint(MainControl control, std::string_view text) override;
    bool KeepAnnotation() const override;
    void SetKeepAnnotation(bool on) override;
    int Order() const override;
    void SetOrder(int item) override;
    void Focus(MainControl control) override;
    void ShowProgress(MainControl bar, const ProgressState& state) override;
    void Place(MainControl control, const Bounds& bounds) override;
    void PumpEvents() override;
    void WaitForEvents(int milliseconds) override;
    void EndProgram() override;

    HWND callSignLabel = nullptr;
    HWND callSign = nullptr;
    HWND wholeRecord = nullptr;
    HWND sourceDirectoryLabel = nullptr;
    HWND sourceDirectory = nullptr;
    HWND browseDirectory = nullptr;
    HWND callListLabel = nullptr;
    HWND callList = nullptr;
    HWND browseList = nullptr;
    HWND foundCountLabel = nullptr;
    HWND foundCount = nullptr;
    HWND status = nullptr;
    HWND order = nullptr;     ///< the group box around the two items
    HWND orderItems[2] = {};  ///< "by date/time", "by serial sent"
    HWND start = nullptr;
    HWND info = nullptr;
    HWND exit = nullptr;
    HWND version = nullptr;
    HWND listProgress = nullptr;
    HWND fileProgress = nullptr;
    HWND settingsLine = nullptr;
    HMENU menuBar = nullptr;  ///< the window's; the commands' identifiers follow kMainMenu

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HWND Control(MainControl control) const;
    void CreateLayout();
    void CreateHints();
    void CreateMenuBar();
    void KeepRadioTabStop();

    MainWindow behaviour_;
    std::vector<LayoutControl> controls_;  // in the order of the window's layout
    Win32DirectoryWindow* directoryWindow_ = nullptr;
    Win32ViewerWindow* viewer_ = nullptr;
    Win32MissingWindow* missingWindow_ = nullptr;
    HWND hints_ = nullptr;       // the hover hints of the directory and list fields
    HACCEL menuKeys_ = nullptr;  // the shortcuts of the menu commands
};

}  // namespace talmiro
