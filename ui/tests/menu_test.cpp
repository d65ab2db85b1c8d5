// The menu bar's table and the words its rows are written in.

#include "ui/menu.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ui/main_window.h"

namespace talmiro {
namespace {

TEST(MenuTest, ShortcutsAreReadAsTheMenusShowThem) {
    struct Case {
        const char* text;
        std::optional<KeyShortcut> expected;
    };
    const Case cases[] = {
        {"Ctrl+E", KeyShortcut{true, false, 'E', 0}},
        {"Ctrl+Shift+D", KeyShortcut{true, true, 'D', 0}},
        {"Ctrl+7", KeyShortcut{true, false, '7', 0}},
        {"F1", KeyShortcut{false, false, 0, 1}},
        {"F12", KeyShortcut{false, false, 0, 12}},
        {"Shift+F5", KeyShortcut{false, true, 0, 5}},
        {"Ctrl+F10", KeyShortcut{true, false, 0, 10}},
        {"", std::nullopt},
        {"E", std::nullopt},        // a plain letter belongs to the field typed into
        {"Shift+E", std::nullopt},  // so does a capital
        {"Ctrl+e", std::nullopt},   // the menus show capitals
        {"Ctrl+EX", std::nullopt},
        {"F0", std::nullopt},
        {"F13", std::nullopt},
        {"F01", std::nullopt},
        {"Shift+Ctrl+E", std::nullopt},  // written in one order only
        {"Alt+F4", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseShortcut(c.text), c.expected);
    }
}

TEST(MenuTest, TheMnemonicIsTheLetterAfterTheOnlyAmpersand) {
    struct Case {
        const char* caption;
        char expected;
    };
    const Case cases[] = {
        {"&File", 'F'},   {"E&xit", 'X'}, {"Call-sign &list...", 'L'},
        {"&2 logs", '2'}, {"File", 0},    {"&File &Two", 0},
        {"File&", 0},     {"& File", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(MnemonicOf(c.caption), c.expected);
    }
}

// What the views take for granted of the table, and what the keyboard needs of it: each
// menu and each command reachable by a letter of its own, shortcuts that the system reads and
// that take no key from the edit fields.
TEST(MenuTest, EveryMenuCommandIsReachedByItsOwnKeys) {
    std::set<char> titleLetters;
    for (std::string_view title : kMainMenuTitles) {
        SCOPED_TRACE(std::string(title));
        const char letter = MnemonicOf(title);
        EXPECT_NE(letter, 0);
        EXPECT_TRUE(titleLetters.insert(letter).second) << "two menus open with Alt+" << letter;
    }

    std::set<std::pair<MainMenu, char>> commandLetters;
    std::set<std::string_view> shortcuts;
    std::set<MainMenu> menusWithCommands;
    const MainMenu* last = nullptr;
    for (const MainMenuCommand& command : kMainMenu) {
        SCOPED_TRACE(std::string(command.Caption));
        EXPECT_NE(command.Handler, nullptr);
        EXPECT_LT(static_cast<std::size_t>(command.Menu), std::size(kMainMenuTitles));
        // A menu's commands stand together, so the table reads as the menus show them.
        if (last != nullptr && *last != command.Menu) {
            EXPECT_FALSE(menusWithCommands.count(command.Menu)) << "a menu's rows apart";
        }
        menusWithCommands.insert(command.Menu);
        last = &command.Menu;

        const char letter = MnemonicOf(command.Caption);
        EXPECT_NE(letter, 0);
        EXPECT_TRUE(commandLetters.insert({command.Menu, letter}).second)
            << "two commands of one menu chosen by " << letter;

        if (command.Shortcut.empty()) continue;
        const std::optional<KeyShortcut> shortcut = ParseShortcut(command.Shortcut);
        ASSERT_TRUE(shortcut.has_value()) << command.Shortcut;
        EXPECT_TRUE(shortcuts.insert(command.Shortcut).second) << "twice " << command.Shortcut;
        // Cut, copy, paste, select all and undo stay with the call-sign field.
        if (shortcut->Control && !shortcut->Shift) {
            EXPECT_EQ(std::string_view("ACVXYZ").find(shortcut->Key), std::string_view::npos)
                << command.Shortcut;
        }
    }
    EXPECT_EQ(menusWithCommands.size(), std::size(kMainMenuTitles)) << "an empty menu";
}

// The commands that were buttons before the menu bar are in it as well.
TEST(MenuTest, TheButtonsCommandsAreInTheMenus) {
    using Handler = void (MainWindow::*)();
    for (const Handler handler : {&MainWindow::OnBrowseDirectory, &MainWindow::OnBrowseList,
                                  &MainWindow::OnStart, &MainWindow::OnInfo, &MainWindow::OnExit}) {
        EXPECT_EQ(std::count_if(std::begin(kMainMenu), std::end(kMainMenu),
                                [&](const MainMenuCommand& c) { return c.Handler == handler; }),
                  1);
    }
}

}  // namespace
}  // namespace talmiro
