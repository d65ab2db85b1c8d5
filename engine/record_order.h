#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talmiro {

/// The two orders of a check log, numbered as the items of the main window's "Order " group.
enum class RecordOrder : int { ByDateTime = 0, BySerialSent = 1 };

/// Returns the date-and-time key of a record: its columns 20 to 29 (month, day and time).
std::string_view DateTimeKey(std::string_view record);

/// Returns the serial-sent key of a record: its field 6.
std::string SerialKey(std::string_view record);

/// Returns true when serial key a is smaller than b after the shorter of the two was given
/// up to ten leading zeros to reach the length of the longer.
bool SerialKeyLess(std::string_view a, std::string_view b);

/// Puts records[0..lastIndex] in the order given, exactly as repeated bubble passes that
/// exchange neighbours only on a strictly smaller key would, at n log n cost where the keys
/// allow it. Records with equal keys keep their order.
void SortRecords(std::vector<std::string>& records, int lastIndex, RecordOrder order);

/// Returns the indices of records in the order that SortRecords puts them in.
std::vector<std::size_t> SortedOrder(const std::vector<std::string_view>& records, RecordOrder order);

/// The pass-by-pass procedure itself: full passes over records[0..lastIndex], each setting
/// swapped when it exchanged a pair, until one exchanges nothing; keys are taken afresh at
/// every comparison. Quadratic; kept as the reference for SortRecords.
void SortRecordsByPasses(std::vector<std::string>& records, int lastIndex, RecordOrder order,
                         bool& swapped);

}  // namespace talmiro
