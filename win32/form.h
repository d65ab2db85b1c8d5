#pragma once

// What the three windows have in common: a top-level window of its own class whose messages
// reach the form object, a background in a system colour that its labels and buttons share,
// and the control that keeps the input focus while another window is active.

#include <windows.h>

#include <cstddef>
#include <map>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "ui/window_layout.h"
#include "ui/window_placement.h"
#include "win32/controls.h"

namespace talmiro {

/// How a form's window looks: its class, caption, styles and background.
struct FormLook {
    const char* ClassName = nullptr;  ///< the window class, registered on first use
    const char* Caption = "";
    DWORD Style = 0;
    DWORD ExStyle = 0;
    int Background = COLOR_BTNFACE;  ///< a system colour (COLOR_...)
    bool MenuBar = false;            ///< a menu bar lies above the client area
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

    /// Centres the window's frame on the free area of the screen that its owner is on (its
    /// own, without an owner).
    void CentreOnOwnersScreen();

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
    COLORREF TextColour(HWND control) const;

    /// Returns the font of look for the window's controls, made on first use; it lives as
    /// long as the window.
    HFONT FontOf(const FontLook& look);

    /// Makes the controls of layout on the window, with identifiers counting up from firstId
    /// and extraStyle(control) added to each one's styles: first those that Tab reaches, in
    /// its order, which is the order the dialog keys follow, then the others in the order of
    /// layout, labels last (a label begins no group of the dialog keys; it follows the last
    /// control that does). Returns them in the order of layout.
    template <typename Control, typename ExtraStyle>
    std::vector<LayoutControl> CreateControls(std::span<const ControlLayout<Control>> layout,
                                              int firstId, ExtraStyle extraStyle) {
        std::vector<LayoutControl> controls(layout.size());
        int id = firstId;
        const auto create = [&](const ControlLayout<Control>& row) {
            LayoutControl& made = controls[static_cast<std::size_t>(row.Id)];
            made = CreateLayoutControl(window_, row.Kind, row.Place, row.Caption, row.Items,
                                       row.TabPosition != kNoTabStop, id, FontOf(row.Font),
                                       extraStyle(row.Id));
            id += 1 + static_cast<int>(made.Items.size());
            if (row.TextColour)
                textColours_[made.Handle] =
                    RGB(row.TextColour->Red, row.TextColour->Green, row.TextColour->Blue);
        };
        for (const ControlLayout<Control>& row : TabOrder(layout)) create(row);
        for (const bool labels : {false, true}) {
            for (const ControlLayout<Control>& row : layout) {
                if (row.TabPosition == kNoTabStop && (row.Kind == ControlKind::Label) == labels)
                    create(row);
            }
        }
        return controls;
    }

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
    std::vector<std::pair<FontLook, std::unique_ptr<Font>>> fonts_;
    std::map<HWND, COLORREF> textColours_;  // the controls whose text is not the system's
};

}  // namespace talmiro
