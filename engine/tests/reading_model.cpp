/*
 * Takes a log from raw bytes to finished records in plain steps, so that tests have a simple
 * reading to compare with. The bytes are decoded to text, cut into lines, and the QSO lines whose
 * received call matches are formatted in log order. Separate helpers drive a RecordBuilder over
 * one raw line, cut a line into its normalised fields and sort records by repeated passes. Nothing
 * is kept between calls except what the caller's builder holds.
 */
#include "engine/tests/reading_model.h"

#include "engine/check_log_record.h"
#include "engine/qso_field.h"
#include "engine/system_files.h"

namespace talmiro::test {

namespace {

// Where the NULs of the first 256 bytes (as many as are there, in whole groups of four) stand:
// the share of NULs at each place of four.
bool MostlyNul(std::string_view bytes, std::size_t place, bool most) {
    const std::size_t looked = std::min<std::size_t>(bytes.size(), 256) / 4 * 4;
    std::size_t nuls = 0;
    for (std::size_t i = place; i < looked; i += 4) nuls += bytes[i] == '\0' ? 1 : 0;
    // The two tests leave a gap: of 64 bytes at one place, "most" needs at least 58 NULs and "few"
    // allows at most 6, so 7 to 57 satisfy neither.
    return most ? nuls * 10 >= looked / 4 * 9 : nuls * 10 <= looked / 4;
}

std::string DecodedText(std::string_view bytes) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const auto nuls = [&](bool a, bool b, bool c, bool d) {
        // Under four bytes no group is looked at and both tests of MostlyNul would hold with zero
        // counts, so short input is never judged by its NULs.
        return bytes.size() >= 8 && MostlyNul(bytes, 0, a) && MostlyNul(bytes, 1, b) &&
               MostlyNul(bytes, 2, c) && MostlyNul(bytes, 3, d);
    };
    // UTF-32, by its mark or its NULs: no text.
    if (bytes.starts_with(std::string_view("\xFF\xFE\0\0", 4)) ||
        bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4)) || nuls(false, true, true, true) ||
        nuls(true, true, true, false))
        return {};
    // UTF-32 has to be ruled out before this, since its little-endian mark FF FE 00 00 begins with
    // the UTF-16 one.
    const bool markedLittle = bytes.size() >= 2 && at(0) == 0xFF && at(1) == 0xFE;
    const bool markedBig = bytes.size() >= 2 && at(0) == 0xFE && at(1) == 0xFF;
    const bool marked = markedLittle || markedBig;
    const bool utf8 = bytes.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF;
    const bool big = markedBig || (!marked && !utf8 && nuls(true, false, true, false));
    const bool little = markedLittle || (!marked && !utf8 && nuls(false, true, false, true));
    if (little || big) {
        std::u16string units;
        std::size_t i = marked ? 2 : 0;
        for (; i + 1 < bytes.size(); i += 2)
            units += static_cast<char16_t>(big ? at(i) << 8 | at(i + 1) : at(i + 1) << 8 | at(i));
        // An odd byte at the end is half a unit and becomes one replacement character.
        if (i < bytes.size()) units += u'\uFFFD';
        return SystemTextFromUtf16(units);
    }
    if (bytes.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF)
        return std::string(bytes.substr(3));
    return std::string(bytes);
}

}  // namespace

std::vector<std::string> ModelLines(std::string_view bytes) {
    std::string text = DecodedText(bytes);
    // Searched after decoding, so that in UTF-16 a 1A byte that is only half of a unit doesn't end
    // the text.
    if (const auto ctrlZ = text.find('\x1A'); ctrlZ != std::string::npos) text.resize(ctrlZ);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));  // the last line, without a line end
            break;
        }
        lines.push_back(text.substr(start, end - start));
        // "\r\n" is one line end, but "\n\r" is two with an empty line between. "a\r\n" gives just
        // "a", as the loop stops at the end of the text.
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    if (text.empty()) lines.emplace_back();
    return lines;
}

std::vector<std::string> NonEmptyLines(std::vector<std::string> lines) {
    std::erase(lines, std::string());
    return lines;
}

std::vector<std::string> ModelRecords(std::string_view bytes, std::string_view call,
                                      bool wholeRecord, const ExchangeLayout& layout) {
    std::vector<std::string> records;
    for (const auto& line : ModelLines(bytes)) {
        if (!IsQsoLine(line)) continue;
        const std::string upper = QsoLineText(line);
        // The field is already normalised and the comparison is exact, so call must come in upper
        // case and without its power suffix.
        if (QsoField(upper, layout.ReceivedCallField(), layout.MissingFields()) == call)
            records.push_back(FormatRecord(upper, call, wholeRecord, layout));
    }
    return records;
}

std::string FormatRecordFromLog(RecordBuilder& builder, std::string_view rawLine,
                                std::string_view call, bool wholeRecord) {
    std::string record;
    AppendRecordFromLog(builder, record, rawLine, call, wholeRecord);
    return record;
}

void AppendRecordFromLog(RecordBuilder& builder, std::string& out, std::string_view rawLine,
                         std::string_view call, bool wholeRecord) {
    // An offset, not a pointer, because the resize below may move the buffer. The text before it
    // is kept.
    const std::size_t start = out.size();
    builder.Load(rawLine);
    out.resize(start + builder.MaxSize(call));
    char* const end = builder.Write(out.data() + start, call, wholeRecord);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

std::array<std::string, kFieldCount> QsoFields(std::string_view line) {
    std::array<std::string, kFieldCount> fields;
    detail::FieldWalk<false> walk(line);
    for (std::size_t n = 0; n < kFieldCount; ++n, walk.Next())
        fields[n] = NormaliseField(walk.Field());
    return fields;
}

void SortRecordsByPasses(std::span<std::string> records, RecordOrder order, bool& swapped,
                         const ExchangeLayout& layout) {
    const auto less = [&](std::string_view a, std::string_view b) {
        if (order == RecordOrder::ByDateTime) return DateTimeKey(a) < DateTimeKey(b);
        return SerialKeyLess(SerialKey(a, layout), SerialKey(b, layout));
    };
    do {
        swapped = false;
        for (std::size_t i = 0; i + 1 < records.size(); ++i) {
            const std::string a = records[i + 1];
            // Equal keys must not swap: that keeps their order and lets the passes end. Keys 3, 1,
            // 2 become 1, 2, 3 in one pass, and a second without swaps stops the loop.
            if (less(a, records[i])) {
                records[i + 1] = records[i];
                records[i] = a;
                swapped = true;
            }
        }
    } while (swapped);
}

}  // namespace talmiro::test
