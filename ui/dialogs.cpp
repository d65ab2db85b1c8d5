#include "ui/dialogs.h"

namespace talmiro {

std::vector<FileFilter> CallListFilters() {
    // "All files" are all names, with a dot or without: "*.*" on Windows, "*" elsewhere.
#ifdef _WIN32
    const char* const allFiles = "*.*";
#else
    const char* const allFiles = "*";
#endif
    return {{"Text files", "*.txt"}, {"All files", allFiles}};
}

}  // namespace talmiro
