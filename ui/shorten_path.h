#pragma once

#include <string>
#include <string_view>

#include "engine/system_files.h"

namespace talmiro {

/// The width, in characters, that the main window's directory and list fields show of a path.
inline constexpr int kPathFieldLength = 55;

/// Removes leading segments (each up to and including a separator) from text: the first n
/// of them, or with n = 0 every one up to the last separator; n returns how many were
/// removed. Never fails.
void StripSegments(std::string& text, int& n, char separator = kPathSeparator);

/// Returns path for a narrow field: while it is longer than maxLength and has more than two
/// separators, directories in its middle give way to "...". Never fails; the result may
/// still be longer than maxLength.
std::string ShortenPath(std::string_view path, int maxLength, char separator = kPathSeparator);

}  // namespace talmiro
