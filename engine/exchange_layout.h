#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/qso_field.h"

namespace talmiro {

/// What one exchange field of a QSO line holds, as far as a check log cares.
enum class ExchangeRole : std::uint8_t {
    Plain,   ///< any other value (a zone, a state, a locator, a precedence ...)
    Rst,     ///< the signal report, written in 3 columns, left-aligned
    Serial,  ///< the serial number; the order "by serial sent" goes by it
};

/// The exchange of one side of a QSO line: the fields between a call and the next call, each
/// with its role. With a layout of N fields a QSO line reads: frequency, mode, date, time, the
/// call sent, N exchange fields sent, the call received, N exchange fields received, and at
/// times a transmitter field; so its received call is field 5 + N. The default layout is
/// "rst serial".
class ExchangeLayout {
public:
    /// The most fields one side's exchange may have.
    static constexpr int kMaxFields = 8;

    /// The layout "rst serial": the report and the serial number.
    ExchangeLayout() = default;

    /// Returns the layout that a blank-separated word list names: "rst" and "serial" (in any
    /// case) for those roles, "-" or any other word of letters, digits and "-" for a plain
    /// field; for example "rst serial", "serial -", "rst zone state". Throws
    /// std::invalid_argument, with a message that says what is wrong, for an empty list, a
    /// word of other characters, more than kMaxFields words or more than one serial.
    static ExchangeLayout Parse(std::string_view words);

    /// Returns the words of the layout, one per field separated by blanks, "-" for a plain
    /// field: the text that Parse turns back into this layout.
    std::string Words() const;

    /// The number of fields of one side's exchange.
    int Count() const { return count_; }
    /// The role of exchange field k (0 to Count() - 1).
    ExchangeRole Role(int k) const { return roles_[static_cast<std::size_t>(k)]; }

    /// The QSO line field of exchange field k as the sending station sent it.
    int SentField(int k) const { return 5 + k; }
    /// The QSO line field of the received call.
    int ReceivedCallField() const { return 5 + count_; }
    /// The QSO line field of exchange field k as the sending station received it.
    int ReceivedField(int k) const { return 6 + count_ + k; }
    /// The number of QSO line fields that a check-log record is made of: 0 to the last
    /// received exchange field.
    int RecordFields() const { return 6 + 2 * count_; }

    /// Returns true when the layout has a serial field, which ordering by serial sent needs.
    bool HasSerial() const { return serial_ >= 0; }
    /// The exchange field that holds the serial number; -1 when there is none.
    int SerialIndex() const { return serial_; }

    /// Returns true for the layout "rst serial".
    bool IsDefault() const {
        // The roles past the count are always plain, so the first two tell.
        return count_ == 2 && roles_[0] == ExchangeRole::Rst && roles_[1] == ExchangeRole::Serial;
    }

    /// What a QSO line too short for this layout gives for a field it lacks: for "rst serial"
    /// its last field, repeated, as that layout's check logs have always shown it; for every
    /// other layout nothing, so the column stays empty and a lacking call names nobody.
    MissingField MissingFields() const {
        return IsDefault() ? MissingField::RepeatLast : MissingField::Empty;
    }

    /// Calls visit(k) for every exchange field k, in order.
    template <typename Visit>
    void ForEachField(Visit&& visit) const {
        for (int k = 0; k < count_; ++k) visit(k);
    }

    friend bool operator==(const ExchangeLayout&, const ExchangeLayout&) = default;

private:
    std::array<ExchangeRole, kMaxFields> roles_{ExchangeRole::Rst, ExchangeRole::Serial};
    int count_ = 2;
    int serial_ = 1;
};

/// Returns the message with which a run by serial sent is refused for a layout without a
/// serial field.
std::string NoSerialMessage(const ExchangeLayout& layout);

}  // namespace talmiro
