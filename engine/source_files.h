#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talmiro {

/// Returns true for the name of a source log: it ends in ".cbr" or ".log", in any case.
bool IsSourceFileName(std::string_view name);

/// Returns true when a run reads the listed file of this name: it holds ".cbr" or ".log"
/// anywhere, in any case. A substring test, as the listing is trusted: "a.log.bak" is read too.
bool IsReadAsSourceLog(std::string_view name);

/// Returns true when a comes before b in the listing: by bytes with A-Z taken as a-z, and
/// names that differ only in case by their bytes.
bool SourceNameLess(std::string_view a, std::string_view b);

/// Returns the names (without path) of the regular files in directory that are source logs
/// and not hidden (on POSIX systems: names that begin with "."), in listing order. Throws
/// FileError when the directory can't be read.
std::vector<std::string> ListSourceFiles(const std::string& directory);

/// Returns the names of the visible sub-directories of directory, in listing order. Throws
/// FileError when the directory can't be read ("Invalid filename" when it is gone).
std::vector<std::string> ListSubdirectories(const std::string& directory);

}  // namespace talmiro
