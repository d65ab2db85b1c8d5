#pragma once

// What the three windows have in common: a top-level window of its own class whose messages
// reach the form object, a background in a system colour that its labels and buttons share,
// and the control that keeps the input focus while another window is active.

#include <windows.h>

#include "ui/window_placement.h"

namespace talmiro {

/// How a form's window looks: its class, caption, styles and background.
struct FormLook {
    const char* ClassName = nullptr;  ///< the window class, registered on first use
    const char* Caption = "";
    DWORD Style = 0;
    DWORD ExStyle = 0;
    int Background = COLOR_BTNFACE;  ///< a system colour (COLOR_...)
};

/// Returns the outer bounds of a window of look at left, top whose client area is
/// clientWidth by clientHeight.
Bounds OuterBounds(const FormLook& look, int left, int top, int clientWidth, int clientHeight);

/// Returns the free area (the task bar left out) of the screen that holds most of frame.
Bounds ScreenArea(const Bounds& frame);

/// A top-level window with its controls. Its messages go to HandleMessage; an exception
/// from there is kept for the message loop.
class Form {
public:
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    /// Returns the window; null once it has been destroyed.
    HWND Handle() const { return window_; }

    /// Destroys the window and its controls; nothing when it is gone already.
    void Destroy();

protected:
    Form() = default;
    virtual ~Form();

    /// Creates the window hidden at outer bounds fitted to the screen, owned by owner (may be
    /// null). Throws
    /// std::runtime_error when the system refuses.
    void CreateForm(const FormLook& look, const Bounds& outer, HWND owner);

    /// Handles a message of the window. This handles activation and focus, the colours of
    /// the controls, and Enter (presses the focused push button) and Esc (nothing) as the
    /// dialog keys send them; everything else goes to the system's default.
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    /// Returns the text colour of a control, or CLR_INVALID for the system's.
    virtual COLORREF TextColour(HWND control) const;

    /// Gives control the input focus, now when the window is active, else when it next is.
    void FocusControl(HWND control);

    /// Returns the control that has or will have the focus.
    HWND FocusedControl() const { return focus_; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT ControlColours(HDC dc, HWND control, bool field);
    void KeepFocus();

    HWND window_ = nullptr;
    HWND focus_ = nullptr;
    int background_ = COLOR_BTNFACE;
};

}  // namespace talmiro
