#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace talmiro {

/// Field numbers of a Cabrillo QSO line, counted from 0 after the "QSO:" tag, as written by
/// the station that sent the log.
enum QsoFieldIndex : int {
    kFrequency = 0,
    kMode = 1,
    kDate = 2,
    kTime = 3,
    kCallSent = 4,
    kReportSent = 5,
    kExchangeSent = 6,
    kCallReceived = 7,
    kReportReceived = 8,
    kExchangeReceived = 9,
};

/// Returns field n (0 to 255) of a QSO line, normalised: upper case, every "/" and "\"
/// turned into "_", the first "_QRP" removed; a line with fewer fields gives its last
/// field, one with nothing after the tag the empty text. Never fails.
std::string QsoField(std::string_view line, int n);

/// The fields that a check-log record is made of: 0 to 9.
inline constexpr std::size_t kFieldCount = 10;

/// Returns fields 0 to 9 of a QSO line, each as QsoField gives it, cutting the line only once.
std::array<std::string, kFieldCount> QsoFields(std::string_view line);

/// Returns a field's text normalised: upper case, "/" and "\" turned into "_", the first
/// "_QRP" removed.
std::string NormaliseField(std::string_view raw);

/// Returns the received call (field 7) of a QSO line as read from a log, in any case and with
/// tabs read as blanks: QsoField(QsoLineText(rawLine), 7) without copying the line.
std::string ReceivedCall(std::string_view rawLine);

/// Returns true when the first four characters of line are "QSO:" in any case.
bool IsQsoLine(std::string_view line);

/// Returns a QSO line as the scan reads it: in upper case, with every tab read as a blank,
/// since some loggers separate the fields with tabs.
std::string QsoLineText(std::string_view line);

}  // namespace talmiro
