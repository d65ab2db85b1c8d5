#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/progress_sink.h"
#include "engine/run_settings.h"

namespace talmiro {

/// Returns what a failure that ended a list run at call cost, as a sentence: "The list run
/// stopped at QX2CD: 3 listed calls got no check log this time."
std::string ListStopNote(const std::string& call, std::size_t withoutCheckLog);

/// Returns the cores this process may run on: fewer than the machine has when it was confined.
std::size_t UsableCores();

/// Splits the source files into at most parts runs of files of about the same number of bytes,
/// in list order, at least one and no more than there are files: returns the end of each run.
std::vector<std::size_t> SplitFilesByBytes(const SourceSelection& sources, std::size_t parts);

/// True for the failure to open a file because the process has no descriptor left. Threads side
/// by side hold several files open where one after the other holds one, so work that failed so
/// is done again alone before the failure counts.
bool RanOutOfDescriptors(const std::exception_ptr& failure);

/// The batch over a list of calls from a single scan of the source logs, shared among the
/// processor's cores: the same check logs as one run per call, in list order, at the cost of
/// about one such run. It holds the records of all listed calls at once. Each check log's data
/// are synced before it is put in place, the output directory once after the last one, and
/// before a failure ends the batch.
class SingleScanBatch {
public:
    /// The batch reports through sink, the listed calls as its entries, and dates the check
    /// logs by clock. holdOutputDirectory is called with the output directory before the first
    /// check log is made there.
    SingleScanBatch(ProgressSink& sink, const Clock& clock,
                    std::function<void(const std::string&)> holdOutputDirectory);

    /// Runs the check logs of calls (upper case, non-empty), in their order. Throws
    /// FileError, which ends the batch at the call where one run per call would have ended,
    /// noted with ListStopNote, and std::invalid_argument, before anything is done, for an order by
    /// serial sent with a layout that has no serial field.
    void Run(const std::vector<std::string>& calls, const RunSettings& settings);

private:
    ProgressSink& sink_;
    const Clock& clock_;
    std::function<void(const std::string&)> holdOutputDirectory_;
};

}  // namespace talmiro
