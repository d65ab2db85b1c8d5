#include "engine/call_search.h"

#include <bit>

#include "engine/simd.h"
#include "engine/text.h"

#if defined(TALMIRO_USE_SSE2)
#include <emmintrin.h>
#endif
#if defined(TALMIRO_USE_AVX2)
#include <immintrin.h>
#endif

namespace talmiro {

namespace {

#if defined(TALMIRO_USE_SSE2) || defined(TALMIRO_USE_AVX2)
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
#endif

// True when the text byte b stands for the pattern byte p (an upper-case letter, "_" or any
// other byte).
bool Same(char p, char b) {
    if (p == '_') return b == '_' || b == '/' || b == '\\';
    return UpperChar(b) == p;
}

#if defined(TALMIRO_USE_AVX2)
bool FoldedMatchesAt(std::string_view folded, const char* at);

// Thirty-two starting places at a time, on processors that have the wider registers: returns a
// match, or null with p moved on to the first place not yet examined.
__attribute__((target("avx2"))) const char* FindWide(std::string_view folded, std::size_t first,
                                                     std::size_t last, const char*& p,
                                                     const char* lastStart) {
    const char a = folded[first];
    const char b = folded[last];
    const __m256i caseA = _mm256_set1_epi8(IsLetter(a) ? 0x20 : 0);
    const __m256i caseB = _mm256_set1_epi8(IsLetter(b) ? 0x20 : 0);
    const __m256i wantA = _mm256_set1_epi8(static_cast<char>(IsLetter(a) ? (a | 0x20) : a));
    const __m256i wantB = _mm256_set1_epi8(static_cast<char>(IsLetter(b) ? (b | 0x20) : b));
    // The place is kept in a register, not in p, while the loop runs.
    const char* q = p;
    for (; q + 31 <= lastStart; q += 32) {
        const __m256i atA = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + first));
        const __m256i atB = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + last));
        const __m256i hits = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(atA, caseA), wantA),
                                              _mm256_cmpeq_epi8(_mm256_or_si256(atB, caseB), wantB));
        unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(hits));
        // Nearly every step finds no place where both outermost bytes fit: told so, the
        // compiler keeps that way through the loop in one short straight run, whose speed
        // then hardly depends on where the linker puts it.
        if (__builtin_expect(mask == 0, 1)) continue;
        for (; mask != 0; mask &= mask - 1) {
            const char* at = q + std::countr_zero(mask);
            if (FoldedMatchesAt(folded, at)) return at;
        }
    }
    p = q;
    return nullptr;
}

const bool kHasAvx2 = __builtin_cpu_supports("avx2");
#endif

bool FoldedMatchesAt(std::string_view folded, const char* at) {
    for (std::size_t i = 0; i < folded.size(); ++i)
        if (!Same(folded[i], at[i])) return false;
    return true;
}

}  // namespace

CallSearch::CallSearch(std::string_view call)
    : call_(MakePattern(call)),
      qrp_(MakePattern("QRP")),
      // No field holds a line end, so a call with one names no line; searching for it would
      // find the line ends themselves.
      empty_(call.empty() || call.find_first_of("\r\n") != std::string_view::npos) {}

CallSearch::Pattern CallSearch::MakePattern(std::string_view text) {
    Pattern pattern;
    pattern.folded = UpperCase(text);
    const auto first = pattern.folded.find_first_not_of('_');
    if (first != std::string::npos) {
        pattern.first = first;
        pattern.last = pattern.folded.find_last_not_of('_');
        pattern.usable = true;
    }
    return pattern;
}

bool CallSearch::MatchesAt(const Pattern& pattern, const char* at) {
    return FoldedMatchesAt(pattern.folded, at);
}

const char* CallSearch::Find(const Pattern& pattern, const char* begin, const char* end) {
    const std::size_t length = pattern.folded.size();
    if (length == 0 || static_cast<std::size_t>(end - begin) < length) return end;
    const char* p = begin;
    const char* const lastStart = end - length;  // the last place a match can start
#if defined(TALMIRO_USE_AVX2)
    if (pattern.usable && kHasAvx2) {
        if (const char* match = FindWide(pattern.folded, pattern.first, pattern.last, p, lastStart))
            return match;
    }
#endif
#if defined(TALMIRO_USE_SSE2)
    if (pattern.usable) {
        // Sixteen starting places at a time: both outermost bytes must fit before the whole
        // pattern is compared. A letter is compared with its case bit set on both sides.
        const char a = pattern.folded[pattern.first];
        const char b = pattern.folded[pattern.last];
        const __m128i caseA = _mm_set1_epi8(IsLetter(a) ? 0x20 : 0);
        const __m128i caseB = _mm_set1_epi8(IsLetter(b) ? 0x20 : 0);
        const __m128i wantA = _mm_set1_epi8(static_cast<char>(IsLetter(a) ? (a | 0x20) : a));
        const __m128i wantB = _mm_set1_epi8(static_cast<char>(IsLetter(b) ? (b | 0x20) : b));
        for (; p + 15 <= lastStart; p += 16) {
            const __m128i atA = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + pattern.first));
            const __m128i atB = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + pattern.last));
            const __m128i hits = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(atA, caseA), wantA),
                                               _mm_cmpeq_epi8(_mm_or_si128(atB, caseB), wantB));
            unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
            while (mask != 0) {
                const char* at = p + std::countr_zero(mask);
                if (MatchesAt(pattern, at)) return at;
                mask &= mask - 1;
            }
        }
    }
#endif
    for (; p <= lastStart; ++p)
        if (MatchesAt(pattern, p)) return p;
    return end;
}

}  // namespace talmiro
