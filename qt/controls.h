#pragma once

// The controls of a window's layout table made as Qt widgets.

#include <QWidget>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ui/window_layout.h"

namespace talmiro {

/// Returns a new control of kind on window at place, with caption, font and text colour
/// (nothing: the palette's). A radio group is a QGroupBox whose QButtonGroup numbers one radio
/// button per item from 0; a label fits itself to its caption.
QWidget* CreateControl(QWidget* window, ControlKind kind, const Bounds& place,
                       std::string_view caption, const FontLook& font,
                       const std::optional<Colour>& textColour,
                       std::span<const std::string_view> items);

/// Sets the order in which Tab moves the focus through controls, radio groups by their
/// buttons.
void ChainTabOrder(const std::vector<QWidget*>& controls);

/// Makes the controls of layout on window, each later one lying above those before it, with
/// Tab going through them in their tab order; returns them in the order of layout.
template <typename Control>
std::vector<QWidget*> CreateControls(QWidget* window,
                                     std::span<const ControlLayout<Control>> layout) {
    std::vector<QWidget*> controls;
    for (const ControlLayout<Control>& row : layout) {
        controls.push_back(CreateControl(window, row.Kind, row.Place, row.Caption, row.Font,
                                         row.TextColour, row.Items));
    }
    std::vector<QWidget*> tabStops;
    for (const ControlLayout<Control>& row : TabOrder(layout))
        tabStops.push_back(controls[static_cast<std::size_t>(row.Id)]);
    ChainTabOrder(tabStops);
    return controls;
}

/// Lets the event loop handle the windows' events, waiting up to milliseconds for one when none
/// is pending, then returns.
void WaitForWindowEvents(int milliseconds);

/// Returns the control made for id among controls (as CreateControls returns them), as the
/// widget type its kind is made as.
template <typename Type, typename Control>
Type* ControlOf(const std::vector<QWidget*>& controls, Control id) {
    return static_cast<Type*>(controls[static_cast<std::size_t>(id)]);
}

}  // namespace talmiro
