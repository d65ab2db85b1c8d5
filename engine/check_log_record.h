#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/exchange_layout.h"

namespace talmiro {

class QsoLineCut;

/// Returns the check-log record, in fixed columns, for an upper-cased QSO line of another
/// station's log that names call as its received call, its exchange read by layout: the sides
/// are exchanged, and with wholeRecord the cross-check annotation ("### ...") follows from
/// column 92 (or one column after the record, when it is longer). Never fails.
std::string FormatRecord(std::string_view line, std::string_view call, bool wholeRecord,
                         const ExchangeLayout& layout = ExchangeLayout());

/// Returns the record for a QSO line as read from a log, in any case and with tabs read as
/// blanks: FormatRecord(QsoLineText(rawLine), call, wholeRecord, layout) without copying the
/// line.
std::string FormatRecordFromLog(std::string_view rawLine, std::string_view call, bool wholeRecord,
                                const ExchangeLayout& layout = ExchangeLayout());

/// Builds the records of lines as read from logs one after the other, exactly as
/// FormatRecordFromLog does, into room that the caller holds; a batch builds millions of them.
class RecordBuilder {
public:
    /// Builds records of lines whose exchange has this layout.
    explicit RecordBuilder(const ExchangeLayout& layout = ExchangeLayout());
    ~RecordBuilder();
    RecordBuilder(const RecordBuilder&) = delete;
    RecordBuilder& operator=(const RecordBuilder&) = delete;

    /// Reads the lines taken from now on by another layout.
    void UseLayout(const ExchangeLayout& layout);

    /// Returns true when the lines are read by layout.
    bool Reads(const ExchangeLayout& layout) const { return layout_ == layout; }

    /// Takes rawLine for the next record; it must stay valid until the record is written.
    void Take(std::string_view rawLine);

    /// Returns the received call of the line taken, as ReceivedCall gives it; valid until the
    /// next Take.
    std::string_view ReceivedCall();

    /// Returns the most room that the record of the line taken with call can take.
    std::size_t Room(std::string_view call) const;

    /// Writes the record of the line taken with call at out, which has Room(call) bytes of
    /// room; returns where the record ends.
    char* Write(char* out, std::string_view call, bool wholeRecord);

private:
    std::unique_ptr<QsoLineCut> cut_;
    ExchangeLayout layout_;
    bool isDefault_ = true;  // the layout is "rst serial", whose records take the straight way
    bool isCut_ = false;
    std::string_view line_;
    std::string walkedCall_;  // the received call of a line that was walked
};

/// Appends FormatRecordFromLog(rawLine, call, wholeRecord, layout) to out.
void AppendRecordFromLog(std::string& out, std::string_view rawLine, std::string_view call,
                         bool wholeRecord, const ExchangeLayout& layout = ExchangeLayout());

}  // namespace talmiro
