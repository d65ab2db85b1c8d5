#pragma once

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

/// Returns true when the first four characters of line are "QSO:" in any case.
bool IsQsoLine(std::string_view line);

/// Returns a QSO line as the scan reads it: in upper case, with every tab read as a blank,
/// since some loggers separate the fields with tabs.
std::string QsoLineText(std::string_view line);

}  // namespace talmiro
