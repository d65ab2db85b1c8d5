#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/text.h"

namespace talmiro {

/// Finds, in a stretch of log text, the lines that may name a call sign as a field: the lines
/// that hold the call in any case (with "/" or "\" where it has "_"), and the lines that hold
/// "QRP", since dropping a power suffix can join the call's halves. Every line that does name
/// the call is among them; most lines that do not are never looked at.
class CallSearch {
public:
    explicit CallSearch(std::string_view call);

    /// Calls visit(line) once for every line of text that may name the call, in text order;
    /// lines are the runs between carriage returns and line feeds.
    template <typename Visit>
    void ForEachCandidateLine(std::string_view text, Visit&& visit) const;

private:
    struct Pattern {
        std::string folded;   // the pattern in upper case; "_" stands for "_", "/" or "\"
        std::size_t first = 0;  // the outermost places that are not "_", checked first
        std::size_t last = 0;
        bool usable = false;    // false when it has no such place: every position is tried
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
