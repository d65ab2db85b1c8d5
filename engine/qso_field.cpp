#include "engine/qso_field.h"

#include "engine/text.h"

namespace talmiro {

namespace {

// Splits a QSO line into its fields one after the other. Each step drops everything up to and
// including the first separator and trims what remains; with no separator left, the last field
// stays, however many steps follow. The scan reads raw lines, where a tab separates fields as
// a blank does.
template <bool TabsAreBlanks>
class FieldWalk {
public:
    explicit FieldWalk(std::string_view line)
        : rest_(Trim(line.size() > 4 ? line.substr(4) : std::string_view())) {}

    /// The current field, not yet normalised.
    std::string_view Field() const { return rest_.substr(0, FindSeparator()); }

    /// Moves on to the next field.
    void Next() {
        const auto at = FindSeparator();
        if (at != std::string_view::npos) rest_ = Trim(rest_.substr(at + 1));
    }

private:
    std::size_t FindSeparator() const {
        for (std::size_t i = 0; i < rest_.size(); ++i)
            if (rest_[i] == ' ' || (TabsAreBlanks && rest_[i] == '\t')) return i;
        return std::string_view::npos;
    }

    std::string_view rest_;
};

template <bool TabsAreBlanks>
std::string WalkTo(std::string_view line, int n) {
    FieldWalk<TabsAreBlanks> walk(line);
    for (int i = 0; i < n; ++i) walk.Next();
    return NormaliseField(walk.Field());
}

}  // namespace

std::string NormaliseField(std::string_view raw) {
    std::string field(raw);
    for (char& c : field) {
        c = UpperChar(c);
        if (c == '/' || c == '\\') c = '_';
    }
    // A power suffix such as "/QRP" is not part of the call.
    if (const auto qrp = field.find("_QRP"); qrp != std::string::npos) field.erase(qrp, 4);
    return field;
}

std::string QsoField(std::string_view line, int n) { return WalkTo<false>(line, n); }

std::array<std::string, kFieldCount> QsoFields(std::string_view line) {
    std::array<std::string, kFieldCount> fields;
    FieldWalk<false> walk(line);
    for (std::size_t n = 0; n < kFieldCount; ++n, walk.Next()) fields[n] = NormaliseField(walk.Field());
    return fields;
}

std::string ReceivedCall(std::string_view rawLine) { return WalkTo<true>(rawLine, kCallReceived); }

bool IsQsoLine(std::string_view line) {
    return line.size() >= 4 && UpperChar(line[0]) == 'Q' && UpperChar(line[1]) == 'S' &&
           UpperChar(line[2]) == 'O' && line[3] == ':';
}

std::string QsoLineText(std::string_view line) {
    std::string text(line);
    for (char& c : text) c = c == '\t' ? ' ' : UpperChar(c);
    return text;
}

}  // namespace talmiro
