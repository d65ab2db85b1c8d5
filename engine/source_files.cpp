/*
 * Picks the source logs out of a directory's visible files and puts names in a repeatable order.
 * Both listings sort what ListVisibleEntries returns with SourceNameLess; only the file listing
 * filters first, by suffix. Neither uses the looser substring test.
 */
#include "engine/source_files.h"

#include <algorithm>

#include "engine/system_files.h"
#include "engine/text.h"

namespace talmiro {

namespace {

// The suffix must be in lower case, since only the name's characters are lowered.
bool EndsWithNoCase(std::string_view name, std::string_view suffix) {
    // For a shorter name the subtraction below would wrap round and substr would throw.
    if (name.size() < suffix.size()) return false;
    const auto tail = name.substr(name.size() - suffix.size());
    return std::equal(tail.begin(), tail.end(), suffix.begin(),
                      [](char a, char b) { return LowerChar(a) == b; });
}

}  // namespace

bool IsSourceFileName(std::string_view name) {
    return EndsWithNoCase(name, ".cbr") || EndsWithNoCase(name, ".log");
}

bool IsReadAsSourceLog(std::string_view name) {
    const std::string lower = LowerCase(name);
    return lower.find(".cbr") != std::string::npos || lower.find(".log") != std::string::npos;
}

bool SourceNameLess(std::string_view a, std::string_view b) {
    const auto lowerLess = [](char x, char y) {
        // Where char is signed, bytes from 0x80 up would otherwise sort before ASCII.
        return static_cast<unsigned char>(LowerChar(x)) < static_cast<unsigned char>(LowerChar(y));
    };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), lowerLess))
        return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), lowerLess))
        return false;
    // Reached only by names equal but for case: "A.log" precedes "a.log" (65 < 97), so different
    // names never tie.
    return a < b;
}

std::vector<std::string> ListSourceFiles(const std::string& directory) {
    std::vector<std::string> names = ListVisibleEntries(directory, EntryKind::File);
    std::erase_if(names, [](const std::string& name) { return !IsSourceFileName(name); });
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return SourceNameLess(a, b); });
    return names;
}

std::vector<std::string> ListSubdirectories(const std::string& directory) {
    std::vector<std::string> names = ListVisibleEntries(directory, EntryKind::Directory);
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return SourceNameLess(a, b); });
    return names;
}

}  // namespace talmiro
