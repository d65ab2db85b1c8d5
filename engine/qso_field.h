#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/text.h"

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

/// What a QSO line with fewer fields than asked for gives for a field it lacks.
enum class MissingField : std::uint8_t {
    RepeatLast,  ///< its last field: the check logs of the layout "rst serial" have always shown it
    Empty,       ///< the empty text: the column stays empty, and a lacking call names nobody
};

/// Returns field n (0 to 255) of a QSO line, normalised: upper case, every "/" and "\"
/// turned into "_", the first "_QRP" removed; a line with fewer fields gives its last
/// field (or, with MissingField::Empty, the empty text), one with nothing after the tag the
/// empty text. Never fails.
std::string QsoField(std::string_view line, int n, MissingField missing = MissingField::RepeatLast);

/// The fields that a check-log record is made of: 0 to 9.
inline constexpr std::size_t kFieldCount = 10;

/// Returns a field's text normalised: upper case, "/" and "\" turned into "_", the first
/// "_QRP" removed.
std::string NormaliseField(std::string_view raw);

/// Returns a call sign as a user gives it (typed, on the command line, a line of a call-sign
/// list) as the logs' received calls are compared: in upper case, without blanks around it,
/// "/" and "\" as "_" and a power suffix dropped; empty when nothing of a call is left.
std::string CallAsReceived(std::string_view given);

// A field is normalised, the way calls are compared, in two steps: CallChar on every byte,
// then DropPowerSuffix. Every reader of fields and calls (the field walk, the line cut, the
// record writer, the missing-log finder) takes them from here, so that all name a station alike.

/// Returns a byte of a field as it stands in a call: a-z in upper case, "/" and "\" (written
/// between the parts of a call such as "QX1AB/P") as "_".
constexpr char CallChar(char c) {
    const char upper = UpperChar(c);
    return upper == '/' || upper == '\\' ? '_' : upper;
}

/// Removes the first "_QRP" from the bytes [begin, end), already made call bytes by CallChar,
/// moving what follows it forward; returns the new end. A power suffix such as "/QRP" is not
/// part of the call, and only the first goes: "A/QRP/QRP" is the station A_QRP.
inline char* DropPowerSuffix(char* begin, char* end) {
    const std::string_view text(begin, static_cast<std::size_t>(end - begin));
    const std::size_t at = text.find("_QRP");
    if (at == std::string_view::npos) return end;
    return std::copy(begin + at + 4, end, begin + at);
}

/// Returns the received call (field 7, or the field that an exchange layout puts it in) of a
/// QSO line as read from a log, in any case and with tabs read as blanks:
/// QsoField(QsoLineText(rawLine), field, missing) without copying the line.
std::string ReceivedCall(std::string_view rawLine, int field = kCallReceived,
                         MissingField missing = MissingField::RepeatLast);

/// Returns the number of blank-separated fields after the tag of a QSO line as read from a
/// log, with tabs read as blanks, as QsoField walks them: 0 for a line with nothing after the
/// tag. Never fails.
int QsoFieldCount(std::string_view rawLine);

namespace detail {

// Splits a QSO line into its fields one after the other. Each step drops everything up to and
// including the first separator and trims what remains; with no separator left, the last field
// stays, however many steps follow. The scan reads raw lines, where a tab separates fields as
// a blank does.
template <bool TabsAreBlanks>
class FieldWalk {
public:
    explicit FieldWalk(std::string_view line) {
        const char* begin = line.data() + (line.size() > 4 ? 4 : line.size());
        const char* end = line.data() + line.size();
        while (end != begin && IsTrimmable(end[-1])) --end;
        while (begin != end && IsTrimmable(*begin)) ++begin;
        end_ = end;
        Start(begin);
    }

    /// The current field, not yet normalised.
    std::string_view Field() const {
        return std::string_view(field_, static_cast<std::size_t>(separator_ - field_));
    }

    /// Returns true when the current field is the last one.
    bool AtLast() const { return separator_ == end_; }

    /// Moves on to the next field; after the last one, the last one stays.
    void Next() {
        if (separator_ == end_) return;
        const char* p = separator_ + 1;
        while (p != end_ && IsTrimmable(*p)) ++p;
        Start(p);
    }

private:
    void Start(const char* p) {
        field_ = p;
        while (p != end_ && *p != ' ' && !(TabsAreBlanks && *p == '\t')) ++p;
        separator_ = p;
    }

    const char* field_ = nullptr;
    const char* separator_ = nullptr;  // the blank after the field, or the end of the text
    const char* end_ = nullptr;
};

}  // namespace detail

/// Returns true when the first four characters of line are "QSO:" in any case.
bool IsQsoLine(std::string_view line);

/// Returns a QSO line as the scan reads it: in upper case, with every tab read as a blank,
/// since some loggers separate the fields with tabs.
std::string QsoLineText(std::string_view line);

}  // namespace talmiro
