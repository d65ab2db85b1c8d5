#pragma once

#include <windows.h>

#include <string>

#include "ui/viewer_window.h"
#include "win32/controls.h"
#include "win32/form.h"

namespace talmiro {

/// The log viewer on the system's own controls, over its behaviour.
class Win32ViewerWindow : public Form, public ViewerWindowView {
public:
    /// Creates the window hidden, at its place.
    Win32ViewerWindow();

    /// Returns what the window does.
    ViewerWindow& Behaviour() { return behaviour_; }

    // ViewerWindowView, on the text area.
    void SetText(std::string_view text) override;
    void SetCaption(std::string_view caption) override;
    void ShowInFront() override;
    void CloseWindow() override;

    HWND logText = nullptr;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Shows the vertical scroll bar while the text is longer than the text area, hides it else.
    void ShowScrollBarWhenNeeded();

    ViewerWindow behaviour_;
};

/// Returns text with each line feed as a carriage return and line feed, the line end of a
/// multi-line edit field.
std::string WithEditLineEnds(std::string_view text);

}  // namespace talmiro
