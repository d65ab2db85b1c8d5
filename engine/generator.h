#pragma once

#include <memory>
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

/// The check-log generator with its working state, which lives as long as the program and
/// is reused by every run. A run holds the output directory (DirectoryLock) from its first
/// check log to its end: while it does, any other run that comes to write a check log there
/// fails with "Another run is writing check logs into " and the directory.
class Generator {
public:
    Generator(ProgressSink& sink, const Clock& clock);
    ~Generator();
    Generator(const Generator&) = delete;
    Generator& operator=(const Generator&) = delete;

    /// Builds the check log of callSign (upper case, non-empty) from the source logs and
    /// writes it into TALMIRO of the source directory; a call that no QSO line names writes
    /// nothing. Returns true when a file was written, its data and its name synced to the
    /// disk. Throws FileError; a failed write leaves any earlier check log of that name as it
    /// was. Throws std::invalid_argument, before anything is done, for an order by serial
    /// sent with a layout that has no serial field (CheckOrderable).
    bool GenerateLog(const std::string& callSign, const RunSettings& settings);

    /// Runs GenerateLog for every non-empty line of the call-sign list at listPath, in upper
    /// case, with the list progress bar over its lines. Throws FileError, which ends the batch,
    /// and std::invalid_argument as GenerateLog does, before anything is done.
    void RunCallList(const std::string& listPath, const RunSettings& settings);

    /// Collects into Records one check-log record for every QSO line of the source logs whose
    /// received call (as layout places it) equals target; returns the run's LastIndex (-1 when
    /// none was found).
    int ScanSources(const std::string& target, const SourceSelection& sources, bool wholeRecord,
                    const ExchangeLayout& layout = ExchangeLayout());

    /// Orders Records[0..lastIndex], built with layout.
    void SortRecords(RecordOrder order, int lastIndex,
                     const ExchangeLayout& layout = ExchangeLayout());

    /// Runs the check logs of every non-empty line of the call-sign list from one scan of the
    /// source logs (SingleScanBatch): the same files as RunCallList writes, in list order.
    /// Throws FileError, and std::invalid_argument as GenerateLog does, before anything is done.
    void RunCallListSingleScan(const std::string& listPath, const RunSettings& settings);

    /// Runs the check logs of calls (upper case, non-empty) as RunCallListSingleScan runs those
    /// of a list's lines. Throws FileError, and std::invalid_argument as GenerateLog does,
    /// before anything is done.
    void RunCallsSingleScan(const std::vector<std::string>& calls, const RunSettings& settings);

    /// Writes the check-log file at OutputPath from Records[0..lastIndex], through a temporary
    /// file whose data are synced before it is put in place, and syncs the directory after.
    /// Throws FileError.
    void WriteCheckLog(const std::string& callSign, RecordOrder order, int lastIndex);

    // The working state, kept between runs. The ordering keeps none: it is one stable sort by
    // key, which ends where passes of exchanges would end, with no exchange left to make.
    std::string SourceDir;             ///< source directory of the run
    std::string CurrentLine;           ///< the last QSO line looked at, in upper case
    std::string CurrentCall;           ///< received call of that line
    std::vector<std::string> Records;  ///< records of the run, in scan order until sorted
    std::string OutputPath;            ///< the check log last written, empty before the first

private:
    // Marks a run in progress for as long as it lives; the outermost run lets go of the
    // output directory when it ends, however it ends.
    class RunScope {
    public:
        explicit RunScope(Generator& generator);
        ~RunScope();
        RunScope(const RunScope&) = delete;
        RunScope& operator=(const RunScope&) = delete;

    private:
        Generator& generator_;
    };

    // Takes the output directory for the run in progress, unless the run holds it already.
    void HoldOutputDirectory(const std::string& directory);
    // Sets OutputPath to the check log of callSign and creates its directory when it is
    // missing; throws FileError when it can't.
    void PrepareOutput(const std::string& callSign, const RunSettings& settings);
    // Writes the check log at OutputPath with these records, through a temporary file that
    // replaces it only once complete.
    void WriteCheckLogFile(const std::string& callSign, RecordOrder order,
                           const std::vector<std::string_view>& records);

    ProgressSink& sink_;
    const Clock& clock_;
    int runDepth_ = 0;                           // runs in progress, one inside the other
    OrderScratch orderScratch_;                  // the ordering's memory, kept between runs
    std::string recordScratch_;                  // room a record is built in, kept likewise
    std::unique_ptr<DirectoryLock> outputLock_;  // the output directory, while a run holds it
};

}  // namespace talmiro
