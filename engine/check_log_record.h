#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace talmiro {

class QsoLineCut;

/// Returns the check-log record, in fixed columns, for an upper-cased QSO line of another
/// station's log that names call as its received call: the sides are exchanged, and with
/// wholeRecord the cross-check annotation ("### ...") follows from column 92. Never fails.
std::string FormatRecord(std::string_view line, std::string_view call, bool wholeRecord);

/// Returns the record for a QSO line as read from a log, in any case and with tabs read as
/// blanks: FormatRecord(QsoLineText(rawLine), call, wholeRecord) without copying the line.
std::string FormatRecordFromLog(std::string_view rawLine, std::string_view call, bool wholeRecord);

/// Builds the records of lines as read from logs one after the other, exactly as
/// FormatRecordFromLog does, into room that the caller holds; a batch builds millions of them.
class RecordBuilder {
public:
    RecordBuilder();
    ~RecordBuilder();
    RecordBuilder(const RecordBuilder&) = delete;
    RecordBuilder& operator=(const RecordBuilder&) = delete;

    /// Takes rawLine and call for the next record; returns the most room the record can take.
    /// Both must stay valid until Write.
    std::size_t Take(std::string_view rawLine, std::string_view call);

    /// Writes the record of what Take took at out, which has the room Take returned; returns
    /// where the record ends.
    char* Write(char* out, bool wholeRecord);

private:
    std::unique_ptr<QsoLineCut> cut_;
    bool isCut_ = false;
    std::string_view line_;
    std::string_view call_;
};

/// Appends FormatRecordFromLog(rawLine, call, wholeRecord) to out.
void AppendRecordFromLog(std::string& out, std::string_view rawLine, std::string_view call,
                         bool wholeRecord);

}  // namespace talmiro
