#include "engine/source_files.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "engine/file_error.h"
#include "engine/text.h"
#include "engine/text_file.h"

namespace talmiro {

namespace {

bool EndsWithNoCase(std::string_view name, std::string_view suffix) {
    if (name.size() < suffix.size()) return false;
    const auto tail = name.substr(name.size() - suffix.size());
    return std::equal(tail.begin(), tail.end(), suffix.begin(),
                      [](char a, char b) { return LowerChar(a) == b; });
}

int ErrorNumber(const std::error_code& error) {
    return error.category() == std::generic_category() || error.category() == std::system_category()
               ? error.value()
               : EIO;
}

}  // namespace

bool IsSourceFileName(std::string_view name) {
    if (name.empty() || name.front() == '.') return false;
    return EndsWithNoCase(name, ".cbr") || EndsWithNoCase(name, ".log");
}

bool SourceNameLess(std::string_view a, std::string_view b) {
    const auto lowerLess = [](char x, char y) {
        return static_cast<unsigned char>(LowerChar(x)) < static_cast<unsigned char>(LowerChar(y));
    };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), lowerLess))
        return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), lowerLess))
        return false;
    return a < b;
}

std::vector<std::string> ListSourceFiles(const std::string& directory) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(fs::path(directory), error);
    if (error) {
        // A directory that is missing or not a directory is a bad path to list files under.
        const int number = ErrorNumber(error);
        if (number == ENOENT || number == ENOTDIR) throw FileError("Invalid filename");
        ThrowFileError(number, directory);
    }
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!IsSourceFileName(name)) continue;
        std::error_code statError;
        if (it->is_regular_file(statError)) names.push_back(name);  // follows links
    }
    if (error) ThrowFileError(ErrorNumber(error), directory);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return SourceNameLess(a, b);
    });
    return names;
}

}  // namespace talmiro
