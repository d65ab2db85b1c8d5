#include "win32/viewer_window_view.h"

namespace talmiro {
namespace {

const FormLook kLook{"TForm3", "", WS_OVERLAPPEDWINDOW, 0, COLOR_BTNFACE};
constexpr Bounds kPlace{228, 158, 870, 640};

constexpr WPARAM kEscape = 27;
constexpr WPARAM kTab = '\t';

}  // namespace

TForm3::TForm3() : behaviour_(*this) {
    CreateForm(kLook, kPlace, nullptr);
    RECT client;
    GetClientRect(Handle(), &client);
    // Word wrap, no scroll bars; editable, though nothing typed is ever saved.
    Memo1 = CreateControl(
        Handle(), "EDIT", "", WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
        WS_EX_CLIENTEDGE, {0, 0, client.right, client.bottom}, 100, font_.Handle());
    // What the user may type is bounded as the loading is: far above any check log.
    SendMessageA(Memo1, EM_SETLIMITTEXT, 2 * ViewerWindow::kMemoCapacity, 0);
    FocusControl(Memo1);

    HookControl(Memo1, [this](UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        switch (message) {
            case WM_KEYUP:
                // A key held down repeats with presses only, so every release is the user's.
                behaviour_.Memo1KeyUp(static_cast<int>(wParam), false);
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

void TForm3::SetText(std::string_view text) {
    SetWindowTextBytes(Memo1, WithEditLineEnds(text));
    SendMessageA(Memo1, EM_SETSEL, 0, 0);
    SendMessageA(Memo1, EM_SCROLLCARET, 0, 0);
}

void TForm3::SetCaption(std::string_view caption) { SetWindowTextBytes(Handle(), caption); }

void TForm3::ShowInFront() {
    ::ShowWindow(Handle(), IsIconic(Handle()) ? SW_RESTORE : SW_SHOW);
    // An open viewer comes to the front too, over the main window that ran the check log,
    // even where the window manager refuses to hand it the foreground.
    BringWindowToTop(Handle());
    SetForegroundWindow(Handle());
    FocusControl(Memo1);
}

void TForm3::CloseWindow() { ::ShowWindow(Handle(), SW_HIDE); }

LRESULT TForm3::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            // The text area fills the client area, whatever its size.
            if (Memo1 != nullptr)
                SetWindowPos(Memo1, nullptr, 0, 0, LOWORD(lParam), HIWORD(lParam),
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
