#pragma once

// What the fuzz targets share besides the tests' helpers (engine/tests/test_support.h): a
// scratch directory of their own, and the check that ends a run with a finding.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "engine/exchange_layout.h"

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

/// Returns one of eight exchange layouts by the bits 0x08, 0x40 and 0x80 of a target's flag
/// byte: "rst serial" when all three are clear, as they are in the seeds' flag digits.
ExchangeLayout LayoutOfFlags(std::uint8_t flags);

/// Splits text at its first line feed: the part before it, and the rest after it (the whole
/// text and nothing when there is none).
std::pair<std::string_view, std::string_view> SplitFirstLine(std::string_view text);

}  // namespace talmiro::fuzz
