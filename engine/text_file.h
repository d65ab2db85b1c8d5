#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/process_identity.h"
#include "engine/system_files.h"
#include "engine/text.h"

namespace talmiro {

/// Reads a text file line by line under the reading rules of the logs: a carriage return,
/// a line feed, or the two together end a line; a Ctrl-Z ends the file; lines have no length
/// limit. A file that starts with a UTF-16 byte-order mark is decoded to the system's 8-bit
/// text first (UTF-8; the ANSI code page on Windows), and a UTF-8 byte-order mark is skipped.
/// A file without a mark whose first bytes hold a NUL in every other byte, as ASCII text in
/// UTF-16 does, is decoded as UTF-16 of that byte order; one in UTF-32 (a NUL in three bytes
/// of four, or its mark) is no text the logs are read as: it gives no line. Opens at
/// construction and closes at destruction.
class TextReader {
public:
    /// Opens path for reading, sharing it with writers as writers says; throws FileError when
    /// it can't.
    explicit TextReader(const std::string& path, Writers writers = Writers::Allowed);
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    /// Reads the next line, without its line end, into a view that stays valid until the next
    /// call; at the end of the file it gives the empty line. Throws FileError on a read error.
    std::string_view ReadLine();

    /// Returns true when nothing is left to read (the end of the file or a Ctrl-Z). Like the
    /// classic text-file test it is asked after a line was read, so an empty file still yields
    /// one empty line to a read-then-test loop. Throws FileError on a read error.
    bool AtEnd();

    /// Reads on in whole lines: returns the next stretch of text, which ends with a line end
    /// or at the end of the text, and stays valid until the next call; the empty view once
    /// everything was read. Lines are the runs of text between line ends. Not to be mixed with
    /// ReadLine on the same reader. Throws FileError on a read error.
    std::string_view ReadBlock();

    /// Returns where the text that the last ReadBlock gave starts in the file, in bytes from
    /// its start (after a UTF-8 byte-order mark, which it skips): a block's lines lie at the
    /// same places in the file as in the block. Meaningless for a UTF-16 file, whose text is
    /// decoded, marked or not (MapRead maps none).
    std::uint64_t BlockOffset() const { return blockOffset_; }

    /// Returns true when MapRead may map the file: a regular file, neither UTF-16 nor UTF-32, on
    /// a system that maps files. Never throws.
    bool MayMap() const;

    /// Reads the file again from its start, as a new reader of the same open file would;
    /// returns false, changing nothing, where it can't go back (a pipe, a UTF-16 or UTF-32 file).
    bool Restart();

    /// Maps the bytes read so far, before the file is closed, so that the lines of the blocks
    /// read can be found again at BlockOffset without holding them; returns nullptr where the
    /// system maps nothing and for a UTF-16 or UTF-32 file. Never throws.
    std::unique_ptr<FileMapping> MapRead() const;

    /// Closes the file; throws FileError when the close fails. Safe to call twice.
    void Close();

    /// Returns false for a file in UTF-32, which is read as no line at all.
    bool IsText() const { return text_; }

private:
    void Start();     // reads the start of the file and skips or decodes by its byte-order mark
    bool Fill();      // refills the buffer; false at the physical end of the file
    void ReadMore();  // keeps the unread bytes, making room for more, and reads on
    void DecodeUtf16(bool bigEndian, std::size_t mark);

    SystemFile file_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t begin_ = 0;           // first unread byte in buffer_
    std::size_t end_ = 0;             // one past the last valid byte in buffer_
    bool eof_ = false;                // the file has no more bytes beyond buffer_
    bool stopped_ = false;            // a Ctrl-Z was met: nothing after it counts
    std::size_t searched_ = 0;        // ReadBlock looked for a Ctrl-Z up to here
    std::uint64_t bufferOffset_ = 0;  // where buffer_[0] lies in the file
    std::uint64_t blockOffset_ = 0;   // where the last block of ReadBlock starts in the file
    bool decoded_ = false;            // the text is not the file's bytes: UTF-16 or UTF-32
    std::string line_;                // holds a line that crosses a buffer boundary
    bool text_ = true;                // false for UTF-32, which gives no line
};

/// Calls visit(line) for every line of a stretch of text as ReadBlock gives it, in order: the
/// runs between carriage returns and line feeds (a CR LF pair gives an empty run between them).
template <typename Visit>
void ForEachLine(std::string_view text, Visit&& visit) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const char* const stop = FindLineEnd(p, end);
        visit(std::string_view(p, static_cast<std::size_t>(stop - p)));
        p = stop + 1;
    }
}

/// Writes a new file line by line, every line followed by carriage return and line feed.
/// Every write and the close are checked; a failure throws FileError.
class TextWriter {
public:
    /// Creates path, which must not exist yet; throws FileError when it can't. The lines wait
    /// in buffer, when one is given, else in one of the writer's own: a batch that writes
    /// thousands of files keeps one buffer for all.
    explicit TextWriter(const std::string& path, std::string* buffer = nullptr);
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

    /// Writes text and a line end; throws FileError on failure.
    void WriteLine(std::string_view text);

    /// Writes what waits and syncs the file's data to the disk; throws FileError on failure.
    void Sync();

    /// Writes what waits and starts the file's data on their way to the disk, without waiting
    /// for them; throws FileError when the writing fails.
    void StartSync();

    /// Flushes and closes the file; throws FileError when either fails.
    void Close();

private:
    void Flush();

    SystemFile file_;
    std::string own_;
    std::string& pending_;
};

/// What WriteTextBeside leaves of the data it wrote.
enum class Durability {
    Synced,   ///< on the disk when it returns
    Started,  ///< on their way to the disk: SyncFile waits for them before the file is put in place
};

/// Writes the new version of the text file at path into a new hidden file in the same
/// directory, through write, and returns that file's path, its data synced to the disk or
/// started on their way there; PutInPlace puts it where it belongs. Path itself is not looked
/// at. Throws FileError (or what write throws), leaving nothing behind.
std::string WriteTextBeside(const std::string& path, const std::function<void(TextWriter&)>& write,
                            std::string* buffer = nullptr,
                            Durability durability = Durability::Synced);

/// Puts the file that WriteTextBeside wrote in place of path, at once; the new name is kept
/// through a power cut once the directory is synced (SyncDirectory). Throws FileError; the
/// written file is then removed and any earlier file at path stays as it was.
void PutInPlace(const std::string& written, const std::string& path);

/// Returns the path of name in directory: the two joined by a separator unless directory
/// ends with one (a root such as "/" or "C:\") or is empty (the working directory).
std::string PathIn(std::string_view directory, std::string_view name);

/// Returns the directory of the file at path: what comes before its name, without the
/// separator unless that is the root ("/", "C:\"); empty for a bare name (the working
/// directory).
std::string DirectoryOf(const std::string& path);

/// The hold of one run on the directory it writes files into. One run at a time holds a
/// directory, in this process or another; the system lets go when the process ends, however
/// it ends. Taking it removes the temporary files of WriteTextBeside that runs which are over
/// left there (a run that was killed), since every run that writes there holds it.
class DirectoryLock {
public:
    /// Takes directory (the working directory when empty) for this run, through a hidden lock
    /// file in it. Throws FileError: "Another run is writing check logs into " and the
    /// directory when another run holds it; the file error when the lock file can't be made.
    explicit DirectoryLock(const std::string& directory);
    ~DirectoryLock();  // lets go of the directory and removes the lock file
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    /// Returns the directory held.
    const std::string& Directory() const { return directory_; }

private:
    std::string directory_;
    std::unique_ptr<LockFile> lock_;
};

namespace detail {

/// Returns the name of the number-th temporary file of process: ".talmiro-", eight hex digits
/// of its computer's name, its id, its start and number, each after a dash, and ".tmp".
std::string TemporaryFileName(const ProcessIdentity& process, unsigned number);

}  // namespace detail

}  // namespace talmiro
