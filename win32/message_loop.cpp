/*
 * Fetches the thread's messages and offers each to the menu keys, then to the dialog keys, and
 * only then to its window procedure. Windows sign up for both kinds of key by handle. An exception
 * must not cross the system code that calls a window procedure, so it is parked in one slot and
 * thrown again once a loop here has control. Nothing is locked, so the calls belong on one thread.
 */
#include "win32/message_loop.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace talmiro {
namespace {

// The windows that take dialog keys; few, so a list does.
std::vector<HWND>& DialogKeyWindows() {
    static std::vector<HWND> windows;
    return windows;
}

std::exception_ptr& EscapedException() {
    static std::exception_ptr error;
    return error;
}

// The windows that take menu keys, with their tables.
std::vector<std::pair<HWND, HACCEL>>& MenuKeyWindows() {
    static std::vector<std::pair<HWND, HACCEL>> windows;
    return windows;
}

HACCEL MenuKeysOf(HWND window) {
    for (const auto& [taker, table] : MenuKeyWindows()) {
        if (taker == window) return table;
    }
    return nullptr;
}

bool TakesDialogKeys(HWND window) {
    const std::vector<HWND>& windows = DialogKeyWindows();
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

}  // namespace

void UseDialogKeys(HWND window) {
    if (!TakesDialogKeys(window)) DialogKeyWindows().push_back(window);
}

void DropDialogKeys(HWND window) {
    std::vector<HWND>& windows = DialogKeyWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
    // The menu keys go too, because the system may later give the same handle to a new window. The
    // table itself is not freed.
    std::erase_if(MenuKeyWindows(), [&](const auto& taker) { return taker.first == window; });
}

void UseMenuKeys(HWND window, HACCEL table) {
    if (MenuKeysOf(window) == nullptr) MenuKeyWindows().emplace_back(window, table);
}

void DispatchWindowMessage(MSG& message) {
    if (message.hwnd != nullptr) {
        // Key messages are addressed to the control with the focus, while the lists are searched
        // for its top-level window.
        HWND window = GetAncestor(message.hwnd, GA_ROOT);
        if (HACCEL table = MenuKeysOf(window);
            table != nullptr && TranslateAcceleratorW(window, table, &message))
            return;
        if (TakesDialogKeys(window) && IsDialogMessageW(window, &message)) return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

void PumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // The request is for the message loop, which ends once this handler returns.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        DispatchWindowMessage(message);
        RethrowEscapedException();
    }
}

void WaitForMessages(int milliseconds) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(milliseconds), QS_ALLINPUT);
    PumpMessages();
}

int RunMessageLoop() {
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        DispatchWindowMessage(message);
        if (EscapedException()) {
            // The error box comes after the loop: the request to quit that came with the
            // exception would close it at once.
            MSG quit;
            PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
            break;
        }
    }
    RethrowEscapedException();
    return static_cast<int>(message.wParam);
}

void KeepEscapedException(std::exception_ptr error) noexcept {
    // The first exception wins. The quit request below also ends a loop of the system's own, such
    // as a message box's, that may be running.
    if (EscapedException()) return;
    EscapedException() = std::move(error);
    PostQuitMessage(1);
}

void RethrowEscapedException() {
    // The slot is emptied before the throw, so the same exception is not thrown twice and a later
    // one can be kept.
    if (std::exception_ptr error = std::exchange(EscapedException(), nullptr))
        std::rethrow_exception(error);
}

}  // namespace talmiro
