// The fields of any line: QsoField must cut exactly what the field-by-field procedure cuts
// (drop the tag, upper case, trim; n times drop up to the first blank and trim; keep up to
// the first blank; "/" and "\" to "_"; drop the first "_QRP"), and QsoFields and
// ReceivedCall, which cut a line once, must agree with it, and so must the line cut at once
// in steps of either width, at the fields of every exchange layout, with a field the line lacks
// given as its last field or as the empty text; QsoFieldCount must count the fields it walks.

#include <array>
#include <cstdint>
#include <string>

#include "engine/qso_field.h"
#include "engine/qso_line_cut.h"
#include "engine/tests/reading_model.h"
#include "fuzz/fuzz_support.h"

namespace {

using talmiro::fuzz::Check;

std::string TrimmedCopy(const std::string& s) {
    std::size_t first = 0;
    while (first < s.size() && static_cast<unsigned char>(s[first]) <= 32) ++first;
    std::size_t last = s.size();
    while (last > first && static_cast<unsigned char>(s[last - 1]) <= 32) --last;
    return s.substr(first, last - first);
}

// With emptyWhenLacking, a field the line lacks is the empty text instead of its last field.
std::string FieldByField(std::string_view line, int n, bool emptyWhenLacking = false) {
    std::string s(line.size() > 4 ? line.substr(4) : std::string_view());
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    s = TrimmedCopy(s);
    for (int i = 0; i < n; ++i) {
        const auto blank = s.find(' ');
        if (blank == std::string::npos) {
            if (emptyWhenLacking) return {};
            break;  // nothing deleted, nothing changes any more
        }
        s = TrimmedCopy(s.substr(blank + 1));
    }
    if (const auto blank = s.find(' '); blank != std::string::npos) s.resize(blank);
    for (char& c : s)
        if (c == '/' || c == '\\') c = '_';
    if (const auto qrp = s.find("_QRP"); qrp != std::string::npos) s.erase(qrp, 4);
    return s;
}

// The number of fields: the steps of the procedure above that delete something, and one more
// for the last field, when there is any text.
int FieldCountByField(std::string_view line) {
    std::string s(line.size() > 4 ? line.substr(4) : std::string_view());
    s = TrimmedCopy(s);
    if (s.empty()) return 0;
    int count = 1;
    for (auto blank = s.find(' '); blank != std::string::npos; blank = s.find(' ')) {
        s = TrimmedCopy(s.substr(blank + 1));
        ++count;
    }
    return count;
}

// True for a byte below 32 other than the tab: trimming reads such bytes as blanks.
bool HasControlByte(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 32 && c != '\t') return true;
    return false;
}

// The received calls of other exchange layouts, and fields further on than a record's last.
constexpr int kOtherCallFields[] = {6, 8, 9, 13};
constexpr auto kEmpty = talmiro::MissingField::Empty;

// The line cut at once, in steps of the given width, cuts what QsoField and the field-by-field
// procedure cut, with a lacking field read either way.
void CheckLineCut(std::string_view raw, const std::string& line,
                  const std::array<std::string, talmiro::kFieldCount>& fields,
                  talmiro::StepWidth steps) {
    talmiro::QsoLineCut cut(talmiro::MissingField::RepeatLast, steps);
    if (const auto call = cut.FindReceivedCall(raw))
        Check(*call == fields[talmiro::kCallReceived],
              "the received call found at once differs from QsoField");
    if (cut.Cut(raw)) {
        for (int n = 0; n < static_cast<int>(talmiro::kFieldCount); ++n)
            Check(cut.Field(n) == fields[static_cast<std::size_t>(n)],
                  "the line cut at once differs from QsoField");
    } else {
        Check(raw.size() > talmiro::QsoLineCut::kMaxLength || HasControlByte(raw),
              "a short line without control characters was not cut at once");
    }
    for (const int callField : kOtherCallFields)
        if (const auto found = cut.FindReceivedCall(raw, callField))
            Check(*found == FieldByField(line, callField),
                  "the received call at another field, found at once, differs");
    if (cut.Cut(raw, talmiro::QsoLineCut::kMaxFields)) {
        for (int n = 0; n < talmiro::QsoLineCut::kMaxFields; ++n)
            Check(cut.Field(n) == FieldByField(line, n),
                  "the line cut at once into all its fields differs from QsoField");
    }

    talmiro::QsoLineCut emptyCut(kEmpty, steps);
    for (const int callField : kOtherCallFields)
        if (const auto found = emptyCut.FindReceivedCall(raw, callField))
            Check(*found == FieldByField(line, callField, true),
                  "the received call found at once, lacking left empty, differs");
    for (const int wanted : {8, 10, 12, talmiro::QsoLineCut::kMaxFields}) {
        if (!emptyCut.Cut(raw, wanted)) break;
        for (int n = 0; n < wanted; ++n)
            Check(emptyCut.LayoutField(n) == FieldByField(line, n, true) &&
                      emptyCut.Field(n) == FieldByField(line, n),
                  "the line cut at once, lacking fields left empty, differs from QsoField");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view raw = talmiro::fuzz::AsText(data, size);
    const std::string line = talmiro::QsoLineText(raw);
    const auto fields = talmiro::test::QsoFields(line);
    for (int n = 0; n < static_cast<int>(talmiro::kFieldCount); ++n) {
        const std::string field = talmiro::QsoField(line, n);
        Check(field == FieldByField(line, n), "QsoField differs from the field-by-field procedure");
        Check(fields[static_cast<std::size_t>(n)] == field, "QsoFields differs from QsoField");
        Check(field.find_first_of(" /\\") == std::string::npos, "a field holds a blank, / or \\");
    }
    Check(talmiro::QsoField(line, 255) == FieldByField(line, 255), "QsoField(line, 255) differs");
    Check(talmiro::ReceivedCall(raw) == fields[talmiro::kCallReceived],
          "ReceivedCall of the raw line differs from field 7 of its upper-cased text");
    Check(talmiro::IsQsoLine(raw) == (line.rfind("QSO:", 0) == 0),
          "IsQsoLine differs from the tag test");

    // Other exchange layouts put the received call and the record's last field further on.
    for (const int callField : kOtherCallFields)
        Check(talmiro::ReceivedCall(raw, callField) == FieldByField(line, callField),
              "ReceivedCall at another field differs from the field-by-field procedure");

    // Layouts other than "rst serial" leave a field the line lacks empty, the call included.
    for (int n = 0; n < talmiro::QsoLineCut::kMaxFields; ++n)
        Check(talmiro::QsoField(line, n, kEmpty) == FieldByField(line, n, true),
              "QsoField leaving lacking fields empty differs from the field-by-field procedure");
    for (const int callField : kOtherCallFields)
        Check(talmiro::ReceivedCall(raw, callField, kEmpty) == FieldByField(line, callField, true),
              "ReceivedCall, a lacking call left empty, differs from the field-by-field procedure");

    // Every width of the cut's steps that this processor has.
    using Steps = talmiro::StepWidth;
    for (const Steps steps : {Steps::k16Bytes, Steps::k32Bytes})
        CheckLineCut(raw, line, fields, steps);
    Check(talmiro::QsoFieldCount(raw) == FieldCountByField(line),
          "QsoFieldCount differs from the field-by-field count");
    return 0;
}
