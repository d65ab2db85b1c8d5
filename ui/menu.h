#pragma once

// What a window's menu bar is written in: the window's behaviour holds one table of its
// commands, one row per command, and each toolkit's view makes its menus from that table and
// runs a row's handler when the user chooses it.

#include <optional>
#include <string_view>

namespace talmiro {

/// A key that gives a menu command from anywhere in its window: a letter or digit with Ctrl
/// (and perhaps Shift), or a function key with or without them.
struct KeyShortcut {
    bool Control = false;
    bool Shift = false;
    char Key = 0;         ///< 'A' to 'Z' or '0' to '9'; 0 for a function key
    int FunctionKey = 0;  ///< 1 to 12; 0 for a letter or digit
    friend constexpr bool operator==(const KeyShortcut&, const KeyShortcut&) = default;
};

/// Returns the key that text names, written as the menus show it: "Ctrl+E", "Ctrl+Shift+D",
/// "F1", "Shift+F5"; nothing for an empty text or one that names no such key (a letter
/// without Ctrl, a key name that is not one of these).
std::optional<KeyShortcut> ParseShortcut(std::string_view text);

/// Returns the letter that chooses a menu or a command of caption: the one after its single
/// "&", in upper case; 0 when caption has no "&", more than one, or none before a letter or
/// digit.
char MnemonicOf(std::string_view caption);

}  // namespace talmiro
