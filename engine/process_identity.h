#pragma once

// Who writes a temporary file: the computer, the process and when that process started, so
// that a run can tell the files of a run that is over from those of one that goes on, even
// where the hold on a directory does not reach every run (one folder through two mounts).

#include <cstdint>
#include <string>

namespace talmiro {

/// One process of one computer, as the names of temporary files record it.
struct ProcessIdentity {
    std::string Host;         ///< the computer's name, as the system gives it
    std::uint64_t Id = 0;     ///< the process id
    std::uint64_t Start = 0;  ///< when the process started, in the system's own count; 0 unknown
};

/// Returns this process: the computer's name, the process id and when it started. Never fails;
/// what the system does not tell is empty or 0.
ProcessIdentity ThisProcess();

/// Returns true when a process of id runs on this computer and, where start and the system's
/// count are both known, started at start: a process that took over the id of one that is over
/// is not that one. True also where the system can't tell (another user's process that it
/// won't show), so that nothing of a run that may go on is taken for over.
bool ProcessRuns(std::uint64_t id, std::uint64_t start);

/// Returns how many whole seconds ago the file at path last changed; -1 when it can't be told.
std::int64_t SecondsSinceChange(const std::string& path);

}  // namespace talmiro
