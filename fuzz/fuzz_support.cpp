/*
 * Shared helpers for the fuzz targets: a per-process scratch directory, a check that aborts on
 * failure, and the splitting of raw input into parameters and text.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace talmiro::fuzz {

namespace fs = std::filesystem;

namespace {

std::string& ScratchPath() {
    // Built before RemoveScratch is registered with atexit, so it is destroyed only after that
    // handler has run.
    static std::string path;
    return path;
}

void RemoveScratch() {
    std::error_code error;
    fs::remove_all(ScratchPath(), error);
}

}  // namespace

const std::string& ScratchDir() {
    std::string& path = ScratchPath();
    if (path.empty()) {
        path =
            (fs::temp_directory_path() / ("talmiro-fuzz-" + std::to_string(::getpid()))).string();
        // Process ids recur and the abort in Check skips atexit handlers, so an earlier run's
        // directory may still be here.
        fs::remove_all(path);
        fs::create_directories(path);
        std::atexit(RemoveScratch);
    }
    return path;
}

void Check(bool ok, std::string_view what) {
    if (ok) return;
    std::fprintf(stderr, "FINDING: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

ExchangeLayout LayoutOfFlags(std::uint8_t flags) {
    // One, two, three and four fields, the serial first, second or last, or none.
    static const char* const kLayouts[] = {
        "rst serial", "serial -",     "rst - -", "serial - - -",
        "serial",     "rst serial -", "-",       "- - - - - - - serial"};
    // Bits 3, 6 and 7 form an index from 0 to 7: 0x48 gives 1 | 2 = 3, "serial - - -".
    const unsigned number = (flags >> 3 & 1u) | (flags >> 5 & 6u);
    return ExchangeLayout::Parse(kLayouts[number]);
}

std::pair<std::string_view, std::string_view> SplitFirstLine(std::string_view text) {
    const auto end = text.find('\n');
    // Without a line feed the whole text is the first line.
    if (end == std::string_view::npos) return {text, {}};
    return {text.substr(0, end), text.substr(end + 1)};
}

}  // namespace talmiro::fuzz
