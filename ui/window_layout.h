#pragma once

// What a window's layout is written in: each window's behaviour holds one table of its
// controls, one row per control, and each toolkit's view makes its controls from that table.
// What a toolkit adds of its own (signals, styles, messages) stays with the view.

#include <algorithm>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ui/window_placement.h"

namespace talmiro {

/// The kinds of control the windows are made of.
enum class ControlKind {
    Label,          ///< a text that fits its size to itself
    Field,          ///< a one-line text field
    ReadOnlyField,  ///< a one-line text field that only shows its text
    CheckBox,
    PushButton,
    RadioGroup,  ///< a captioned box around one radio button per item, one below the other
    ProgressBar,
    DirectoryList,  ///< the lines of the directory chain and the sub-directories, indented
    FileList,       ///< names, display only
    DriveSelector,  ///< a drop-down list to pick one entry from
    NumberField,    ///< a one-line field for a whole number from 1 up, with arrows to step it
    Table,          ///< rows of texts under column titles (the row's items), one row selected
};

/// A font: its face, the height of its characters in pixels (without the leading), its weight.
struct FontLook {
    std::string_view Face;
    int PixelHeight = 0;
    bool Bold = false;
    friend constexpr bool operator==(const FontLook&, const FontLook&) = default;
};

/// A colour by its red, green and blue parts, 0 to 255 each.
struct Colour {
    int Red = 0;
    int Green = 0;
    int Blue = 0;
    friend constexpr bool operator==(const Colour&, const Colour&) = default;
};

/// The windows' own font, which a control has unless its row names another: "MS Sans Serif",
/// 8 points at 96 dots per inch.
inline constexpr FontLook kWindowFont{"MS Sans Serif", 11};

/// The tab position of a control that Tab passes by.
inline constexpr int kNoTabStop = -1;

/// One control of a window: which one it is, its kind, its place in the client area, its
/// caption, where Tab reaches it, and how its text looks.
template <typename Control>
struct ControlLayout {
    Control Id;
    ControlKind Kind;
    Bounds Place;  ///< a label's width and height are 0: it fits itself to its text
    std::string_view Caption;
    int TabPosition = kNoTabStop;  ///< from 0; a radio group's items take their group's
    FontLook Font = kWindowFont;   ///< of its caption or its text
    std::optional<Colour> TextColour = std::nullopt;  ///< nothing: the system's
    /// a radio group's items, from the top; a table's column titles, from the left
    std::span<const std::string_view> Items = {};
};

/// Returns true when row i of layout is the control numbered i and the tab positions are 0,
/// 1, 2, ... in some order, each once: what the views take for granted.
template <typename Control>
constexpr bool IsWellFormed(std::span<const ControlLayout<Control>> layout) {
    int tabStops = 0;
    for (std::size_t i = 0; i < layout.size(); ++i) {
        if (static_cast<std::size_t>(layout[i].Id) != i) return false;
        if (layout[i].TabPosition != kNoTabStop) ++tabStops;
    }
    for (int position = 0; position < tabStops; ++position) {
        if (std::count_if(layout.begin(), layout.end(), [&](const ControlLayout<Control>& row) {
                return row.TabPosition == position;
            }) != 1)
            return false;
    }
    return true;
}

/// Returns the rows of layout that Tab reaches, in the order it reaches them.
template <typename Control>
std::vector<ControlLayout<Control>> TabOrder(std::span<const ControlLayout<Control>> layout) {
    std::vector<ControlLayout<Control>> rows;
    std::copy_if(layout.begin(), layout.end(), std::back_inserter(rows),
                 [](const ControlLayout<Control>& row) { return row.TabPosition != kNoTabStop; });
    std::sort(rows.begin(), rows.end(),
              [](const auto& a, const auto& b) { return a.TabPosition < b.TabPosition; });
    return rows;
}

}  // namespace talmiro
