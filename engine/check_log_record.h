#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/exchange_layout.h"
#include "engine/qso_line_cut.h"

namespace talmiro {

/// Returns the check-log record, in fixed columns, for an upper-cased QSO line of another
/// station's log that names call as its received call, its exchange read by layout: the sides
/// are exchanged, and with wholeRecord the cross-check annotation ("### ...") follows from
/// column 92 (or one column after the record, when it is longer). Never fails.
std::string FormatRecord(std::string_view line, std::string_view call, bool wholeRecord,
                         const ExchangeLayout& layout = ExchangeLayout());

/// FormatRecord, building the record in scratch, which the caller keeps from one record to the
/// next: a big station's check log holds a million records.
std::string FormatRecord(std::string_view line, std::string_view call, bool wholeRecord,
                         const ExchangeLayout& layout, std::string& scratch);

/// Builds the records of QSO lines as read from logs (in any case, with tabs read as blanks)
/// one after the other, each exactly as FormatRecord gives it for the line's upper-case text,
/// into room that the caller holds; a batch builds millions of them.
class RecordBuilder {
public:
    /// Builds records of lines whose exchange has this layout, cutting them in steps of the
    /// given width (where the processor has it).
    explicit RecordBuilder(const ExchangeLayout& layout = ExchangeLayout(),
                           StepWidth steps = WidestSteps());
    ~RecordBuilder();
    RecordBuilder(const RecordBuilder&) = delete;
    RecordBuilder& operator=(const RecordBuilder&) = delete;

    /// Loads rawLine for the next record, cutting it into its fields; it must stay valid until
    /// the record is written.
    void Load(std::string_view rawLine);

    /// Returns the received call of the line loaded, as ReceivedCall gives it; valid until the
    /// next Load.
    std::string_view ReceivedCall();

    /// Returns the most bytes that writing the record of the line loaded with call can take.
    std::size_t MaxSize(std::string_view call) const;

    /// Writes the record of the line loaded with call at out, which has MaxSize(call) bytes of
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

}  // namespace talmiro
