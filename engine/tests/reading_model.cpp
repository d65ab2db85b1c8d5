#include "engine/tests/reading_model.h"

#include "engine/check_log_record.h"
#include "engine/qso_field.h"
#include "engine/system_files.h"

namespace talmiro::test {

namespace {

std::string DecodedText(std::string_view bytes) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const bool little = bytes.size() >= 2 && at(0) == 0xFF && at(1) == 0xFE;
    const bool big = bytes.size() >= 2 && at(0) == 0xFE && at(1) == 0xFF;
    if (little || big) {
        std::u16string units;
        std::size_t i = 2;
        for (; i + 1 < bytes.size(); i += 2)
            units += static_cast<char16_t>(big ? at(i) << 8 | at(i + 1) : at(i + 1) << 8 | at(i));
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
            if (less(a, records[i])) {
                records[i + 1] = records[i];
                records[i] = a;
                swapped = true;
            }
        }
    } while (swapped);
}

}  // namespace talmiro::test
