#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/exchange_layout.h"
#include "engine/progress_sink.h"
#include "engine/run_settings.h"

namespace talmiro {

/// A station that other logs worked but that sent no log of its own.
struct MissingLog {
    std::string Call;  ///< the received call as a run compares it, so a run can be given it as is
    int Logs = 0;      ///< source logs with at least one QSO line that names it
    int QsoLines = 0;  ///< QSO lines that name it, in all source logs
};

/// Reads every source log of the selection once, as a run reads them, and returns the received
/// calls (where layout places them) that at least minLogs logs name and that no log belongs to
/// (by its "CALLSIGN:" header, else by its file name): the most named first, then by call.
/// Throws FileError when a log can't be read.
std::vector<MissingLog> FindMissingLogs(const SourceSelection& sources, int minLogs = 2,
                                        const ExchangeLayout& layout = ExchangeLayout());

/// Does what the one above does and reports the reading as a run's scan does: ScanStarted with
/// the number of files, FileReached and FileOpened for each, LogNotText for a log in UTF-32,
/// and YieldPoint after each opening and each block read.
std::vector<MissingLog> FindMissingLogs(const SourceSelection& sources, int minLogs,
                                        const ExchangeLayout& layout, ProgressSink& progress);

/// Returns the full path of the source log that path names (under any name: a link, another
/// case, a hard link), which a list written at path would replace; nothing when it is none of
/// them. Looks at the file system.
std::optional<std::string> SourceLogAt(const std::string& path, const SourceSelection& sources);

/// Writes the calls as a call-sign list at path, one per line, for RunCallList. The list is
/// put in place only once complete and synced to the disk, so a failure leaves an earlier file
/// at path as it was; an earlier file that can't be written is a failure. Holds the list's
/// directory meanwhile, as a run holds the one it writes check logs into. Throws FileError.
void WriteCallList(const std::string& path, const std::vector<MissingLog>& missing);

}  // namespace talmiro
