#include "win32/viewer_window_view.h"

#include "engine/wide_text.h"

namespace talmiro {
namespace {

const FormLook kLook{"TalmiroViewerWindow", "", WS_OVERLAPPEDWINDOW, 0, COLOR_BTNFACE};

constexpr WPARAM kEscape = 27;
constexpr WPARAM kTab = '\t';

}  // namespace

Win32ViewerWindow::Win32ViewerWindow() : behaviour_(*this) {
    CreateForm(kLook, ViewerWindow::kFrame, nullptr);
    RECT client;
    GetClientRect(Handle(), &client);
    // Word wrap, no scroll bars; editable, though nothing typed is ever saved.
    logText = CreateControl(
        Handle(), "EDIT", "", WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
        WS_EX_CLIENTEDGE, {0, 0, client.right, client.bottom}, 100, FontOf(kWindowFont));
    // What the user may type is bounded as the loading is: far above any check log.
    SendMessageW(logText, EM_SETLIMITTEXT, 2 * ViewerWindow::kTextCapacity, 0);
    FocusControl(logText);

    HookControl(logText, [this](UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        switch (message) {
            case WM_KEYUP:
                // A key held down repeats with presses only, so every release is the user's.
                behaviour_.OnViewerKeyUp(static_cast<int>(wParam), false);
                break;
            case WM_CHAR:
                // Esc closes the window on its release, Tab moves on as in a dialog box:
                // neither is text, nor worth a beep.
                if (wParam == kEscape || wParam == kTab) return 0;
                break;
            default:
                break;
        }
        return std::nullopt;
    });
}

void Win32ViewerWindow::SetText(std::string_view text) {
    // A check log's bytes, in the ANSI code page as the program wrote them.
    SetWindowTextUtf8(logText, Utf8FromAnsi(WithEditLineEnds(text)));
    SendMessageW(logText, EM_SETSEL, 0, 0);
    SendMessageW(logText, EM_SCROLLCARET, 0, 0);
}

void Win32ViewerWindow::SetCaption(std::string_view caption) {
    SetWindowTextUtf8(Handle(), caption);
}

void Win32ViewerWindow::ShowInFront() {
    ::ShowWindow(Handle(), IsIconic(Handle()) ? SW_RESTORE : SW_SHOW);
    // An open viewer comes to the front too, over the main window that ran the check log,
    // even where the window manager refuses to hand it the foreground.
    BringWindowToTop(Handle());
    SetForegroundWindow(Handle());
    FocusControl(logText);
}

void Win32ViewerWindow::CloseWindow() { ::ShowWindow(Handle(), SW_HIDE); }

LRESULT Win32ViewerWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            // The text area fills the client area, whatever its size.
            if (logText != nullptr)
                SetWindowPos(logText, nullptr, 0, 0, LOWORD(lParam), HIWORD(lParam),
                             SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        case WM_CLOSE:
            CloseWindow();
            return 0;
        default:
            break;
    }
    return Form::HandleMessage(message, wParam, lParam);
}

std::string WithEditLineEnds(std::string_view text) {
    std::string converted;
    converted.reserve(text.size() + text.size() / 32);
    for (const char c : text) {
        if (c == '\n') converted += '\r';
        converted += c;
    }
    return converted;
}

}  // namespace talmiro
