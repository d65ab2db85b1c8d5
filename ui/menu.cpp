/*
 * Reads the menu table's texts: a shortcut is peeled from the front, modifiers first and then the
 * key, while a caption is searched for its one marked letter.
 */
#include "ui/menu.h"

#include <algorithm>

namespace talmiro {
namespace {

bool IsLetterOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

char UpperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Takes prefix off the front of text when it is there.
bool TakePrefix(std::string_view& text, std::string_view prefix) {
    if (text.substr(0, prefix.size()) != prefix) return false;
    text.remove_prefix(prefix.size());
    return true;
}

}  // namespace

std::optional<KeyShortcut> ParseShortcut(std::string_view text) {
    KeyShortcut shortcut;
    // The order is fixed: "Shift+Ctrl+D" leaves "Ctrl+D" after both steps, which is too long for a
    // key and gives nothing.
    shortcut.Control = TakePrefix(text, "Ctrl+");
    shortcut.Shift = TakePrefix(text, "Shift+");
    if (text.size() == 1 && IsLetterOrDigit(text[0])) {
        // A plain letter would be taken from the fields as they are typed into.
        if (!shortcut.Control) return std::nullopt;
        shortcut.Key = text[0];
        return shortcut;
    }
    if (text.size() < 2 || text.size() > 3 || text[0] != 'F') return std::nullopt;
    int number = 0;
    for (char digit : text.substr(1)) {
        if (digit < '0' || digit > '9') return std::nullopt;
        number = number * 10 + (digit - '0');
    }
    // The test for a leading zero refuses "F05", whose number 5 would pass the range; "F12" gives
    // 1 * 10 + 2 = 12.
    if (number < 1 || number > 12 || text[1] == '0') return std::nullopt;
    shortcut.FunctionKey = number;
    return shortcut;
}

char MnemonicOf(std::string_view caption) {
    if (std::count(caption.begin(), caption.end(), '&') != 1) return 0;
    const std::size_t mark = caption.find('&');
    // A mark at the very end has no letter after it to read.
    if (mark + 1 >= caption.size()) return 0;
    const char letter = UpperCase(caption[mark + 1]);
    return IsLetterOrDigit(letter) ? letter : 0;
}

}  // namespace talmiro
