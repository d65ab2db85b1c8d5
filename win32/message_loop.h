#pragma once

// The program's one message loop and the pumping of pending messages during a run. Windows
// that take dialog keys have Tab, Shift+Tab, the arrow keys and Space handled among their
// controls as in a dialog box.

#include <windows.h>

#include <exception>

namespace talmiro {

/// Gives window's controls the dialog keys, until the window is destroyed.
void UseDialogKeys(HWND window);

/// Takes the dialog keys and the menu keys from window again.
void DropDialogKeys(HWND window);

/// Gives window the keys of its menu commands: each key of table sends its command to window
/// from any of its controls, until the window is destroyed. The caller keeps table.
void UseMenuKeys(HWND window, HACCEL table);

/// Handles one message: through the menu keys and then the dialog keys when its window takes
/// them, else translated and dispatched.
void DispatchWindowMessage(MSG& message);

/// Handles every pending message, then returns. A request to quit stays pending for the
/// message loop; an exception that escaped a window procedure meanwhile is thrown here.
void PumpMessages();

/// Waits up to milliseconds for a message when none is pending, then handles every pending
/// message as PumpMessages does.
void WaitForMessages(int milliseconds);

/// Runs the message loop until the program is asked to quit; returns the exit code. Throws
/// an exception that escaped a window procedure.
int RunMessageLoop();

/// Keeps an exception that escaped a window procedure, which must not cross the system's
/// code, and asks the program to quit; the message loop throws it. Only the first is kept.
void KeepEscapedException(std::exception_ptr error) noexcept;

/// Throws the exception kept by KeepEscapedException, if any, and forgets it.
void RethrowEscapedException();

/// Runs work for a window procedure and returns its result; an exception is kept for the
/// message loop and 0 returned.
template <typename Work>
LRESULT GuardedCall(Work&& work) noexcept {
    try {
        return work();
    } catch (...) {
        KeepEscapedException(std::current_exception());
        return 0;
    }
}

}  // namespace talmiro
