#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/text.h"

namespace talmiro {

/// Finds, in a stretch of log text, the lines that may name a call sign as a field.
///
/// The lines it offers are a superset of those whose field the call rule (CallChar and
/// DropPowerSuffix in qso_field.h, as ReceivedCall applies them: upper case, "/" and "\" read
/// as "_", the first "_QRP" dropped) turns into the call; the caller keeps those whose field does
/// equal it. A line is offered when it holds, anywhere,
///  - the call in any case, with "/", "\" or "_" where the call has "_", or
///  - "QRP" in any case, since dropping a power suffix can join the call's halves
///    ("QX/QRP1AB" names QX1AB).
/// Every field that the rule turns into the call holds one of the two, in whatever field,
/// exchange layout or separator (blank or tab), so no line that names the call is missed, while
/// most lines that do not are passed over at the speed of a text search.
class CallSearch {
public:
    explicit CallSearch(std::string_view call);

    /// Calls visit(line) once for every line of text that may name the call, in text order;
    /// lines are the runs between carriage returns and line feeds.
    template <typename Visit>
    void ForEachCandidateLine(std::string_view text, Visit&& visit) const;

private:
    struct Pattern {
        std::string folded;     // the pattern in upper case; "_" stands for "_", "/" or "\"
        std::size_t first = 0;  // the outermost places that are not "_", checked first
        std::size_t last = 0;
        bool usable = false;  // false when it has no such place: every position is tried
    };

    static Pattern MakePattern(std::string_view text);
    static const char* Find(const Pattern& pattern, const char* begin, const char* end);

    Pattern call_;
    Pattern qrp_;
    bool empty_ = false;  // the call names no line at all
};

template <typename Visit>
void CallSearch::ForEachCandidateLine(std::string_view text, Visit&& visit) const {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    if (empty_) return;
    const char* p = begin;
    const char* nextCall = Find(call_, p, end);
    const char* nextQrp = Find(qrp_, p, end);
    while (p < end) {
        const char* hit = nextCall < nextQrp ? nextCall : nextQrp;
        if (hit == end) return;
        const char* lineBegin = hit;
        while (lineBegin > begin && lineBegin[-1] != '\r' && lineBegin[-1] != '\n') --lineBegin;
        const char* lineEnd = FindLineEnd(hit, end);
        visit(std::string_view(lineBegin, static_cast<std::size_t>(lineEnd - lineBegin)));
        p = lineEnd;
        if (nextCall < p) nextCall = Find(call_, p, end);
        if (nextQrp < p) nextQrp = Find(qrp_, p, end);
    }
}

}  // namespace talmiro
