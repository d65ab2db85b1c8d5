#include "engine/text.h"

#include <bit>

#include "engine/simd.h"

#if defined(TALMIRO_USE_SSE2)
#include <emmintrin.h>
#endif

namespace talmiro {

std::string UpperCase(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = UpperChar(c);
    return result;
}

std::string LowerCase(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = LowerChar(c);
    return result;
}

std::string_view Trim(std::string_view text) {
    std::size_t first = 0;
    while (first < text.size() && IsTrimmable(text[first])) ++first;
    std::size_t last = text.size();
    while (last > first && IsTrimmable(text[last - 1])) --last;
    return text.substr(first, last - first);
}

const char* FindLineEnd(const char* begin, const char* end) {
    const char* p = begin;
#if defined(TALMIRO_USE_SSE2)
    // Sixteen bytes at a time: log lines are some eighty bytes long.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf))));
        if (mask != 0) return p + std::countr_zero(mask);
    }
#endif
    while (p != end && *p != '\r' && *p != '\n') ++p;
    return p;
}

}  // namespace talmiro
