#include "engine/file_error.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>

#include "engine/system_files.h"
#endif

namespace talmiro {

#ifdef _WIN32

std::string FileErrorMessage(int systemError) {
    switch (systemError) {
    case ERROR_FILE_NOT_FOUND: return "File not found";
    case ERROR_PATH_NOT_FOUND: return "Invalid filename";
    case ERROR_TOO_MANY_OPEN_FILES: return "Too many open files";
    case ERROR_ACCESS_DENIED: return "File access denied";
    default: return "I/O error " + std::to_string(systemError);
    }
}

void ThrowFileError(int systemError, const std::string&) {
    // Windows tells a missing directory on the way (ERROR_PATH_NOT_FOUND) from a missing file
    // by itself.
    throw FileError(FileErrorMessage(systemError));
}

#else

std::string FileErrorMessage(int systemError) {
    switch (systemError) {
    case ENOENT: return "File not found";
    case ENOTDIR: return "Invalid filename";
    case EMFILE:
    case ENFILE: return "Too many open files";
    case EACCES:
    case EPERM:
    case EISDIR: return "File access denied";
    default: return "I/O error " + std::to_string(systemError);
    }
}

void ThrowFileError(int systemError, const std::string& path) {
    if (systemError == ENOENT) {
        // The system says "no such file" both for a missing file and for a missing directory
        // on its way; only the first is "File not found".
        const auto cut = path.find_last_of(kPathSeparator);
        if (cut != std::string::npos && cut > 0) {
            const std::string parent = path.substr(0, cut);
            if (!DirectoryExists(parent)) throw FileError("Invalid filename");
        }
    }
    throw FileError(FileErrorMessage(systemError));
}

#endif

std::string WithFullStop(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + '.';
    return message;
}

}  // namespace talmiro
