#include "engine/record_order.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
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
    PackedKey packed;
    for (std::size_t i = 0; i < 8; ++i)
        packed.head = packed.head << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    for (std::size_t i = 8; i < 11; ++i)
        packed.tail = packed.tail << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    packed.tail = packed.tail << 8 | static_cast<std::uint32_t>(key.size());
    packed.index = static_cast<std::uint32_t>(index);
    return packed;
}

// Byte number b of a packed key, counted from the least significant: the four bytes of the tail
// first, then the eight of the head.
unsigned KeyByte(const PackedKey& key, unsigned b) {
    return b < 4 ? (key.tail >> (8 * b)) & 0xFFu
                 : static_cast<unsigned>(key.head >> (8 * (b - 4))) & 0xFFu;
}

// Sorts packed keys byte by byte from the least significant, each pass a stable distribution
// into 256 buckets: linear in the number of records, and equal keys keep their order.
void RadixSort(std::vector<PackedKey>& keys, std::vector<PackedKey>& other) {
    other.resize(keys.size());
    for (unsigned b = 0; b < 12; ++b) {
        std::size_t start[257] = {};
        for (const auto& key : keys) ++start[KeyByte(key, b) + 1];
        if (std::any_of(std::begin(start), std::end(start),
                        [&](std::size_t n) { return n == keys.size(); }))
            continue;  // every key has the same byte here
        for (unsigned i = 1; i <= 256; ++i) start[i] += start[i - 1];
        for (const auto& key : keys) other[start[KeyByte(key, b)]++] = key;
        keys.swap(other);
    }
}

}  // namespace

struct OrderScratch::Buffers {
    std::vector<PackedKey> keys;
    std::vector<PackedKey> other;      // the radix sort's second array
    std::vector<std::string> serials;  // the serial keys, padded
    std::vector<std::size_t> places;   // the order found
    std::vector<std::string> sorted;   // the records on their way to their places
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
    if (count < 512)
        std::sort(keys.begin(), keys.end());
    else
        RadixSort(keys, scratch.other);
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
