#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/clock.h"
#include "engine/exchange_layout.h"
#include "engine/progress_sink.h"
#include "engine/record_order.h"
#include "engine/run_settings.h"

namespace talmiro {

class DirectoryLock;

/// Returns the non-empty lines of the call-sign list at listPath in upper case, as a batch
/// takes them (not trimmed). Throws FileError when the list can't be read.
std::vector<std::string> ReadCallList(const std::string& listPath);

/// Returns the calls of the call-sign list at listPath as a list run takes them, in list
/// order: each line read as CallAsReceived reads a call, lines that leave no call left out.
/// A line that holds a NUL byte, which no call sign holds, is left out too and told to
/// nulLine, when one is given, by the sentence the front ends show: "LIST, line 2 holds a NUL
/// byte, read as no call: QX1AB<NUL>junk<NUL>" (the line by its number from 1, every NUL shown
/// as <NUL>, not cut short at the first). Throws FileError when the list can't be read.
std::vector<std::string> ReadListedCalls(
    const std::string& listPath,
    const std::function<void(const std::string& sentence)>& nulLine = {});

/// The check log that a run wrote.
struct WrittenLog {
    std::string Path;  ///< where it is, in the check logs' directory
    int Records = 0;   ///< how many records it holds
};

/// The check-log generator. Nothing of one run is kept for the next but memory that it reuses.
/// A run holds the output directory (DirectoryLock) from its first check log to its end: while
/// it does, any other run that comes to write a check log there fails with "Another run is
/// writing check logs into " and the directory.
class Generator {
public:
    Generator(ProgressSink& sink, const Clock& clock);
    ~Generator();
    Generator(const Generator&) = delete;
    Generator& operator=(const Generator&) = delete;

    /// Builds the check log of callSign (upper case, non-empty) from the source logs and
    /// writes it into the check logs' directory (CheckLogDirectory). Returns the check log
    /// written, its data and its name synced to the disk, or nothing for a call that no QSO
    /// line names, which writes nothing. Throws FileError; a failed write leaves any earlier
    /// check log of that name as it was. Throws std::invalid_argument, before anything is done,
    /// for an order by serial sent with a layout that has no serial field (CheckOrderable).
    std::optional<WrittenLog> GenerateLog(const std::string& callSign, const RunSettings& settings);

    /// Lets GenerateLog search the source logs on threads side by side, each a run of the files,
    /// when threads is above 1: the same check log, notices and failures as one thread gives,
    /// the progress told from the calling thread, the files and records of all summed; only
    /// FileReached and RecordsFound are told while the search runs, and no YieldPoint. A failed
    /// search tells, before it throws, the records that one thread held then and the failed
    /// file. 1 at first: a front end that draws each record as it is found keeps the one thread.
    void ScanOnThreads(std::size_t threads) { scanThreads_ = threads; }

    /// Runs GenerateLog for every non-empty line of the call-sign list at listPath, in upper
    /// case, reporting the list's lines as its entries; a line that can name no check log
    /// (FindFileNameFault, with "/" and "\\" read as "_") is skipped (ListEntrySkipped).
    /// Throws FileError, which ends the batch, noted with ListStopNote, and
    /// std::invalid_argument as GenerateLog does, before anything is done. A check-log
    /// directory that a run made and left empty is removed at its end, by every run.
    void RunCallList(const std::string& listPath, const RunSettings& settings);

    /// Runs the check logs of every non-empty line of the call-sign list from one scan of the
    /// source logs (SingleScanBatch): the same files as RunCallList writes, in list order.
    /// Throws FileError, and std::invalid_argument as GenerateLog does, before anything is done.
    void RunCallListSingleScan(const std::string& listPath, const RunSettings& settings);

    /// Runs the check logs of calls (upper case, non-empty) as RunCallListSingleScan runs those
    /// of a list's lines: a call that can name no check log is skipped as RunCallList skips
    /// it. Throws FileError, and std::invalid_argument as GenerateLog does, before anything is
    /// done.
    void RunCallsSingleScan(const std::vector<std::string>& calls, const RunSettings& settings);

private:
    // Marks a run in progress for as long as it lives; the outermost run lets go of the
    // output directory when it ends, however it ends, and removes the check-log directory of
    // settings when it made it and left it empty.
    class RunScope {
    public:
        explicit RunScope(Generator& generator, const RunSettings* settings = nullptr);
        ~RunScope();
        RunScope(const RunScope&) = delete;
        RunScope& operator=(const RunScope&) = delete;

    private:
        Generator& generator_;
    };

    // Returns one check-log record for every QSO line of the source logs whose received call
    // (as layout places it) equals target, in scan order.
    std::vector<std::string> ScanSources(const std::string& target, const SourceSelection& sources,
                                         bool wholeRecord, const ExchangeLayout& layout);
    // ScanSources on scanThreads_ threads side by side.
    std::vector<std::string> ScanSourcesSideBySide(const std::string& target,
                                                   const SourceSelection& sources, bool wholeRecord,
                                                   const ExchangeLayout& layout);
    // Takes the output directory for the run in progress, unless the run holds it already.
    void HoldOutputDirectory(const std::string& directory);
    // Writes the check log at path from records, through a temporary file whose data are
    // synced before it replaces the check log, and syncs the directory after. Throws FileError.
    void WriteCheckLog(const std::string& path, const std::string& callSign, RecordOrder order,
                       std::span<const std::string> records);

    ProgressSink& sink_;
    const Clock& clock_;
    std::size_t scanThreads_ = 1;                // see ScanOnThreads
    int runDepth_ = 0;                           // runs in progress, one inside the other
    OrderScratch orderScratch_;                  // the ordering's memory, kept between runs
    std::string recordScratch_;                  // room a record is built in, kept likewise
    std::unique_ptr<DirectoryLock> outputLock_;  // the output directory, while a run holds it
    std::string outputDirToTidy_;  // the check-log directory that was missing when the run began
};

}  // namespace talmiro
