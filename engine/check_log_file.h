#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/record_order.h"

namespace talmiro {

/// Writes the check log that belongs at path (the header for callSign, order and date, the
/// records, the end line) into a new hidden file in the same directory and returns that file's
/// path; the caller puts it in place. afterRecord(k) runs once record k is written. Throws
/// FileError, leaving nothing behind; an existing check log at path that can't be written
/// counts as a failure, so a read-only one is never replaced, and a name that Windows takes
/// for a device (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, with any extension) is
/// "Invalid filename" on every system.
std::string WriteCheckLogBeside(const std::string& path, const std::string& callSign, RecordOrder order,
                                const std::string& date, const std::vector<std::string_view>& records,
                                const std::function<void(int)>& afterRecord = {});

}  // namespace talmiro
