// The order of any records: SortRecords, which sorts keys computed once, must give exactly
// the order of the pass-by-pass procedure, for both orders and several exchange layouts, on
// every input; a layout without a serial refuses the order by serial.

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/check_log_record.h"
#include "engine/qso_field.h"
#include "engine/record_order.h"
#include "engine/tests/reading_model.h"
#include "fuzz/fuzz_support.h"

namespace {

using talmiro::fuzz::Check;

// A big station's log takes another way through SortRecords than a small one; the reference
// is quadratic, so inputs stay about this size.
constexpr std::size_t kBigLog = 512;

// Up to this many records the reference is the engine's own pass-by-pass procedure, which
// takes the keys afresh at every comparison; beyond, the same passes over keys taken once
// (a record's key depends on the record alone), written out here with the padding rule.
constexpr std::size_t kPassesByTheEngine = 64;

// True when serial key a is smaller than b: the shorter is given "0000000000" in front and
// keeps the last characters up to the longer one's length.
bool PaddedLess(const std::string& a, const std::string& b) {
    const auto padded = [](const std::string& key, std::size_t length) {
        if (key.size() >= length) return key;
        const std::string zeros = "0000000000" + key;
        return zeros.size() > length ? zeros.substr(zeros.size() - length) : zeros;
    };
    if (a.size() == b.size()) return a < b;
    const std::size_t length = std::max(a.size(), b.size());
    return padded(a, length) < padded(b, length);
}

void Passes(std::vector<std::string>& records, talmiro::RecordOrder order,
            const talmiro::ExchangeLayout& layout) {
    std::vector<std::string> keys;
    for (const auto& record : records)
        keys.push_back(order == talmiro::RecordOrder::ByDateTime
                           ? std::string(talmiro::DateTimeKey(record))
                           : talmiro::SerialKey(record, layout));
    const auto less = [&](std::size_t a, std::size_t b) {
        return order == talmiro::RecordOrder::ByDateTime ? keys[a] < keys[b]
                                                         : PaddedLess(keys[a], keys[b]);
    };
    bool swapped;
    do {
        swapped = false;
        for (std::size_t i = 0; i + 1 < records.size(); ++i) {
            if (less(i + 1, i)) {
                std::swap(records[i], records[i + 1]);
                std::swap(keys[i], keys[i + 1]);
                swapped = true;
            }
        }
    } while (swapped);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte: bit 0 takes the lines as records as they are, otherwise as the source
    // lines of records; bits 1 and 3 together repeat them, each copy marked, up to the size
    // of a big log; bit 2 keeps the annotation; bits 6 and 7 choose the exchange layout.
    const std::uint8_t flags = data[0];
    const talmiro::ExchangeLayout layout = talmiro::fuzz::LayoutOfFlags(flags & 0xC0);
    std::string_view input = talmiro::fuzz::AsText(data + 1, size - 1);
    std::vector<std::string> lines;
    while (!input.empty() && lines.size() < kBigLog) {
        const auto [line, rest] = talmiro::fuzz::SplitFirstLine(input);
        lines.emplace_back(line);
        input = rest;
    }
    if (lines.empty()) return 0;
    std::vector<std::string> records;
    for (const auto& line : lines) {
        if (flags & 1) {
            records.push_back(line);
        } else {
            const std::string upper = talmiro::QsoLineText(line);
            records.push_back(talmiro::FormatRecord(
                upper, talmiro::QsoField(upper, layout.ReceivedCallField(), layout.MissingFields()),
                flags & 4, layout));
        }
    }
    if ((flags & 10) == 10) {
        const std::size_t distinct = records.size();
        for (std::size_t i = 0; records.size() < kBigLog; ++i)
            records.push_back(records[i % distinct] + " #" + std::to_string(i));
    }

    for (const auto order :
         {talmiro::RecordOrder::ByDateTime, talmiro::RecordOrder::BySerialSent}) {
        auto fast = records;
        auto reference = records;
        if (order == talmiro::RecordOrder::BySerialSent && !layout.HasSerial()) {
            bool refused = false;
            try {
                talmiro::SortRecords(fast, order, layout);
            } catch (const std::invalid_argument&) {
                refused = true;
            }
            Check(refused && fast == records, "a layout without a serial was ordered by serial");
            continue;
        }
        talmiro::SortRecords(fast, order, layout);
        if (records.size() <= kPassesByTheEngine) {
            bool swapped = true;
            talmiro::test::SortRecordsByPasses(reference, order, swapped, layout);
        } else {
            Passes(reference, order, layout);
        }
        Check(fast == reference, order == talmiro::RecordOrder::ByDateTime
                                     ? "SortRecords by date and time differs from the passes"
                                     : "SortRecords by serial sent differs from the passes");
    }
    return 0;
}
