#include "engine/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/file_error.h"

#ifdef _WIN32
#include <direct.h>
#include <io.h>
#include <windows.h>
#define TALMIRO_OPEN_FLAGS O_BINARY
#else
#include <unistd.h>
#define TALMIRO_OPEN_FLAGS O_CLOEXEC
#endif

namespace talmiro {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr char kCtrlZ = 26;

bool HasForbiddenByte(const std::string& path) {
    for (char c : path)
        if (c == '\0') return true;
    return false;
}

int OpenChecked(const std::string& path, int flags, int mode = 0) {
    // A name with a byte the system can't take would be cut short there and open some other
    // file; refuse it instead.
    if (HasForbiddenByte(path)) throw FileError("Invalid filename");
    int fd;
    do {
        fd = ::open(path.c_str(), flags | TALMIRO_OPEN_FLAGS, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) ThrowFileError(errno, path);
    return fd;
}

void CloseChecked(int fd, const std::string& path) {
    if (::close(fd) != 0 && errno != EINTR) ThrowFileError(errno, path);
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
// TextReader

TextReader::TextReader(const std::string& path)
    : path_(path), fd_(OpenChecked(path, O_RDONLY)), buffer_(new char[kBufferSize]),
      capacity_(kBufferSize) {
    // Enough of the start to see a byte-order mark; a short read is not yet the end.
    while (end_ < 3 && Fill()) {
    }
    const auto byte = [this](std::size_t i) { return static_cast<unsigned char>(buffer_[i]); };
    if (end_ >= 2 && byte(0) == 0xFF && byte(1) == 0xFE) {
        DecodeUtf16(false);
    } else if (end_ >= 2 && byte(0) == 0xFE && byte(1) == 0xFF) {
        DecodeUtf16(true);
    } else if (end_ >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
        begin_ = 3;
    }
}

TextReader::~TextReader() {
    if (fd_ >= 0) ::close(fd_);
}

bool TextReader::Fill() {
    if (eof_) return false;
    if (begin_ == end_) begin_ = end_ = 0;  // the start-up read is the only one that keeps bytes
    for (;;) {
        const auto got = ::read(fd_, buffer_.get() + end_, static_cast<unsigned>(capacity_ - end_));
        if (got > 0) {
            end_ += static_cast<std::size_t>(got);
            return true;
        }
        if (got == 0) {
            eof_ = true;
            return false;
        }
        if (errno != EINTR) ThrowFileError(errno, path_);
    }
}

void TextReader::DecodeUtf16(bool bigEndian) {
    std::string raw(buffer_.get() + 2, end_ - 2);
    begin_ = end_ = 0;
    while (Fill()) {
        raw.append(buffer_.get(), end_);
        begin_ = end_ = 0;
    }
    std::string text;
    text.reserve(raw.size());
    const auto unit = [&](std::size_t i) {
        const unsigned a = static_cast<unsigned char>(raw[i]);
        const unsigned b = static_cast<unsigned char>(raw[i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    constexpr unsigned kReplacement = 0xFFFD;
    std::size_t i = 0;
    for (; i + 1 < raw.size(); i += 2) {
        unsigned code = unit(i);
        if (code >= 0xD800 && code <= 0xDBFF && i + 3 < raw.size()) {
            const unsigned low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            } else {
                code = kReplacement;
            }
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = kReplacement;
        }
        AppendUtf8(text, code);
    }
    if (i < raw.size()) AppendUtf8(text, kReplacement);  // a dangling odd byte

    capacity_ = text.size();
    buffer_.reset(new char[capacity_ > 0 ? capacity_ : 1]);
    std::memcpy(buffer_.get(), text.data(), text.size());
    begin_ = 0;
    end_ = text.size();
    eof_ = true;
}

std::string_view TextReader::ReadLine() {
    line_.clear();
    bool spilled = false;  // the line started in an earlier block and is gathered in line_
    for (;;) {
        if (stopped_ || (begin_ == end_ && !Fill())) return spilled ? std::string_view(line_) : "";
        const char* const start = buffer_.get() + begin_;
        const char* const stop = buffer_.get() + end_;
        const char* p = start;
        while (p != stop && *p != '\r' && *p != '\n' && *p != kCtrlZ) ++p;
        if (p == stop) {
            line_.append(start, stop);
            spilled = true;
            begin_ = end_;
            continue;
        }
        const std::string_view piece(start, static_cast<std::size_t>(p - start));
        if (spilled) line_.append(piece);
        begin_ += piece.size();
        if (*p == kCtrlZ) {
            stopped_ = true;
        } else {
            ++begin_;
            if (*p == '\r') {
                // A line feed directly after the carriage return belongs to the same line end,
                // and may sit in the next block: keep the line before reading that one.
                if (begin_ == end_ && !spilled) {
                    line_.assign(piece);
                    spilled = true;
                }
                if ((begin_ < end_ || Fill()) && buffer_[begin_] == '\n') ++begin_;
            }
        }
        return spilled ? std::string_view(line_) : piece;
    }
}

void TextReader::ReadMore() {
    if (begin_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
        end_ -= begin_;
        searched_ -= std::min(searched_, begin_);
        begin_ = 0;
    }
    if (end_ == capacity_) {
        // A line longer than the buffer: lines have no length limit.
        std::unique_ptr<char[]> larger(new char[capacity_ * 2]);
        std::memcpy(larger.get(), buffer_.get(), end_);
        buffer_ = std::move(larger);
        capacity_ *= 2;
    }
    for (;;) {
        const auto got = ::read(fd_, buffer_.get() + end_, static_cast<unsigned>(capacity_ - end_));
        if (got > 0) {
            end_ += static_cast<std::size_t>(got);
            return;
        }
        if (got == 0) {
            eof_ = true;
            return;
        }
        if (errno != EINTR) ThrowFileError(errno, path_);
    }
}

std::string_view TextReader::ReadBlock() {
    for (;;) {
        if (!stopped_ && searched_ < end_) {
            const void* z = std::memchr(buffer_.get() + searched_, kCtrlZ, end_ - searched_);
            if (z != nullptr) {
                end_ = static_cast<std::size_t>(static_cast<const char*>(z) - buffer_.get());
                stopped_ = true;
            }
            searched_ = end_;
        }
        const bool complete = stopped_ || eof_;
        std::size_t cut = end_;
        if (!complete)
            while (cut > begin_ && buffer_[cut - 1] != '\r' && buffer_[cut - 1] != '\n') --cut;
        if (cut > begin_) {
            const std::string_view block(buffer_.get() + begin_, cut - begin_);
            begin_ = cut;
            return block;
        }
        if (complete) return {};
        ReadMore();
    }
}

bool TextReader::AtEnd() {
    if (stopped_) return true;
    if (begin_ == end_ && !Fill()) return true;
    if (buffer_[begin_] == kCtrlZ) stopped_ = true;
    return stopped_;
}

void TextReader::Close() {
    if (fd_ < 0) return;
    const int fd = fd_;
    fd_ = -1;
    CloseChecked(fd, path_);
}

// ---------------------------------------------------------------------------------------------
// TextWriter

TextWriter::TextWriter(const std::string& path)
    : path_(path), fd_(OpenChecked(path, O_WRONLY | O_CREAT | O_EXCL, 0666)) {}

TextWriter::~TextWriter() {
    if (fd_ >= 0) ::close(fd_);
}

void TextWriter::WriteLine(std::string_view text) {
    pending_.append(text);
    pending_.append("\r\n");
    if (pending_.size() >= kBufferSize) Flush();
}

void TextWriter::Flush() {
    std::size_t done = 0;
    while (done < pending_.size()) {
        const auto wrote = ::write(fd_, pending_.data() + done,
                                   static_cast<unsigned>(pending_.size() - done));
        if (wrote < 0) {
            if (errno == EINTR) continue;
            ThrowFileError(errno, path_);
        }
        done += static_cast<std::size_t>(wrote);
    }
    pending_.clear();
}

void TextWriter::Close() {
    if (fd_ < 0) return;
    Flush();
    const int fd = fd_;
    fd_ = -1;
    CloseChecked(fd, path_);
}

// ---------------------------------------------------------------------------------------------
// Directories and whole files

bool PathExists(const std::string& path) {
    struct stat info {};
#ifdef _WIN32
    return !HasForbiddenByte(path) && ::stat(path.c_str(), &info) == 0;
#else
    return !HasForbiddenByte(path) && ::lstat(path.c_str(), &info) == 0;
#endif
}

bool DirectoryExists(const std::string& path) {
    struct stat info {};
    return !HasForbiddenByte(path) && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void CreateDirectoryLevel(const std::string& path) {
    if (HasForbiddenByte(path)) return;
#ifdef _WIN32
    ::_mkdir(path.c_str());
#else
    ::mkdir(path.c_str(), 0777);
#endif
}

void CheckWritable(const std::string& path) {
    if (HasForbiddenByte(path)) throw FileError("Invalid filename");
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return;
    CloseChecked(OpenChecked(path, O_WRONLY), path);
}

void ReplaceFile(const std::string& from, const std::string& to) {
#ifdef _WIN32
    if (!::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING))
        throw FileError(FileErrorMessage(static_cast<int>(::GetLastError())));
#else
    if (std::rename(from.c_str(), to.c_str()) != 0) ThrowFileError(errno, to);
#endif
}

void RemoveFileQuietly(const std::string& path) noexcept { std::remove(path.c_str()); }

}  // namespace talmiro
