/*
 * Reads fields out of QSO lines by walking them byte by byte: QsoField and ReceivedCall share one
 * walk, differing only in whether a tab ends a field, and both normalise just the field reached.
 */
#include "engine/qso_field.h"

#include "engine/text.h"

namespace talmiro {

namespace {

template <bool TabsAreBlanks>
std::string WalkTo(std::string_view line, int n, MissingField missing) {
    detail::FieldWalk<TabsAreBlanks> walk(line);
    for (int i = 0; i < n; ++i) {
        // With three fields and n = 7, this stops the walk at i = 2, on field 2.
        if (walk.AtLast()) {
            if (missing == MissingField::Empty) return {};
            break;  // the last field stays
        }
        walk.Next();
    }
    return NormaliseField(walk.Field());
}

}  // namespace

std::string NormaliseField(std::string_view raw) {
    std::string field(raw);
    // This must come first: the suffix is searched for as "_QRP", so "qx1ab/qrp" has to become
    // "QX1AB_QRP" before its nine bytes are cut to five.
    for (char& c : field) c = CallChar(c);
    char* const begin = field.data();
    field.resize(static_cast<std::size_t>(DropPowerSuffix(begin, begin + field.size()) - begin));
    return field;
}

std::string CallAsReceived(std::string_view given) { return NormaliseField(Trim(given)); }

std::string QsoField(std::string_view line, int n, MissingField missing) {
    return WalkTo<false>(line, n, missing);
}

std::string ReceivedCall(std::string_view rawLine, int field, MissingField missing) {
    return WalkTo<true>(rawLine, field, missing);
}

int QsoFieldCount(std::string_view rawLine) {
    detail::FieldWalk<true> walk(rawLine);
    // An empty line still walks as one empty last field, which would otherwise count as 1.
    if (walk.AtLast() && walk.Field().empty()) return 0;
    int count = 1;
    for (; !walk.AtLast(); walk.Next()) ++count;
    return count;
}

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
