#include "engine/record_order.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <numeric>
#include <span>
#include <stdexcept>

#include "engine/qso_field.h"

namespace talmiro {

namespace {

// At most this many zeros are put in front of the shorter serial key of a pair.
constexpr std::size_t kMaxPadding = 10;

// A record's field number 5 + k is its target's exchange field k.
int SerialKeyField(const ExchangeLayout& layout) {
    if (!layout.HasSerial()) throw std::invalid_argument(NoSerialMessage(layout));
    return kReportSent + layout.SerialIndex();
}

// Bubble passes over precomputed keys: the same exchanges as the procedure itself, since a
// record's key depends on the record alone.
template <typename Less>
void BubblePasses(std::vector<std::size_t>& order, Less less) {
    bool swapped;
    do {
        swapped = false;
        for (std::size_t i = 0; i + 1 < order.size(); ++i) {
            if (less(order[i + 1], order[i])) {
                std::swap(order[i], order[i + 1]);
                swapped = true;
            }
        }
    } while (swapped);
}

// A key of up to twelve bytes packed into two numbers that compare as the text does: the bytes
// big-endian, zero-filled, with the length last (a text sorts before the same text made longer).
struct PackedKey {
    std::uint64_t head = 0;
    std::uint32_t tail = 0;
    std::uint32_t index = 0;  // the record's place in scan order, which decides between equals

    friend bool operator<(const PackedKey& a, const PackedKey& b) {
        if (a.head != b.head) return a.head < b.head;
        if (a.tail != b.tail) return a.tail < b.tail;
        return a.index < b.index;
    }
};

constexpr std::size_t kPackableLength = 11;

PackedKey Pack(std::string_view key, std::size_t index) {
    const auto byte = [&](std::size_t i) {
        return i < key.size() ? static_cast<unsigned char>(key[i]) : 0u;
    };
    PackedKey packed;
    if (key.size() >= 8) {
        // A date-and-time key fills the head, without a test of its length for each byte.
        for (std::size_t i = 0; i < 8; ++i)
            packed.head = packed.head << 8 | static_cast<unsigned char>(key[i]);
    } else {
        for (std::size_t i = 0; i < 8; ++i) packed.head = packed.head << 8 | byte(i);
    }
    packed.tail =
        byte(8) << 24 | byte(9) << 16 | byte(10) << 8 | static_cast<std::uint32_t>(key.size());
    packed.index = static_cast<std::uint32_t>(index);
    return packed;
}

constexpr unsigned kKeyBytes = 12;

// Byte number b of a packed key, counted from the least significant: the four bytes of the tail
// first, then the eight of the head.
unsigned KeyByte(const PackedKey& key, unsigned b) {
    return b < 4 ? (key.tail >> (8 * b)) & 0xFFu
                 : static_cast<unsigned>(key.head >> (8 * (b - 4))) & 0xFFu;
}

// Turns the numbers of keys in each bucket into where each bucket starts in the sorted keys.
void CountsToStarts(std::span<std::uint32_t> counts) {
    std::uint32_t before = 0;  // the keys in the buckets before
    for (std::uint32_t& count : counts) {
        const std::uint32_t inBucket = count;
        count = before;
        before += inBucket;
    }
}

// Sorts packed keys byte by byte from the least significant, each pass a stable distribution
// into 256 buckets: linear in the number of records, and equal keys keep their order. The
// counts of all twelve bytes are taken in one walk over the keys, and a byte that every key
// has alike takes no pass: the walks over the keys, not the buckets, are what the sort costs.
void RadixSort(std::vector<PackedKey>& keys, std::vector<PackedKey>& other) {
    if (keys.empty()) return;
    std::array<std::array<std::uint32_t, 256>, kKeyBytes> counts{};
    for (const auto& key : keys)
        for (unsigned b = 0; b < kKeyBytes; ++b) ++counts[b][KeyByte(key, b)];
    other.resize(keys.size());
    for (unsigned b = 0; b < kKeyBytes; ++b) {
        std::array<std::uint32_t, 256>& start = counts[b];
        if (start[KeyByte(keys.front(), b)] == keys.size()) continue;
        CountsToStarts(start);
        for (const auto& key : keys) other[start[KeyByte(key, b)]++] = key;
        keys.swap(other);
    }
}

// Sorts keys that differ in at most 32 of their bits by those bits alone, gathered into the
// upper half of one number whose lower half is the record's place, and writes the places in
// order. Only a run of bits that differs somewhere among the keys orders them, and the bits
// outside a byte's run are the same in every key: the runs of all bytes joined, the most
// significant first, compare as the keys do. The times of a station's check log differ in
// about twenty bits (the day and the time's digits), so two passes of at most eleven bits take
// the place of a pass for each differing byte. Returns false, changing nothing, for keys that
// differ in more bits. Takes at least one key.
bool NarrowRadixSort(const std::vector<PackedKey>& keys, std::vector<std::uint64_t>& narrow,
                     std::vector<std::uint64_t>& other, std::vector<std::size_t>& order) {
    PackedKey differing;
    for (const auto& key : keys) {
        differing.head |= key.head ^ keys.front().head;
        differing.tail |= key.tail ^ keys.front().tail;
    }
    struct Run {
        unsigned byte;
        unsigned low;
        unsigned width;
    };
    std::array<Run, kKeyBytes> runs;
    std::size_t runCount = 0;
    unsigned width = 0;
    for (unsigned b = kKeyBytes; b-- > 0;) {
        const unsigned bits = KeyByte(differing, b);
        if (bits == 0) continue;
        const auto low = static_cast<unsigned>(std::countr_zero(bits));
        const auto runWidth = static_cast<unsigned>(std::bit_width(bits)) - low;
        runs[runCount++] = {b, low, runWidth};
        width += runWidth;
    }
    constexpr unsigned kMostWidth = 32;
    constexpr unsigned kMostDigitWidth = 11;
    if (width > kMostWidth) return false;

    narrow.resize(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::uint64_t gathered = 0;
        for (std::size_t r = 0; r < runCount; ++r)
            gathered =
                gathered << runs[r].width |
                ((KeyByte(keys[i], runs[r].byte) >> runs[r].low) & ((1u << runs[r].width) - 1));
        narrow[i] = gathered << 32 | keys[i].index;
    }
    const unsigned passes = (width + kMostDigitWidth - 1) / kMostDigitWidth;
    const unsigned digitWidth = passes == 0 ? 0 : (width + passes - 1) / passes;
    const std::size_t buckets = std::size_t{1} << digitWidth;
    const auto digit = [&](std::uint64_t value, unsigned pass) {
        return static_cast<std::size_t>(value >> (32 + pass * digitWidth)) & (buckets - 1);
    };
    constexpr std::size_t kMostPasses = (kMostWidth + kMostDigitWidth - 1) / kMostDigitWidth;
    constexpr std::size_t kMostBuckets = std::size_t{1} << kMostDigitWidth;
    std::array<std::uint32_t, kMostPasses * kMostBuckets> counts;
    std::fill_n(counts.begin(), passes * buckets, 0u);
    for (const std::uint64_t value : narrow)
        for (unsigned pass = 0; pass < passes; ++pass)
            ++counts[pass * buckets + digit(value, pass)];
    other.resize(narrow.size());
    for (unsigned pass = 0; pass < passes; ++pass) {
        std::uint32_t* const start = counts.data() + pass * buckets;
        CountsToStarts(std::span(start, buckets));
        for (const std::uint64_t value : narrow) other[start[digit(value, pass)]++] = value;
        narrow.swap(other);
    }
    order.resize(narrow.size());
    for (std::size_t k = 0; k < narrow.size(); ++k) order[k] = narrow[k] & 0xFFFFFFFFu;
    return true;
}

}  // namespace

struct OrderScratch::Buffers {
    std::vector<PackedKey> keys;
    std::vector<PackedKey> other;            // the radix sort's second array
    std::vector<std::uint64_t> narrow;       // the keys' differing bits and places
    std::vector<std::uint64_t> narrowOther;  // the narrow radix sort's second array
    std::vector<std::string> serials;        // the serial keys, padded
    std::vector<std::size_t> places;         // the order found
    std::vector<std::string> sorted;         // the records on their way to their places
};

OrderScratch::OrderScratch() : buffers_(std::make_unique<Buffers>()) {}

OrderScratch::~OrderScratch() = default;

namespace {

// Sorts by keys that all fit in a PackedKey: numbers compare faster than texts.
template <typename KeyOf>
void PackedOrder(std::size_t count, KeyOf keyOf, OrderScratch::Buffers& scratch,
                 std::vector<std::size_t>& order) {
    std::vector<PackedKey>& keys = scratch.keys;
    keys.resize(count);
    for (std::size_t i = 0; i < count; ++i) keys[i] = Pack(keyOf(i), i);
    if (count < 512) {
        std::sort(keys.begin(), keys.end());
    } else if (NarrowRadixSort(keys, scratch.narrow, scratch.narrowOther, order)) {
        return;
    } else {
        RadixSort(keys, scratch.other);
    }
    order.resize(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = keys[i].index;
}

// The order of count records, record(i) giving record i, as SortedOrder defines it.
template <typename RecordAt>
void OrderOf(std::size_t count, RecordAt record, RecordOrder by, const ExchangeLayout& layout,
             OrderScratch::Buffers& scratch, std::vector<std::size_t>& order) {
    if (by == RecordOrder::ByDateTime) {
        // A plain text key is a total order, so a stable sort gives the passes' result.
        PackedOrder(
            count, [&](std::size_t i) { return DateTimeKey(record(i)); }, scratch, order);
        return;
    }

    const int keyField = SerialKeyField(layout);
    std::vector<std::string>& keys = scratch.serials;
    keys.resize(count);
    std::size_t shortest = std::string::npos;
    std::size_t longest = 0;
    for (std::size_t i = 0; i < count; ++i) {
        keys[i] = QsoField(record(i), keyField);
        shortest = std::min(shortest, keys[i].size());
        longest = std::max(longest, keys[i].size());
    }
    const bool paddable = count > 0 && longest - shortest <= kMaxPadding;
    if (paddable) {
        // Every pair is then compared after padding to the longer of the two, which orders the
        // same as padding all keys to the longest: a total order again.
        for (std::size_t i = 0; i < count; ++i) keys[i].insert(0, longest - keys[i].size(), '0');
        if (longest <= kPackableLength) {
            PackedOrder(
                count, [&](std::size_t i) { return std::string_view(keys[i]); }, scratch, order);
            return;
        }
    }
    order.resize(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (paddable) {
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    } else {
        // Keys too far apart in length need not compare transitively; only the passes
        // themselves define the order then.
        BubblePasses(order,
                     [&](std::size_t a, std::size_t b) { return SerialKeyLess(keys[a], keys[b]); });
    }
}

}  // namespace

void CheckOrderable(RecordOrder order, const ExchangeLayout& layout) {
    if (order == RecordOrder::BySerialSent) SerialKeyField(layout);
}

std::string_view DateTimeKey(std::string_view record) {
    return record.size() > 19 ? record.substr(19, 10) : std::string_view();
}

std::string SerialKey(std::string_view record, const ExchangeLayout& layout) {
    return QsoField(record, SerialKeyField(layout));
}

bool SerialKeyLess(std::string_view a, std::string_view b) {
    if (a.size() == b.size()) return a < b;
    // Compare as if the shorter key had been padded: its zeros against the longer key's head,
    // then the rest. A key more than ten shorter keeps only ten zeros, so stays shorter.
    const bool aShort = a.size() < b.size();
    const std::string_view shortKey = aShort ? a : b;
    const std::string_view longKey = aShort ? b : a;
    const std::size_t zeros = std::min(longKey.size() - shortKey.size(), kMaxPadding);
    std::string padded(zeros, '0');
    padded += shortKey;
    return aShort ? std::string_view(padded) < longKey : longKey < std::string_view(padded);
}

const std::vector<std::size_t>& SortedOrder(const std::vector<std::string_view>& records,
                                            RecordOrder order, const ExchangeLayout& layout,
                                            OrderScratch& scratch) {
    OrderScratch::Buffers& buffers = scratch.Get();
    OrderOf(
        records.size(), [&](std::size_t i) { return records[i]; }, order, layout, buffers,
        buffers.places);
    return buffers.places;
}

void SortRecords(std::span<std::string> records, RecordOrder order, const ExchangeLayout& layout,
                 OrderScratch& scratch) {
    CheckOrderable(order, layout);
    const std::size_t count = records.size();
    if (count < 2) return;
    OrderScratch::Buffers& buffers = scratch.Get();
    std::vector<std::size_t>& places = buffers.places;
    OrderOf(
        count, [&](std::size_t i) { return std::string_view(records[i]); }, order, layout, buffers,
        places);
    // Each record moved once to its place, through memory kept for the next check log.
    std::vector<std::string>& sorted = buffers.sorted;
    sorted.resize(count);
    for (std::size_t k = 0; k < count; ++k) sorted[k] = std::move(records[places[k]]);
    std::move(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(count), records.begin());
}

void SortRecords(std::span<std::string> records, RecordOrder order, const ExchangeLayout& layout) {
    OrderScratch scratch;
    SortRecords(records, order, layout, scratch);
}

}  // namespace talmiro
