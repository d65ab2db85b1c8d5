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

const char* FindLineEnd(const char* begin, const char* end) {
    const char* p = begin;
#if defined(TALMIRO_USE_SSE2)
    // Sixteen bytes at a time: log lines are some eighty bytes long.
    using detail::Bytes16;
    for (; end - p >= static_cast<std::ptrdiff_t>(Bytes16::kSize); p += Bytes16::kSize) {
        const auto bytes = Bytes16::Load(p);
        if (const unsigned ends = (bytes.Is('\r') | bytes.Is('\n')).Bits(); ends != 0)
            return p + std::countr_zero(ends);
    }
#endif
    while (p != end && *p != '\r' && *p != '\n') ++p;
    return p;
}

}  // namespace talmiro
