#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/exchange_layout.h"

namespace talmiro {

/// The two orders of a check log, numbered as the items of the main window's "Order " group.
enum class RecordOrder : int { ByDateTime = 0, BySerialSent = 1 };

/// Returns normally when records built with layout can be put in order; throws
/// std::invalid_argument, with NoSerialMessage, by serial sent for a layout without a serial
/// field.
void CheckOrderable(RecordOrder order, const ExchangeLayout& layout);

/// Returns the date-and-time key of a record: its columns 20 to 29 (month, day and time).
std::string_view DateTimeKey(std::string_view record);

/// Returns the serial-sent key of a record: its field 6, or the field where the layout puts
/// the target's serial (5 + its place in the exchange). Throws std::invalid_argument, with
/// NoSerialMessage, for a layout without a serial field.
std::string SerialKey(std::string_view record, const ExchangeLayout& layout = ExchangeLayout());

/// Returns true when serial key a is smaller than b after the shorter of the two was given
/// up to ten leading zeros to reach the length of the longer.
bool SerialKeyLess(std::string_view a, std::string_view b);

/// The working memory that putting records in order takes, kept by its owner from one check
/// log to the next: a big station's check log holds a hundred thousand records, and memory
/// taken afresh for each costs more than the ordering itself, while a batch orders thousands
/// of check logs one after the other. A scratch serves one ordering at a time.
class OrderScratch {
public:
    OrderScratch();
    ~OrderScratch();
    OrderScratch(const OrderScratch&) = delete;
    OrderScratch& operator=(const OrderScratch&) = delete;

    /// The keys and places of the ordering, known only where the ordering is done.
    struct Buffers;
    Buffers& Get() { return *buffers_; }

private:
    std::unique_ptr<Buffers> buffers_;
};

/// Puts records (built with layout) in the order given, exactly as repeated bubble passes that
/// exchange neighbours only on a strictly smaller key would, at n log n cost where the keys
/// allow it. Records with equal keys keep their order. Throws std::invalid_argument by serial
/// sent for a layout without a serial field.
void SortRecords(std::span<std::string> records, RecordOrder order, const ExchangeLayout& layout,
                 OrderScratch& scratch);

/// SortRecords with a scratch of its own, for an ordering that is not followed by others.
void SortRecords(std::span<std::string> records, RecordOrder order,
                 const ExchangeLayout& layout = ExchangeLayout());

/// Returns the indices of records in the order that SortRecords puts them in; they stay in
/// scratch until its next use.
const std::vector<std::size_t>& SortedOrder(const std::vector<std::string_view>& records,
                                            RecordOrder order, const ExchangeLayout& layout,
                                            OrderScratch& scratch);

}  // namespace talmiro
