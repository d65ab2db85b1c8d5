#include "engine/text.h"

#include <bit>

#include "engine/simd.h"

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

namespace {

const char* FindLineEndInBytes(const char* p, const char* end) {
    while (p != end && *p != '\r' && *p != '\n') ++p;
    return p;
}

#if defined(TALMIRO_USE_SSE2)
// Bytes::kSize bytes at a time: log lines are some eighty bytes long. What is left at the end
// of the text, shorter than a step, goes to the narrower steps and then byte by byte.
template <typename Bytes>
const char* FindLineEndInSteps(const char* p, const char* end) {
    for (; end - p >= static_cast<std::ptrdiff_t>(Bytes::kSize); p += Bytes::kSize) {
        const auto bytes = Bytes::Load(p);
        if (const unsigned ends = (bytes.Is('\r') | bytes.Is('\n')).Bits(); ends != 0)
            return p + std::countr_zero(ends);
    }
    if constexpr (Bytes::kSize > detail::Bytes16::kSize)
        return FindLineEndInSteps<detail::Bytes16>(p, end);
    return FindLineEndInBytes(p, end);
}

const char* FindLineEnd16(const char* p, const char* end) {
    return FindLineEndInSteps<detail::Bytes16>(p, end);
}
#else
const char* FindLineEnd16(const char* p, const char* end) { return FindLineEndInBytes(p, end); }
#endif

#if defined(TALMIRO_USE_AVX2)
// Thirty-two bytes at a time, where the processor has AVX2; flattened, so that the steps'
// register work is compiled into this one function with AVX2 allowed.
TALMIRO_AVX2 __attribute__((flatten)) const char* FindLineEnd32(const char* p, const char* end) {
    return FindLineEndInSteps<detail::Bytes32>(p, end);
}

// The scan looks for the end of every line of a contest: the choice of steps is made once.
const bool kWideLineEnds = WidestSteps() == StepWidth::k32Bytes;
#endif

}  // namespace

StepWidth WidestSteps() {
#if defined(TALMIRO_USE_AVX2)
    if (__builtin_cpu_supports("avx2")) return StepWidth::k32Bytes;
#endif
    return StepWidth::k16Bytes;
}

const char* FindLineEnd(const char* begin, const char* end) {
#if defined(TALMIRO_USE_AVX2)
    if (kWideLineEnds) return FindLineEnd32(begin, end);
#endif
    return FindLineEnd16(begin, end);
}

const char* FindLineEnd(const char* begin, const char* end, StepWidth steps) {
#if defined(TALMIRO_USE_AVX2)
    if (steps == StepWidth::k32Bytes && WidestSteps() == steps) return FindLineEnd32(begin, end);
#else
    (void)steps;
#endif
    return FindLineEnd16(begin, end);
}

}  // namespace talmiro
