#pragma once

// What the fuzz targets share besides the tests' helpers (engine/tests/test_support.h): a
// scratch directory of their own, and the check that ends a run with a finding.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace talmiro::fuzz {

/// Returns a directory that only this process uses, under the system's temporary directory;
/// it is removed when the process ends normally.
const std::string& ScratchDir();

/// Reports a finding and aborts, so that libFuzzer keeps the input, unless ok.
void Check(bool ok, std::string_view what);

/// Returns the input as text.
inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

/// Splits text at its first line feed: the part before it, and the rest after it (the whole
/// text and nothing when there is none).
std::pair<std::string_view, std::string_view> SplitFirstLine(std::string_view text);

}  // namespace talmiro::fuzz
