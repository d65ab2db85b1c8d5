/*
 * Puts a dialog-like window with a number field, a station list, buttons and a progress bar on
 * Win32 controls, and leaves its decisions to behaviour_. Calls go both ways: HandleMessage turns
 * button clicks, edits, Esc and closing into behaviour_ calls, and behaviour_ reads and changes
 * the controls through the view methods. Both directions rely on the handles the constructor fills
 * in, so it calls OnCreate last.
 */
#include "win32/missing_window_view.h"

#include <commctrl.h>

#include <cstdlib>
#include <string>

#include "engine/wide_text.h"
#include "win32/message_loop.h"

namespace talmiro {
namespace {

const FormLook kLook{"TalmiroMissingWindow", MissingWindow::kCaption.data(),
                     WS_CAPTION | WS_SYSMENU, 0, COLOR_BTNFACE};

// The controls' identifiers count up from here; none is IDOK or IDCANCEL, which the dialog
// keys send for Enter and Esc.
constexpr int kFirstId = 100;

}  // namespace

Win32MissingWindow::Win32MissingWindow(Dialogs& dialogs, HWND owner) : behaviour_(*this, dialogs) {
    CreateForm(kLook,
               OuterBounds(kLook, 0, 0, MissingWindow::kClientWidth, MissingWindow::kClientHeight),
               owner);
    // Control() uses the enum value as an index into this vector, so the layout must list its
    // controls in the order of MissingControl.
    controls_ = CreateControls<MissingControl>(MissingWindow::kLayout, kFirstId,
                                               [](MissingControl) { return DWORD(0); });
    minLogsLabel = Control(MissingControl::MinLogsLabel);
    minLogs = Control(MissingControl::MinLogs);
    // The arrows are an extra item of the MinLogs entry; at() throws if the layout yields none.
    minLogsArrows = controls_[static_cast<std::size_t>(MissingControl::MinLogs)].Items.at(0);
    minLogsUnit = Control(MissingControl::MinLogsUnit);
    exchange = Control(MissingControl::Exchange);
    stations = Control(MissingControl::Stations);
    status = Control(MissingControl::Status);
    saveList = Control(MissingControl::SaveList);
    useList = Control(MissingControl::UseList);
    close = Control(MissingControl::Close);
    fileProgress = Control(MissingControl::FileProgress);
    UseDialogKeys(Handle());
    behaviour_.OnCreate();
}

HWND Win32MissingWindow::Control(MissingControl control) const {
    return controls_[static_cast<std::size_t>(control)].Handle;
}

void Win32MissingWindow::SetText(MissingControl control, std::string_view text) {
    SetLabelText(Control(control), text);
}

// Parsing stops at the first character that is not a digit: "12x" gives 12, and an empty field or
// plain text gives 0.
int Win32MissingWindow::MinLogs() const {
    const std::string text = WindowText(minLogs);
    return text.empty() ? 0 : std::atoi(text.c_str());
}

void Win32MissingWindow::SetMinLogs(int logs) {
    // Setting the text sends EN_CHANGE before the call returns; the flag lets HandleMessage tell
    // this from typing, so behaviour_ isn't told of its own change.
    settingMinLogs_ = true;
    SetWindowTextUtf8(minLogs, std::to_string(logs));
    settingMinLogs_ = false;
}

void Win32MissingWindow::SetRows(const std::vector<StationRow>& rows) {
    SendMessageW(stations, WM_SETREDRAW, FALSE, 0);
    SendMessageW(stations, LVM_DELETEALLITEMS, 0, 0);
    // Only reserves room for the rows; the items are inserted below.
    SendMessageW(stations, LVM_SETITEMCOUNT, rows.size(), 0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t column = 0; column < rows[i].size(); ++column) {
            std::wstring text = WideText(rows[i][column]);
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = static_cast<int>(i);
            item.iSubItem = static_cast<int>(column);
            item.pszText = text.data();
            // Column 0 creates the item and later columns fill in its subitems, so column 0 must
            // come first. For row 2 with three cells, that is one insert at index 2, then texts
            // for subitems 1 and 2.
            SendMessageW(stations, column == 0 ? LVM_INSERTITEMW : LVM_SETITEMTEXTW, i,
                         reinterpret_cast<LPARAM>(&item));
        }
    }
    if (!rows.empty()) {
        // The first row is where the arrow keys start.
        LVITEMW first{};
        first.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
        first.state = LVIS_FOCUSED | LVIS_SELECTED;
        SendMessageW(stations, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&first));
    }
    SendMessageW(stations, WM_SETREDRAW, TRUE, 0);
    // Turning redraw on again doesn't repaint what changed meanwhile.
    InvalidateRect(stations, nullptr, TRUE);
}

void Win32MissingWindow::Enable(MissingControl control, bool on) {
    EnableWindow(Control(control), on ? TRUE : FALSE);
}

void Win32MissingWindow::ShowProgress(const ProgressState& state) {
    // The range goes first because the bar clamps a position to its current range.
    SendMessageW(fileProgress, PBM_SETRANGE32, static_cast<WPARAM>(state.Min),
                 static_cast<LPARAM>(state.Max));
    SendMessageW(fileProgress, PBM_SETPOS, static_cast<WPARAM>(state.Position), 0);
    // Reads the bar's own style, since IsWindowVisible would also report false while the parent
    // window is hidden.
    const bool visible = (GetWindowLongPtrW(fileProgress, GWL_STYLE) & WS_VISIBLE) != 0;
    if (visible != state.Visible) ::ShowWindow(fileProgress, state.Visible ? SW_SHOWNA : SW_HIDE);
}

void Win32MissingWindow::Focus(MissingControl control) { FocusControl(Control(control)); }

void Win32MissingWindow::ShowWindow() {
    if (!shown_) CentreOnOwnersScreen();
    shown_ = true;
    ::ShowWindow(Handle(), SW_SHOW);
    SetForegroundWindow(Handle());
}

void Win32MissingWindow::HideWindow() { ::ShowWindow(Handle(), SW_HIDE); }

// Handles all pending messages, so HandleMessage, and through it behaviour_, can be entered again
// before this returns.
void Win32MissingWindow::WaitForEvents(int milliseconds) { WaitForMessages(milliseconds); }

LRESULT Win32MissingWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND: {
            HWND control = reinterpret_cast<HWND>(lParam);
            const int code = HIWORD(wParam);
            // No control has the identifier IDCANCEL, so the dialog keys send Esc with a null
            // control handle.
            if (control == nullptr && LOWORD(wParam) == IDCANCEL) {
                behaviour_.OnClose();  // Esc
                return 0;
            }
            if (control == minLogs && code == EN_CHANGE) {
                if (!settingMinLogs_) behaviour_.OnMinLogsChanged();
                return 0;
            }
            if (control == nullptr || code != BN_CLICKED) break;
            if (control == saveList) {
                behaviour_.OnSaveList();
            } else if (control == useList) {
                behaviour_.OnUseList();
            } else if (control == close) {
                behaviour_.OnClose();
            } else {
                break;
            }
            return 0;
        }
        // Returning 0 keeps the default handling, which would destroy the window, from running.
        case WM_CLOSE:
            behaviour_.OnClose();
            return 0;
        default:
            break;
    }
    return Form::HandleMessage(message, wParam, lParam);
}

}  // namespace talmiro
