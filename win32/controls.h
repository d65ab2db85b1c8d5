#pragma once

// The system's own controls as the windows use them. Every window and control is a Unicode one,
// made and spoken to through the wide (W) functions, so that it shows names in any script.
// Texts cross into this layer as the program keeps them, in UTF-8 (engine/wide_text.h): the
// helpers below take and give UTF-8 and turn it into the system's UTF-16 at the call. New code
// sets and reads texts through them, or calls a W function with WideText(text), never an A
// function, which would squeeze a name into the ANSI code page. The one text that is no
// name, a check log's contents in the viewer, is bytes of the ANSI code page.

#include <windows.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/window_layout.h"
#include "ui/window_placement.h"

namespace talmiro {

/// A font of the windows' controls, deleted with its owner.
class Font {
public:
    /// Creates the font of look in the default character set, so that the system gives it the
    /// glyphs of every script a name is written in; it picks its nearest when the face is
    /// missing.
    explicit Font(const FontLook& look);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// Returns the font for the drawing functions.
    HFONT Handle() const { return handle_; }

private:
    HFONT handle_;
};

/// Creates a child control of the system class className at bounds in font, visible and
/// with the identifier id; returns it. Throws std::runtime_error when the system refuses.
HWND CreateControl(HWND parent, const char* className, std::string_view text, DWORD style,
                   DWORD exStyle, const Bounds& bounds, int id, HFONT font);

/// The system's controls made for one row of a window's layout: the control, and those that
/// go with it: a radio group's buttons, from the top, or a number field's arrows.
struct LayoutControl {
    HWND Handle = nullptr;
    std::vector<HWND> Items;
};

/// Creates the control of kind at place with caption (a radio group with a button for each of
/// items, a table with a column titled by each), in font, with the identifier id (a radio
/// group's buttons or a number field's arrows take the ones after it),
/// as a tab stop when tabStop is set and with extraStyle added to the kind's styles; returns
/// it. Throws std::runtime_error when the system refuses.
LayoutControl CreateLayoutControl(HWND parent, ControlKind kind, const Bounds& place,
                                  std::string_view caption, std::span<const std::string_view> items,
                                  bool tabStop, int id, HFONT font, DWORD extraStyle);

/// Creates a label at left, top whose size fits its text, as labels size themselves.
HWND CreateLabel(HWND parent, std::string_view text, int left, int top, int id, HFONT font);

/// Sets a label's text and fits the label to it; its left and top stay.
void SetLabelText(HWND label, std::string_view text);

/// Returns the size of text in a control's font, in pixels.
SIZE TextExtent(HWND control, std::string_view text);

/// Returns the text of a window or control, in UTF-8.
std::string WindowText(HWND window);

/// Sets the text of a window or control (a caption, an edit field's text) from UTF-8.
void SetWindowTextUtf8(HWND window, std::string_view text);

/// Returns true when window is a control of the system class className ("Button").
bool IsControlOfClass(HWND window, const char* className);

/// What a hook does with a control's message: a result when it has handled it, nothing to
/// hand the message on to the control.
using ControlHook =
    std::function<std::optional<LRESULT>(UINT message, WPARAM wParam, LPARAM lParam)>;

/// Routes a control's messages through hook before the control's own window procedure, for
/// as long as the control lives. An exception from hook is kept for the message loop.
void HookControl(HWND control, ControlHook hook);

/// Hands a message to the control's own window procedure, past its hook; returns its result.
LRESULT CallControl(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

/// Answers WM_GETDLGCODE for a control that takes Enter itself: returns its dialog code with
/// every key wanted when the key asked about is Enter, else nothing (the control answers).
std::optional<LRESULT> ClaimEnter(HWND control, WPARAM wParam, LPARAM lParam);

}  // namespace talmiro
