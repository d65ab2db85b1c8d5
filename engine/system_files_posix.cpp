// The engine's file work on POSIX systems: file descriptors, errno, std::filesystem for the
// listing, and UTF-8 as the 8-bit text.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/file_error.h"
#include "engine/system_files.h"

namespace talmiro {

namespace {

using detail::HasForbiddenByte;

// The cause given for a name that the system would read only up to its NUL byte.
const char* const kNulInName = "the name holds a NUL character";

int OpenChecked(const std::string& path, FileOperation operation, int flags, int mode = 0) {
    if (HasForbiddenByte(path))
        throw FileError(FileErrorKind::InvalidName, operation, path, kNulInName);
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) ThrowFileError(errno, path, operation);
    return fd;
}

void CloseChecked(int fd, const std::string& path) {
    if (::close(fd) != 0 && errno != EINTR) ThrowFileError(errno, path, FileOperation::Close);
}

int ErrorNumber(const std::error_code& error) {
    return error.category() == std::generic_category() || error.category() == std::system_category()
               ? error.value()
               : EIO;
}

void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// SystemFile

SystemFile SystemFile::OpenForReading(const std::string& path) {
    return SystemFile(OpenChecked(path, FileOperation::Open, O_RDONLY), path);
}

SystemFile SystemFile::CreateNew(const std::string& path) {
    const int flags = O_WRONLY | O_CREAT | O_EXCL;
    return SystemFile(OpenChecked(path, FileOperation::Create, flags, 0666), path);
}

SystemFile::~SystemFile() {
    if (open_) ::close(handle_);
}

std::size_t SystemFile::Read(char* buffer, std::size_t size) {
    for (;;) {
        const auto got = ::read(handle_, buffer, size);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) ThrowFileError(errno, path_, FileOperation::Read);
    }
}

void SystemFile::Write(const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const auto wrote = ::write(handle_, data + done, size - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            ThrowFileError(errno, path_, FileOperation::Write);
        }
        done += static_cast<std::size_t>(wrote);
    }
}

void SystemFile::Close() {
    if (!open_) return;
    open_ = false;
    CloseChecked(handle_, path_);
}

// ---------------------------------------------------------------------------------------------
// Directories and whole files

bool PathExists(const std::string& path) {
    struct stat info {};
    return !HasForbiddenByte(path) && ::lstat(path.c_str(), &info) == 0;
}

bool DirectoryExists(const std::string& path) {
    struct stat info {};
    return !HasForbiddenByte(path) && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int CreateDirectoryLevel(const std::string& path) {
    if (HasForbiddenByte(path)) return EINVAL;
    return ::mkdir(path.c_str(), 0777) == 0 ? 0 : errno;
}

void CheckWritable(const std::string& path) {
    if (HasForbiddenByte(path))
        throw FileError(FileErrorKind::InvalidName, FileOperation::Replace, path, kNulInName);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return;
    CloseChecked(OpenChecked(path, FileOperation::Replace, O_WRONLY), path);
}

void ReplaceFile(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0)
        ThrowFileError(errno, to, FileOperation::Replace);
}

void RemoveFileQuietly(const std::string& path) noexcept { std::remove(path.c_str()); }

std::vector<std::string> ListVisibleEntries(const std::string& directory, EntryKind kind) {
    const bool directories = kind == EntryKind::Directory;
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(fs::path(directory), error);
    if (error) {
        // A directory that is missing or not a directory is a bad path to list files under.
        const int number = ErrorNumber(error);
        if (number == ENOENT || number == ENOTDIR)
            throw FileError(FileErrorKind::InvalidName, FileOperation::List, directory, number);
        ThrowFileError(number, directory, FileOperation::List);
    }
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name.front() == '.') continue;  // hidden
        std::error_code statError;
        const bool wanted = directories ? it->is_directory(statError) : it->is_regular_file(statError);
        if (wanted) names.push_back(std::move(name));  // follows links
    }
    if (error) ThrowFileError(ErrorNumber(error), directory, FileOperation::List);
    return names;
}

std::string SystemTextFromUtf16(std::u16string_view units) {
    constexpr unsigned kReplacement = 0xFFFD;
    std::string text;
    text.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        unsigned code = units[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < units.size()) {
            const unsigned low = units[i + 1];
            if (low >= 0xDC00 && low <= 0xDFFF) {
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            } else {
                code = kReplacement;
            }
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = kReplacement;
        }
        AppendUtf8(text, code);
    }
    return text;
}

}  // namespace talmiro
