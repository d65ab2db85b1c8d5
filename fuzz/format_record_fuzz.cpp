// The record of any line in any exchange layout: built from the raw line as read, from its
// upper-cased text, or appended to others, it must be the same text, and that text must be
// the one the column rules give when followed one by one with QsoField (a field the line lacks
// given as the layout says).

#include <cstdint>
#include <string>

#include "engine/check_log_record.h"
#include "engine/qso_field.h"
#include "engine/tests/reading_model.h"
#include "engine/text.h"
#include "fuzz/fuzz_support.h"

namespace {

using talmiro::QsoField;
using talmiro::fuzz::Check;

std::string LastSix(const std::string& text) {
    const std::string padded = "      " + text;
    return padded.substr(padded.size() - 6);
}

std::string CutTo(const std::string& text, std::size_t width) {
    return (text + std::string(width, ' ')).substr(0, width);
}

std::string CutReport(const std::string& text) { return (text + "  ").substr(0, 3); }

// The exchange field as a record writes it: a report in 3 columns; the target's serial without
// leading zeros, and everything else as it stands, right-aligned in 6 unless longer.
std::string ExchangeColumn(std::string value, talmiro::ExchangeRole role, bool targetSide) {
    if (role == talmiro::ExchangeRole::Rst) return CutReport(value);
    if (role == talmiro::ExchangeRole::Serial && targetSide)
        value.erase(0, value.find_first_not_of('0') == std::string::npos
                           ? value.size()
                           : value.find_first_not_of('0'));
    return value.size() < 7 ? LastSix(value) : value;
}

std::string ColumnByColumn(const std::string& line, const std::string& call, bool wholeRecord,
                           const talmiro::ExchangeLayout& layout) {
    const auto field = [&](int n) { return QsoField(line, n, layout.MissingFields()); };
    const std::string rest(talmiro::Trim(line.size() > 4 ? std::string_view(line).substr(4) : ""));
    std::string frequency;
    if (const auto blank = rest.find(' '); blank != std::string::npos)
        frequency = std::string(talmiro::Trim(std::string_view(rest).substr(0, blank + 1)));
    std::string r = "QSO:" + LastSix(frequency);
    r += " " + field(1) + " " + field(2) + " " + field(3);
    r += " " + CutTo(call, 13);
    for (int k = 0; k < layout.Count(); ++k)
        r += " " + ExchangeColumn(field(layout.ReceivedField(k)), layout.Role(k), true);
    std::string other = CutTo(field(4), 13);
    for (char& c : other)
        if (c == '_') c = '/';
    r += " " + other;
    for (int k = 0; k < layout.Count(); ++k)
        r += " " + ExchangeColumn(field(layout.SentField(k)), layout.Role(k), false);
    if (wholeRecord) {
        std::string annotation;
        if (const auto spaced = line.find("### "); spaced != std::string::npos)
            annotation = line.substr(spaced, 10);
        else if (const auto bare = line.find("###"); bare != std::string::npos)
            annotation = line.substr(bare, 10);
        if (r.size() < 90) r.resize(90, ' ');
        r += " " + annotation;
    }
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte: with or without annotation, whether the call is the line's own
    // received call (as in the scan) or the first line of the input (any text), and the
    // exchange layout.
    const bool wholeRecord = data[0] & 1;
    const talmiro::ExchangeLayout layout = talmiro::fuzz::LayoutOfFlags(data[0]);
    std::string_view input = talmiro::fuzz::AsText(data + 1, size - 1);
    std::string call;
    if (data[0] & 2) {
        const auto [first, rest] = talmiro::fuzz::SplitFirstLine(input);
        call = first;
        input = rest;
    }
    const std::string line = talmiro::QsoLineText(input);
    if (!(data[0] & 2)) call = QsoField(line, layout.ReceivedCallField(), layout.MissingFields());

    const std::string record = talmiro::FormatRecord(line, call, wholeRecord, layout);
    Check(record == ColumnByColumn(line, call, wholeRecord, layout),
          "FormatRecord differs from the column rules");
    // The builder cuts the line in steps of either width that this processor has.
    using Steps = talmiro::StepWidth;
    for (const Steps steps : {Steps::k16Bytes, Steps::k32Bytes}) {
        talmiro::RecordBuilder builder(layout, steps);
        Check(talmiro::test::FormatRecordFromLog(builder, input, call, wholeRecord) == record,
              "FormatRecordFromLog(raw) differs from FormatRecord(QsoLineText(raw))");
        std::string appended = "earlier records\r\n";
        talmiro::test::AppendRecordFromLog(builder, appended, input, call, wholeRecord);
        Check(appended == "earlier records\r\n" + record,
              "AppendRecordFromLog changes what came before");
    }
    return 0;
}
