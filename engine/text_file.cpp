#include "engine/text_file.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/file_error.h"
#include "engine/process_identity.h"

namespace talmiro {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr char kCtrlZ = 26;

// How many of a file's first bytes tell its encoding by where their NULs stand.
constexpr std::size_t kLookedAt = 256;

// A file's encoding where it has no byte-order mark, told by its first bytes alone: a log is
// ASCII nearly throughout, and ASCII in UTF-16 holds a NUL in every other byte, in UTF-32 in
// three bytes of four. Nine in ten of the bytes at a place must be NUL, one in ten at most
// of those between them; a text of bytes (NULs, if any, here and there) is none of these.
enum class NulPattern { None, Utf16Little, Utf16Big, Utf32 };

NulPattern NulPatternOf(const unsigned char* bytes, std::size_t size) {
    const std::size_t looked = std::min(size, kLookedAt) / 4 * 4;
    // A log of bytes has no NUL at all, and is told so at the cost of one search.
    if (looked < 8 || std::memchr(bytes, 0, looked) == nullptr) return NulPattern::None;
    std::size_t nuls[4] = {};
    for (std::size_t i = 0; i < looked; ++i) nuls[i % 4] += bytes[i] == 0 ? 1 : 0;
    const std::size_t each = looked / 4;
    const auto most = [&](int k) { return nuls[k] * 10 >= each * 9; };
    const auto few = [&](int k) { return nuls[k] * 10 <= each; };
    if ((few(0) && most(1) && most(2) && most(3)) || (most(0) && most(1) && most(2) && few(3)))
        return NulPattern::Utf32;
    if (few(0) && most(1) && few(2) && most(3)) return NulPattern::Utf16Little;
    if (most(0) && few(1) && most(2) && few(3)) return NulPattern::Utf16Big;
    return NulPattern::None;
}

#ifdef _WIN32
constexpr const char* kDirectoryEnds = "\\/:";  // "C:\logs\x", "C:/logs/x", "C:x"
#else
constexpr const char* kDirectoryEnds = "/";
#endif

// Temporary files are named ".talmiro-<host>-<process>-<start>-<number>.tmp": the computer
// (eight hex digits of its name), the process id and when that process started, so that a run
// that finds one can tell whether the run that writes it may go on. The lock file of a
// directory is ".talmiro.lock", which no temporary file can be, nor any check log. Earlier
// versions named them ".talmiro-<process>-<number>.tmp".
constexpr std::string_view kTemporaryStart = ".talmiro-";
constexpr std::string_view kTemporaryEnd = ".tmp";
constexpr const char* kLockFileName = ".talmiro.lock";

// A temporary file of another computer is taken for a run that is over only once it has not
// changed for a day: nothing there tells whether that run goes on.
constexpr std::int64_t kOtherHostsFileAge = 24 * 60 * 60;

// The directory of path with the separator that ends it, or nothing for a bare name: what a
// name in that directory is put after.
std::string DirectoryPrefix(const std::string& path) {
    return path.substr(0, path.find_last_of(kDirectoryEnds) + 1);
}

// The computer's name as eight hex digits (FNV-1a): short, of one length, and only characters
// that every file system takes.
std::string HostDigits(std::string_view host) {
    std::uint32_t hash = 2166136261u;
    for (const char c : host) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    constexpr char kHex[] = "0123456789abcdef";
    std::string digits(8, '0');
    for (int i = 7; i >= 0; --i, hash >>= 4) digits[static_cast<std::size_t>(i)] = kHex[hash & 15];
    return digits;
}

// A hidden name in the directory of path that no other run uses at the same time. It does not
// grow with the final name, so any name that fits as a check log fits here too.
std::string TemporaryPathFor(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    const ProcessIdentity self = ThisProcess();
    std::string candidate;
    do {
        candidate = DirectoryPrefix(path) + detail::TemporaryFileName(self, ++counter);
    } while (PathExists(candidate));
    return candidate;
}

bool IsAllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The number that text holds, or 0 for one beyond 64 bits (no process has such an id).
std::uint64_t NumberOf(std::string_view text) {
    std::uint64_t number = 0;
    for (const char c : text) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (number > (UINT64_MAX - digit) / 10) return 0;
        number = number * 10 + digit;
    }
    return number;
}

// The runs of a name between dashes.
std::vector<std::string_view> DashedParts(std::string_view text) {
    std::vector<std::string_view> parts;
    for (std::size_t at = 0;;) {
        const auto dash = text.find('-', at);
        parts.push_back(text.substr(at, dash == std::string_view::npos ? dash : dash - at));
        if (dash == std::string_view::npos) return parts;
        at = dash + 1;
    }
}

// What a run that takes a directory makes of a file name there.
enum class FoundFile {
    NotTemporary,  // no name that TemporaryPathFor makes, nor one of earlier versions
    OfRunThatIsOver,
    OfRunThatMayGoOn,
};

// Tells whether the file name in directory is a temporary file, and whether the run that made it
// is over for certain: one of this computer whose process is gone (or is another process that
// took over its id); one of another computer that has not changed for a day. A name of earlier
// versions, which no run makes any more, is taken for over, as those versions took it.
FoundFile TellTemporary(std::string_view name, const std::string& path) {
    if (!name.starts_with(kTemporaryStart) || !name.ends_with(kTemporaryEnd))
        return FoundFile::NotTemporary;
    const auto parts = DashedParts(name.substr(
        kTemporaryStart.size(), name.size() - kTemporaryStart.size() - kTemporaryEnd.size()));
    if (parts.size() == 2 && IsAllDigits(parts[0]) && IsAllDigits(parts[1]))
        return FoundFile::OfRunThatIsOver;
    const bool named =
        parts.size() == 4 && parts[0].size() == 8 &&
        std::all_of(parts[0].begin(), parts[0].end(),
                    [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }) &&
        IsAllDigits(parts[1]) && IsAllDigits(parts[2]) && IsAllDigits(parts[3]);
    if (!named) return FoundFile::NotTemporary;
    if (parts[0] == HostDigits(ThisProcess().Host))
        return ProcessRuns(NumberOf(parts[1]), NumberOf(parts[2])) ? FoundFile::OfRunThatMayGoOn
                                                                   : FoundFile::OfRunThatIsOver;
    return SecondsSinceChange(path) >= kOtherHostsFileAge ? FoundFile::OfRunThatIsOver
                                                          : FoundFile::OfRunThatMayGoOn;
}

}  // namespace

std::string detail::TemporaryFileName(const ProcessIdentity& process, unsigned number) {
    return std::string(kTemporaryStart) + HostDigits(process.Host) + "-" +
           std::to_string(process.Id) + "-" + std::to_string(process.Start) + "-" +
           std::to_string(number) + std::string(kTemporaryEnd);
}

std::string PathIn(std::string_view directory, std::string_view name) {
    std::string path(directory);
    if (!path.empty() && std::strchr(kDirectoryEnds, path.back()) == nullptr)
        path += kPathSeparator;
    path += name;
    return path;
}

// ---------------------------------------------------------------------------------------------
// TextReader

TextReader::TextReader(const std::string& path, Writers writers)
    : file_(SystemFile::OpenForReading(path, writers)),
      buffer_(new char[kBufferSize]),
      capacity_(kBufferSize) {
    Start();
}

void TextReader::Start() {
    // Enough of the start to see a byte-order mark, or where the NULs stand; a short read is
    // not yet the end. A regular file gives them in its first read.
    while (end_ < kLookedAt && Fill()) {
    }
    const auto byte = [this](std::size_t i) { return static_cast<unsigned char>(buffer_[i]); };
    const bool utf32Mark =
        end_ >= 4 && ((byte(0) == 0xFF && byte(1) == 0xFE && byte(2) == 0 && byte(3) == 0) ||
                      (byte(0) == 0 && byte(1) == 0 && byte(2) == 0xFE && byte(3) == 0xFF));
    const NulPattern pattern =
        NulPatternOf(reinterpret_cast<const unsigned char*>(buffer_.get()), end_);
    if (utf32Mark || pattern == NulPattern::Utf32) {
        text_ = false;
        decoded_ = true;  // none of the file's bytes is text
        begin_ = end_ = 0;
        eof_ = true;
    } else if (end_ >= 2 && byte(0) == 0xFF && byte(1) == 0xFE) {
        DecodeUtf16(false, 2);
    } else if (end_ >= 2 && byte(0) == 0xFE && byte(1) == 0xFF) {
        DecodeUtf16(true, 2);
    } else if (end_ >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
        begin_ = 3;
    } else if (pattern != NulPattern::None) {
        DecodeUtf16(pattern == NulPattern::Utf16Big, 0);
    }
}

bool TextReader::MayMap() const { return !decoded_ && FileMapping::MayMap(file_); }

bool TextReader::Restart() {
    if (decoded_ || !file_.Rewind()) return false;
    begin_ = end_ = searched_ = 0;
    bufferOffset_ = blockOffset_ = 0;
    eof_ = stopped_ = false;
    line_.clear();
    Start();
    return true;
}

bool TextReader::Fill() {
    if (eof_) return false;
    if (begin_ == end_) {  // the start-up read is the only one that keeps bytes
        bufferOffset_ += end_;
        begin_ = end_ = 0;
    }
    const std::size_t got = file_.Read(buffer_.get() + end_, capacity_ - end_);
    if (got == 0) {
        eof_ = true;
        return false;
    }
    end_ += got;
    return true;
}

void TextReader::DecodeUtf16(bool bigEndian, std::size_t mark) {
    decoded_ = true;
    std::string raw(buffer_.get() + mark, end_ - mark);
    begin_ = end_ = 0;
    while (Fill()) {
        raw.append(buffer_.get(), end_);
        begin_ = end_ = 0;
    }
    std::u16string units;
    units.reserve(raw.size() / 2 + 1);
    std::size_t i = 0;
    for (; i + 1 < raw.size(); i += 2) {
        const auto a = static_cast<unsigned char>(raw[i]);
        const auto b = static_cast<unsigned char>(raw[i + 1]);
        units += static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
    }
    if (i < raw.size()) units += u'\uFFFD';  // a dangling odd byte
    const std::string text = SystemTextFromUtf16(units);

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
        bufferOffset_ += begin_;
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
    const std::size_t got = file_.Read(buffer_.get() + end_, capacity_ - end_);
    if (got == 0) eof_ = true;
    end_ += got;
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
            blockOffset_ = bufferOffset_ + begin_;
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

std::unique_ptr<FileMapping> TextReader::MapRead() const {
    if (decoded_) return nullptr;
    return FileMapping::TryMap(file_, bufferOffset_ + end_);
}

void TextReader::Close() { file_.Close(); }

// ---------------------------------------------------------------------------------------------
// TextWriter

TextWriter::TextWriter(const std::string& path, std::string* buffer)
    : file_(SystemFile::CreateNew(path)), pending_(buffer != nullptr ? *buffer : own_) {
    pending_.clear();
}

void TextWriter::WriteLine(std::string_view text) {
    pending_.append(text);
    pending_.append("\r\n");
    if (pending_.size() >= kBufferSize) Flush();
}

void TextWriter::Sync() {
    Flush();
    file_.Sync();
}

void TextWriter::StartSync() {
    Flush();
    file_.StartSync();
}

void TextWriter::Flush() {
    file_.Write(pending_.data(), pending_.size());
    pending_.clear();
}

void TextWriter::Close() {
    Flush();
    file_.Close();
}

// ---------------------------------------------------------------------------------------------
// Files replaced only once their new version is complete

std::string WriteTextBeside(const std::string& path, const std::function<void(TextWriter&)>& write,
                            std::string* buffer, Durability durability) {
    const std::string temporary = TemporaryPathFor(path);
    try {
        TextWriter file(temporary, buffer);
        write(file);
        if (durability == Durability::Synced)
            file.Sync();
        else
            file.StartSync();
        file.Close();
    } catch (const FileError& e) {
        // The temporary name is the program's own business: the failure is the file's.
        RemoveFileQuietly(temporary);
        throw e.At(path);
    } catch (...) {
        RemoveFileQuietly(temporary);
        throw;
    }
    return temporary;
}

void PutInPlace(const std::string& written, const std::string& path) {
    try {
        ReplaceFile(written, path);
    } catch (...) {
        RemoveFileQuietly(written);
        throw;
    }
}

std::string DirectoryOf(const std::string& path) {
    std::string directory = DirectoryPrefix(path);
#ifdef _WIN32
    // A drive's root ("C:\") and the drive alone ("C:") keep their ends.
    const bool root = directory.size() == 1 || directory.back() == ':' ||
                      (directory.size() >= 2 && directory[directory.size() - 2] == ':');
#else
    const bool root = directory.size() == 1;
#endif
    if (!directory.empty() && !root) directory.pop_back();
    return directory;
}

// ---------------------------------------------------------------------------------------------
// The hold of a run on the directory it writes into

DirectoryLock::DirectoryLock(const std::string& directory)
    : directory_(directory), lock_(LockFile::TryTake(PathIn(directory, kLockFileName))) {
    if (!lock_) throw FileError("Another run is writing check logs into " + directory);
    // Without a lock the system keeps, another run may be writing its temporary files here.
    if (!lock_->Exclusive()) return;
    try {
        for (const auto& name : ListFilesStartingWith(directory, kTemporaryStart)) {
            const std::string path = PathIn(directory, name);
            if (TellTemporary(name, path) == FoundFile::OfRunThatIsOver) RemoveFileQuietly(path);
        }
    } catch (const FileError&) {
        // Left for a later run: the files of a run that is over do no harm meanwhile.
    }
}

DirectoryLock::~DirectoryLock() = default;

}  // namespace talmiro
