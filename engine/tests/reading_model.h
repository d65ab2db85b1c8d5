#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/exchange_layout.h"
#include "engine/qso_field.h"
#include "engine/record_order.h"

namespace talmiro {
class RecordBuilder;
}

namespace talmiro::test {

/// Returns the lines of a file's bytes as the reading rules of the logs define them, worked
/// out plainly byte by byte: a UTF-16 byte-order mark decodes the rest, a UTF-8 one is
/// dropped, a Ctrl-Z ends the text, CR, LF and CR LF each end a line, and a final line end
/// starts no further line (the empty file is one empty line). The tests and fuzz targets
/// hold the engine's buffered reader against it.
std::vector<std::string> ModelLines(std::string_view bytes);

/// Returns lines without the empty ones.
std::vector<std::string> NonEmptyLines(std::vector<std::string> lines);

/// Returns the records that a run for call must write from a source file of these bytes,
/// in scan order: one for every QSO line whose received call (where layout puts it) is call,
/// formatted as the scan formats it.
std::vector<std::string> ModelRecords(std::string_view bytes, std::string_view call,
                                      bool wholeRecord,
                                      const ExchangeLayout& layout = ExchangeLayout());

/// Returns the record that builder writes for a QSO line as read from a log, rawLine, with
/// call, in room of the size that the builder asks for: what the batch writes for the line,
/// which must be FormatRecord(QsoLineText(rawLine), call, wholeRecord) in the builder's layout.
std::string FormatRecordFromLog(RecordBuilder& builder, std::string_view rawLine,
                                std::string_view call, bool wholeRecord);

/// Appends FormatRecordFromLog(builder, rawLine, call, wholeRecord) to out, written in place
/// at its end as the batch writes records.
void AppendRecordFromLog(RecordBuilder& builder, std::string& out, std::string_view rawLine,
                         std::string_view call, bool wholeRecord);

/// Returns fields 0 to 9 of a QSO line, each as QsoField gives it, from one walk along it.
std::array<std::string, kFieldCount> QsoFields(std::string_view line);

/// The pass-by-pass ordering that SortRecords stands for: full passes over records (built with
/// layout), each exchanging neighbours on a strictly smaller key and setting swapped when it
/// exchanged a pair, until one exchanges nothing; keys are taken afresh at every comparison.
/// Quadratic.
void SortRecordsByPasses(std::span<std::string> records, RecordOrder order, bool& swapped,
                         const ExchangeLayout& layout = ExchangeLayout());

}  // namespace talmiro::test
