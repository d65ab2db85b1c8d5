// The record of any line: built from the raw line as read, from its upper-cased text, or
// appended to others, it must be the same text, and that text must be the one the column
// rules give when followed one by one with QsoField.

#include <cstdint>
#include <string>

#include "engine/check_log_record.h"
#include "engine/qso_field.h"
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

std::string ColumnByColumn(const std::string& line, const std::string& call, bool wholeRecord) {
    const auto field = [&](int n) { return QsoField(line, n); };
    const std::string rest(talmiro::Trim(line.size() > 4 ? std::string_view(line).substr(4) : ""));
    std::string frequency;
    if (const auto blank = rest.find(' '); blank != std::string::npos)
        frequency = std::string(talmiro::Trim(std::string_view(rest).substr(0, blank + 1)));
    std::string r = "QSO:" + LastSix(frequency);
    r += " " + field(1) + " " + field(2) + " " + field(3);
    r += " " + CutTo(call, 13);
    r += " " + CutReport(field(8));
    std::string sent = field(9);
    sent.erase(0, sent.find_first_not_of('0') == std::string::npos ? sent.size()
                                                                   : sent.find_first_not_of('0'));
    r += " " + (sent.size() < 7 ? LastSix(sent) : sent);
    std::string other = CutTo(field(4), 13);
    for (char& c : other)
        if (c == '_') c = '/';
    r += " " + other;
    r += " " + CutReport(field(5));
    const std::string received = field(6);
    r += " " + (received.size() < 7 ? LastSix(received) : received);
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
    // The first byte: with or without annotation, and whether the call is the line's own
    // received call (as in the scan) or the first line of the input (any text).
    const bool wholeRecord = data[0] & 1;
    std::string_view input = talmiro::fuzz::AsText(data + 1, size - 1);
    std::string call;
    if (data[0] & 2) {
        const auto [first, rest] = talmiro::fuzz::SplitFirstLine(input);
        call = first;
        input = rest;
    }
    const std::string line = talmiro::QsoLineText(input);
    if (!(data[0] & 2)) call = QsoField(line, talmiro::kCallReceived);

    const std::string record = talmiro::FormatRecord(line, call, wholeRecord);
    Check(record == ColumnByColumn(line, call, wholeRecord),
          "FormatRecord differs from the column rules");
    Check(talmiro::FormatRecordFromLog(input, call, wholeRecord) == record,
          "FormatRecordFromLog(raw) differs from FormatRecord(QsoLineText(raw))");
    std::string appended = "earlier records\r\n";
    talmiro::AppendRecordFromLog(appended, input, call, wholeRecord);
    Check(appended == "earlier records\r\n" + record,
          "AppendRecordFromLog changes what came before");
    return 0;
}
