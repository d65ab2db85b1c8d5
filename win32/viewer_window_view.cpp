#include "win32/viewer_window_view.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "engine/wide_text.h"

namespace talmiro {
namespace {

const FormLook kLook{"TalmiroViewerWindow", "", WS_OVERLAPPEDWINDOW, 0, COLOR_BTNFACE};

constexpr WPARAM kEscape = 27;
constexpr WPARAM kTab = '\t';

// Returns the first of the viewer's fixed-pitch faces that the system has; "Courier New",
// which every Windows has, when it has none of them.
std::string_view FixedPitchFace() {
    HDC screen = GetDC(nullptr);
    std::string_view chosen = "Courier New";
    for (const std::string_view face : ViewerWindow::kFixedPitchFaces) {
        LOGFONTW wanted{};
        wanted.lfCharSet = DEFAULT_CHARSET;
        WideText(face).copy(wanted.lfFaceName, std::size(wanted.lfFaceName) - 1);
        bool found = false;
        EnumFontFamiliesExW(
            screen, &wanted,
            [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM seen) -> int {
                *reinterpret_cast<bool*>(seen) = true;
                return 0;
            },
            reinterpret_cast<LPARAM>(&found), 0);
        if (found) {
            chosen = face;
            break;
        }
    }
    ReleaseDC(nullptr, screen);
    return chosen;
}

}  // namespace

Win32ViewerWindow::Win32ViewerWindow() : behaviour_(*this) {
    CreateForm(kLook, ViewerWindow::kFrame, nullptr);
    RECT client;
    GetClientRect(Handle(), &client);
    // Word wrap, a vertical scroll bar when the text is longer than the window, a fixed-pitch
    // font for the columns; editable, though nothing typed is ever saved.
    const FontLook fixed{FixedPitchFace(), ViewerWindow::kFontPixelHeight};
    logText =
        CreateControl(Handle(), "EDIT", "",
                      WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
                      WS_EX_CLIENTEDGE, {0, 0, client.right, client.bottom}, 100, FontOf(fixed));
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
    ShowScrollBarWhenNeeded();
}

void Win32ViewerWindow::ShowScrollBarWhenNeeded() {
    // The edit field keeps a scroll bar it was made with, greyed where the text fits; it goes
    // while the text fits the window and comes back once it does not.
    HDC dc = GetDC(logText);
    HGDIOBJ before =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(logText, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, before);
    ReleaseDC(logText, dc);
    RECT shown{};
    SendMessageW(logText, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&shown));
    const int lineHeight = std::max<int>(1, metrics.tmHeight);
    const auto lines = static_cast<int>(SendMessageW(logText, EM_GETLINECOUNT, 0, 0));
    ShowScrollBar(logText, SB_VERT, lines * lineHeight > shown.bottom - shown.top);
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
            if (logText != nullptr) {
                SetWindowPos(logText, nullptr, 0, 0, LOWORD(lParam), HIWORD(lParam),
                             SWP_NOZORDER | SWP_NOACTIVATE);
                ShowScrollBarWhenNeeded();
            }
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
