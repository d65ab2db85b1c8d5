#include "engine/call_search.h"

#include <bit>

#include "engine/simd.h"
#include "engine/text.h"

#if defined(TALMIRO_USE_AVX2)
#include <immintrin.h>
#endif

namespace talmiro {

namespace {

// True when the text byte b stands for the pattern byte p (an upper-case letter, "_" or any
// other byte).
bool Same(char p, char b) {
    if (p == '_') return b == '_' || b == '/' || b == '\\';
    return UpperChar(b) == p;
}

bool FoldedMatchesAt(std::string_view folded, const char* at) {
    for (std::size_t i = 0; i < folded.size(); ++i)
        if (!Same(folded[i], at[i])) return false;
    return true;
}

#if defined(TALMIRO_USE_SSE2)
using detail::Bytes16;

// A pattern byte as the vector steps compare it: a letter with its case bit set on both sides,
// so that a text byte in either case fits; any other byte as it is.
constexpr bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr char CaseBit(char c) { return IsLetter(c) ? char{0x20} : char{0}; }
constexpr char Wanted(char c) { return static_cast<char>(c | CaseBit(c)); }

// The steps of the search in one register width. For the pattern's two outermost bytes that
// are not "_", BothFit(atA, atB) gives one bit for each of kWidth starting places, set where the
// text at atA + i fits the first and the text at atB + i the last. The registers never leave
// these types: a 32-byte register handed by value between code built with AVX2 and code built
// without would be passed differently on the two sides.
class Lanes16 {
public:
    static constexpr std::size_t kWidth = Bytes16::kSize;

    Lanes16(char a, char b)
        : caseA_(CaseBit(a)), wantA_(Wanted(a)), caseB_(CaseBit(b)), wantB_(Wanted(b)) {}

    unsigned BothFit(const char* atA, const char* atB) const {
        const Bytes16 fitA = (Bytes16::Load(atA) | caseA_).Is(wantA_);
        const Bytes16 fitB = (Bytes16::Load(atB) | caseB_).Is(wantB_);
        return (fitA & fitB).Bits();
    }

private:
    Bytes16 caseA_, wantA_, caseB_, wantB_;
};

#if defined(TALMIRO_USE_AVX2)
class Lanes32 {
public:
    static constexpr std::size_t kWidth = 32;

    TALMIRO_AVX2 Lanes32(char a, char b)
        : caseA_(_mm256_set1_epi8(CaseBit(a))),
          wantA_(_mm256_set1_epi8(Wanted(a))),
          caseB_(_mm256_set1_epi8(CaseBit(b))),
          wantB_(_mm256_set1_epi8(Wanted(b))) {}

    TALMIRO_AVX2 unsigned BothFit(const char* atA, const char* atB) const {
        const __m256i fitA = _mm256_cmpeq_epi8(_mm256_or_si256(Load(atA), caseA_), wantA_);
        const __m256i fitB = _mm256_cmpeq_epi8(_mm256_or_si256(Load(atB), caseB_), wantB_);
        return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_and_si256(fitA, fitB)));
    }

private:
    TALMIRO_AVX2 static __m256i Load(const char* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }

    __m256i caseA_, wantA_, caseB_, wantB_;
};
#endif

// Lanes::kWidth starting places at a time: both outermost bytes must fit before the whole
// pattern is compared. Returns a match, or null with p moved on to the first place not yet
// examined, which the narrower steps and the byte-by-byte loop take from there.
template <typename Lanes>
const char* FindInSteps(std::string_view folded, std::size_t first, std::size_t last,
                        const char*& p, const char* lastStart) {
    const Lanes lanes(folded[first], folded[last]);
    // The place is kept in a register, not in p, while the loop runs.
    const char* q = p;
    for (; q + (Lanes::kWidth - 1) <= lastStart; q += Lanes::kWidth) {
        unsigned mask = lanes.BothFit(q + first, q + last);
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

#if defined(TALMIRO_USE_AVX2)
// The 32-byte steps, on processors that have the wider registers; flattened, so that the steps'
// register work is compiled into this one function with AVX2 allowed.
TALMIRO_AVX2 __attribute__((flatten)) const char* FindWide(std::string_view folded,
                                                           std::size_t first, std::size_t last,
                                                           const char*& p, const char* lastStart) {
    return FindInSteps<Lanes32>(folded, first, last, p, lastStart);
}

// The same choice as the engine's other vector loops, made once.
const bool kHasAvx2 = WidestSteps() == StepWidth::k32Bytes;
#endif  // TALMIRO_USE_AVX2
#endif  // TALMIRO_USE_SSE2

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

const char* CallSearch::Find(const Pattern& pattern, const char* begin, const char* end) {
    const std::size_t length = pattern.folded.size();
    if (length == 0 || static_cast<std::size_t>(end - begin) < length) return end;
    const char* p = begin;
    const char* const lastStart = end - length;  // the last place a match can start
    // The widest steps first, then the narrower ones for what is left, then byte by byte.
#if defined(TALMIRO_USE_AVX2)
    if (pattern.usable && kHasAvx2) {
        if (const char* match = FindWide(pattern.folded, pattern.first, pattern.last, p, lastStart))
            return match;
    }
#endif
#if defined(TALMIRO_USE_SSE2)
    if (pattern.usable) {
        if (const char* match =
                FindInSteps<Lanes16>(pattern.folded, pattern.first, pattern.last, p, lastStart))
            return match;
    }
#endif
    for (; p <= lastStart; ++p)
        if (FoldedMatchesAt(pattern.folded, p)) return p;
    return end;
}

}  // namespace talmiro
