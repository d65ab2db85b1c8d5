#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/clock.h"
#include "engine/generator.h"
#include "engine/text.h"

namespace talmiro::test {

/// The widths of steps that this build and processor have, for the tests that run each vector
/// loop in every width: 16 bytes, and 32 where the processor has AVX2.
std::vector<StepWidth> StepWidths();

/// The name of a width in the tests' names: "Steps16", "Steps32".
std::string StepWidthName(StepWidth steps);

/// A fresh directory under the system's temporary directory, removed with all it holds.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    /// Returns Path() joined with name by the platform's separator.
    std::string operator/(const std::string& name) const;

private:
    std::string path_;
};

#ifndef _WIN32
/// A small file system of its own (a tmpfs of 512 KiB and 64 files) in a fresh temporary
/// directory, so that a test can fill the disk; mounting needs the right to mount, which not
/// every machine gives.
class SmallDisk {
public:
    SmallDisk();
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    /// Returns why the file system could not be mounted; empty when it is mounted.
    const std::string& Failure() const { return failure_; }
    /// Returns the directory where the file system is mounted.
    const std::string& Path() const { return path_; }
    /// Fills the file system with one file, then frees freeBytes of it again.
    void FillLeaving(std::uintmax_t freeBytes);
    /// Creates empty files until the file system takes no more files.
    void FillEntries();
    /// Mounts the file system again read-only, as a CD or a write-protected stick is; returns
    /// false when the system refuses.
    bool MakeReadOnly();

private:
    TempDir dir_;
    std::string path_;
    std::string failure_;
};
#endif

/// Writes bytes to path exactly as given, creating or replacing the file.
void WriteBytes(const std::string& path, const std::string& bytes);

/// Returns the bytes of the file at path; an empty text when it can't be read.
std::string ReadBytes(const std::string& path);

/// Returns the names of the entries in directory, sorted by bytes.
std::vector<std::string> EntryNames(const std::string& directory);

/// Returns the directory holding the real contests (testdata/contests, or where the
/// environment's TALMIRO_CORPUS points), or the empty text when it is missing.
std::string CorpusDir();

/// Copies a directory of the example logs to target, writable.
void CopyTree(const std::string& from, const std::string& to);

/// A clock that always gives the same date.
class FixedClock : public Clock {
public:
    std::string ShortDate() const override { return "20.12.2026"; }
};

/// Records every event of the runs as one text, "RecordsFound(3)", in the order reported.
class RecordingSink : public ProgressSink {
public:
    /// Every event, in the order reported.
    std::vector<std::string> Calls;
    /// Only the check logs written and the calls that found nothing.
    std::vector<std::string> Results;
    /// The check log that the runs last came to save, whether or not it was written; empty
    /// before the first.
    std::string OutputPath;

    void ListStarted(int entries) override { Add("ListStarted", entries); }
    void ListEntryStarted(int index) override { Add("ListEntryStarted", index); }
    void ListFinished() override { Add("ListFinished()"); }
    void ListEntrySkipped(const std::string& entry, const std::string& reason) override {
        Add("ListEntrySkipped(" + entry + ": " + reason + ")");
    }
    void CallStarted(const std::string& callSign) override { Add("CallStarted(" + callSign + ")"); }
    void ScanStarted(int files) override { Add("ScanStarted", files); }
    void FileReached(int index) override { Add("FileReached", index); }
    void FileOpened(int index) override { Add("FileOpened", index); }
    void RecordsFound(int count) override { Add("RecordsFound", count); }
    void ScanFinished(int records) override { Add("ScanFinished", records); }
    void LogNotText(const std::string& path) override { Add("LogNotText(" + path + ")"); }
    void NothingFound(const std::string& callSign) override {
        Add("NothingFound(" + callSign + ")");
        Results.push_back(Calls.back());
    }
    void SortStarted(int records) override { Add("SortStarted", records); }
    void SaveStarted(const std::string& callSign, const std::string& path) override {
        Add("SaveStarted(" + callSign + " " + path + ")");
        OutputPath = path;
    }
    void RecordWritten(int index) override { Add("RecordWritten", index); }
    void CheckLogWritten(const std::string& callSign, const std::string& path,
                         int records) override {
        Add("CheckLogWritten(" + callSign + " " + path + " " + std::to_string(records) + ")");
        Results.push_back(Calls.back());
    }
    void YieldPoint() override { Add("YieldPoint()"); }

    /// Returns only the events whose text starts with prefix.
    std::vector<std::string> Only(const std::string& prefix) const;

private:
    void Add(std::string call) { Calls.push_back(std::move(call)); }
    void Add(const std::string& name, int value) { Add(name + "(" + std::to_string(value) + ")"); }
};

/// The three ways a check log is made: one run, the batch that runs once per listed call, and
/// the batch that scans the logs once for the whole list.
enum class Way { Single, OneRunPerCall, SingleScan };

inline constexpr Way kAllWays[] = {Way::Single, Way::OneRunPerCall, Way::SingleScan};

/// Returns the name of the generator's operation for way: "GenerateLog" and so on.
const char* NameOf(Way way);

/// Runs way with generator: GenerateLog(call), or one of the batches over the list at listPath.
/// Returns the FileError's text, or "no error".
std::string ErrorOf(Generator& generator, Way way, const std::string& call,
                    const std::string& listPath, const RunSettings& settings);

/// Runs way as ErrorOf does; returns the FileError as a command line reports it (Describe), or
/// "no error".
std::string DescribedErrorOf(Generator& generator, Way way, const std::string& call,
                             const std::string& listPath, const RunSettings& settings);

/// Settings over all the source logs of directory, annotations kept, by date and time.
RunSettings SettingsFor(const std::string& directory, RecordOrder order = RecordOrder::ByDateTime,
                        bool wholeRecord = true);

/// Splits text at CR LF; a final CR LF ends the last line, it does not start another.
std::vector<std::string> SplitCrLf(const std::string& text);

/// The bytes of ASCII text as UTF-16 (width 2) or UTF-32 (width 4) of either byte order, without
/// a byte-order mark, as a program that saves logs so writes them.
std::string Wide(std::string_view text, std::size_t width, bool bigEndian = false);

#ifndef _WIN32
/// What a piece of work run in a child process gave back.
struct ChildOutcome {
    bool Finished = false;   ///< the work returned (or threw), and the child ended normally
    std::string Text;        ///< what the work returned, or "exception: " and its message
    long PeakGrowthKib = 0;  ///< how far the child's peak resident memory rose during the work
};

/// Runs work in a child process, where it may lower limits or drop privileges without
/// touching the tests; the child ends as soon as the work is done.
ChildOutcome RunInChild(const std::function<std::string()>& work);

/// In a child process of a test run as root: gives up root for the user "nobody". Returns
/// false when that is impossible; does nothing and returns true when not run as root.
bool DropToUnprivilegedUser();

/// Returns the user and group ids that DropToUnprivilegedUser changes to, when run as root.
bool UnprivilegedIds(unsigned& uid, unsigned& gid);
#endif

}  // namespace talmiro::test
