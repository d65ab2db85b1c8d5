#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/record_order.h"
#include "engine/run_settings.h"
#include "engine/text_file.h"

namespace talmiro {

/// Returns the directory that the check logs of a source directory go into: the directory, a
/// separator and "TALMIRO".
std::string OutputDirectory(std::string_view sourceDir);

/// Returns the full path of the check log of callSign for a source directory: the output
/// directory, a separator, the call sign in lower case and ".cbr".
std::string CheckLogPath(std::string_view sourceDir, std::string_view callSign);

/// Returns the directory that a run's check logs go to: OutputDir when it is given, else the
/// source directory, a separator and "TALMIRO".
std::string CheckLogDirectory(const RunSettings& settings);

/// Returns the full path of the check log of callSign in directory: the directory, a separator
/// unless it ends with one, the call sign in lower case and ".cbr".
std::string CheckLogPathIn(std::string_view directory, std::string_view callSign);

/// Creates directory (one level) for check logs when it is missing. Throws FileError
/// ("Invalid filename", as for a file in a missing directory, with the system's cause) when it
/// can't be created.
void MakeCheckLogDirectory(const std::string& directory);

/// Returns why no file on some system can bear the name fileName, so that no check log can be
/// named after it: "Windows keeps the name for a device" for CON, PRN, AUX, NUL, COM1 to COM9
/// and LPT1 to LPT9 in any case, with or without an extension; "no file name may hold \"<\""
/// for one of < > : " / \ | ? *, "no file name may hold control characters" for a byte below
/// 32. Returns nothing for a name that every system takes.
std::optional<std::string> FindFileNameFault(std::string_view fileName);

/// Throws FileError when no check log may be put at path: "Invalid filename" for a file name
/// that FindFileNameFault refuses, with its reason as the cause, on every system; the file
/// error when a file there can't be written, so a read-only check log is never replaced.
void CheckCheckLogPath(const std::string& path);

/// Writes the check log that belongs at path (the header for callSign, order and date, the
/// records, the end line) into a new hidden file in the same directory and returns that file's
/// path, its data synced or on their way to the disk as durability says; path itself is not
/// looked at. afterRecord(k) runs once record k is written; the text waits in buffer, when one
/// is given, before it is written. Throws FileError, leaving nothing behind.
std::string WriteCheckLogBeside(const std::string& path, const std::string& callSign,
                                RecordOrder order, const std::string& date,
                                const std::vector<std::string_view>& records,
                                const std::function<void(int)>& afterRecord = {},
                                std::string* buffer = nullptr,
                                Durability durability = Durability::Synced);

/// Checks path as CheckCheckLogPath does and puts the finished temporary file in its place at
/// once. Throws FileError, having removed the temporary file.
void PutCheckLogInPlace(const std::string& temporary, const std::string& path);

}  // namespace talmiro
