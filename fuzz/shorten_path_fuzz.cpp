// The path abbreviation on any path, limit and separator: StripSegments and ShortenPath must
// do what their steps say (here followed literally on a wide copy of the text), always end,
// and keep the path's first and last segments.

#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "ui/shorten_path.h"

namespace {

using talmiro::fuzz::Check;
using Wide = std::u32string;

// Removes the first n segments of text (with n = 0 all up to the last separator); returns how
// many it removed.
int Strip(Wide& text, int n, char32_t separator) {
    int count = 0;
    for (;;) {
        const auto at = text.find(separator);
        if (at == Wide::npos) return count;
        text.erase(0, at + 1);
        ++count;
        if (n != 0 && count == n) return count;
    }
}

Wide Shorten(const Wide& path, int maxLength, char32_t separator) {
    Wide s = path;
    Wide copy = path;
    int cnt = Strip(copy, 0, separator);
    while (static_cast<long long>(s.size()) > maxLength && cnt > 2) {
        Wide p = s;
        Strip(p, cnt / 2, separator);
        s.resize(s.size() - p.size());
        Strip(p, 2, separator);
        s += U"...";
        s += separator;
        s += p;
        --cnt;
    }
    return s;
}

// Each byte as one wide character, so that the steps above see the path as the windows do.
Wide Widen(const std::string& text) {
    Wide wide;
    for (const char c : text) wide += static_cast<char32_t>(static_cast<unsigned char>(c));
    return wide;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The first byte is the limit, the second picks the separator and how many segments to
    // strip; the rest is the path.
    const int maxLength = data[0];
    const char separator = (data[1] & 1) ? '\\' : '/';
    const int strip = data[1] >> 1;
    const std::string path(reinterpret_cast<const char*>(data + 2), size - 2);
    const Wide wide = Widen(path);

    std::string stripped = path;
    int n = strip;
    talmiro::StripSegments(stripped, n, separator);
    Wide expected = wide;
    Check(n == Strip(expected, strip, separator), "StripSegments reports another count");
    Check(Widen(stripped) == expected, "StripSegments removes other segments");

    const std::string shortened = talmiro::ShortenPath(path, maxLength, separator);
    const Wide result = Widen(shortened);
    Check(result == Shorten(wide, maxLength, separator), "ShortenPath differs from its steps");
    const auto first = wide.find(separator);
    const auto last = wide.rfind(separator);
    if (first != Wide::npos) {
        Check(result.compare(0, first + 1, wide, 0, first + 1) == 0,
              "the first segment was changed");
        const std::size_t tail = wide.size() - last;
        Check(result.size() >= tail &&
                  result.compare(result.size() - tail, tail, wide, last, tail) == 0,
              "the last segment was changed");
    }
    return 0;
}
