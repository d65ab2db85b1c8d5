#pragma once

#include <string>

namespace talmiro {

/// Returns a directory or file as given on the command line made a full path, as the
/// directory window gives one: without a trailing separator except at a root; the working
/// directory for an empty text. Returns the text as given when the system can't make it full.
std::string FullPath(const std::string& given);

/// Returns true when two full paths name the same directory: on Windows the same name in any
/// case, elsewhere the same name or the same directory of the file system.
bool SameDirectory(const std::string& a, const std::string& b);

}  // namespace talmiro
