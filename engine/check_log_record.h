#pragma once

#include <string>
#include <string_view>

namespace talmiro {

/// Returns the check-log record, in fixed columns, for an upper-cased QSO line of another
/// station's log that names call as its received call: the sides are exchanged, and with
/// wholeRecord the cross-check annotation ("### ...") follows from column 92. Never fails.
std::string FormatRecord(std::string_view line, std::string_view call, bool wholeRecord);

/// Returns the record for a QSO line as read from a log, in any case and with tabs read as
/// blanks: FormatRecord(QsoLineText(rawLine), call, wholeRecord) without copying the line.
std::string FormatRecordFromLog(std::string_view rawLine, std::string_view call, bool wholeRecord);

/// Appends FormatRecordFromLog(rawLine, call, wholeRecord) to out.
void AppendRecordFromLog(std::string& out, std::string_view rawLine, std::string_view call,
                         bool wholeRecord);

}  // namespace talmiro
