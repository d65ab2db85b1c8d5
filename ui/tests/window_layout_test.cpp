// The windows' layout tables: what both views build their controls from.

#include "ui/window_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/directory_window.h"
#include "ui/main_window.h"
#include "ui/missing_window.h"

namespace talmiro {
namespace {

enum class Part { First, Second, Third, Fourth };

TEST(WindowLayoutTest, TabGoesByTheTabPositionsAndPassesTheOthersBy) {
    const ControlLayout<Part> layout[] = {
        {Part::First, ControlKind::Label, {0, 0, 0, 0}, "a label"},
        {Part::Second, ControlKind::PushButton, {0, 0, 10, 10}, "", 2},
        {Part::Third, ControlKind::Field, {0, 0, 10, 10}, "", 0},
        {Part::Fourth, ControlKind::CheckBox, {0, 0, 10, 10}, "", 1},
    };
    std::vector<Part> reached;
    for (const ControlLayout<Part>& row : TabOrder<Part>(layout)) reached.push_back(row.Id);
    EXPECT_EQ(reached, (std::vector<Part>{Part::Third, Part::Fourth, Part::Second}));

    EXPECT_TRUE(IsWellFormed<Part>(layout));
    ControlLayout<Part> twice[] = {layout[0], layout[1], layout[2], layout[3]};
    twice[3].TabPosition = 0;  // two controls where Tab goes first
    EXPECT_FALSE(IsWellFormed<Part>(twice));
    ControlLayout<Part> gap[] = {layout[0], layout[1], layout[2], layout[3]};
    gap[1].TabPosition = 3;  // nothing at position 2
    EXPECT_FALSE(IsWellFormed<Part>(gap));
    const ControlLayout<Part> swapped[] = {layout[1], layout[0], layout[2], layout[3]};
    EXPECT_FALSE(IsWellFormed<Part>(swapped));  // a view would take one control for another
}

// Returns the names and places of the controls of layout.
template <typename Control>
std::vector<std::pair<std::string, Bounds>> Places(std::span<const ControlLayout<Control>> layout) {
    std::vector<std::pair<std::string, Bounds>> places;
    for (const ControlLayout<Control>& row : layout)
        places.emplace_back("control " + std::to_string(static_cast<int>(row.Id)), row.Place);
    return places;
}

// A mistyped place puts a control out of its window, where nobody sees it. (A label's width
// and height are its text's.)
TEST(WindowLayoutTest, EachControlLiesInItsClientArea) {
    struct Window {
        const char* name;
        int width;
        int height;
        std::vector<std::pair<std::string, Bounds>> places;
    };
    const Window windows[] = {
        {"main window", MainWindow::kClientWidth, MainWindow::kClientHeight,
         Places<MainControl>(MainWindow::kLayout)},
        {"directory window", DirectoryWindow::kClientWidth, DirectoryWindow::kClientHeight,
         Places<DirectoryControl>(DirectoryWindow::kLayout)},
        {"missing-log window", MissingWindow::kClientWidth, MissingWindow::kClientHeight,
         Places<MissingControl>(MissingWindow::kLayout)},
    };
    for (const Window& window : windows) {
        SCOPED_TRACE(window.name);
        for (const auto& [name, place] : window.places) {
            SCOPED_TRACE(name);
            EXPECT_GE(place.Left, 0);
            EXPECT_GE(place.Top, 0);
            EXPECT_LE(place.Left + place.Width, window.width);
            EXPECT_LE(place.Top + place.Height, window.height);
        }
    }
}

}  // namespace
}  // namespace talmiro
