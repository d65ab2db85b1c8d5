#pragma once

#include <windows.h>

#include <vector>

#include "ui/missing_window.h"
#include "win32/controls.h"
#include "win32/form.h"

namespace talmiro {

/// The missing-log window on the system's own controls, over its behaviour.
class Win32MissingWindow : public Form, public MissingWindowView {
public:
    /// Creates the window hidden, owned by owner (the main window, which it stays in front of).
    Win32MissingWindow(Dialogs& dialogs, HWND owner);

    /// Returns what the window does.
    MissingWindow& Behaviour() { return behaviour_; }

    // MissingWindowView, on the controls below.
    void SetText(MissingControl control, std::string_view text) override;
    int MinLogs() const override;
    void SetMinLogs(int logs) override;
    void SetRows(const std::vector<StationRow>& rows) override;
    void Enable(MissingControl control, bool on) override;
    void ShowProgress(const ProgressState& state) override;
    void Focus(MissingControl control) override;
    void ShowWindow() override;
    void HideWindow() override;
    void WaitForEvents(int milliseconds) override;

    HWND minLogsLabel = nullptr;
    HWND minLogs = nullptr;        ///< the field for the number
    HWND minLogsArrows = nullptr;  ///< the arrows beside it
    HWND minLogsUnit = nullptr;
    HWND exchange = nullptr;
    HWND stations = nullptr;
    HWND status = nullptr;
    HWND saveList = nullptr;
    HWND useList = nullptr;
    HWND close = nullptr;
    HWND fileProgress = nullptr;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HWND Control(MissingControl control) const;

    MissingWindow behaviour_;
    std::vector<LayoutControl> controls_;  // in the order of the window's layout
    bool settingMinLogs_ = false;          // the field is set, not typed into
    bool shown_ = false;                   // shown once: it comes back where the user left it
};

}  // namespace talmiro
