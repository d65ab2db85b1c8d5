// The path abbreviation on any path, limit and separator: StripSegments and ShortenPath must
// do what their steps say (here followed literally on UTF-16 text), always end, and keep the
// path's first and last segments.

#include <QString>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "ui/shorten_path.h"

namespace {

using talmiro::fuzz::Check;

// Removes the first n segments of text (with n = 0 all up to the last separator); returns how
// many it removed.
int Strip(std::u16string& text, int n, char16_t separator) {
    int count = 0;
    for (;;) {
        const auto at = text.find(separator);
        if (at == std::u16string::npos) return count;
        text.erase(0, at + 1);
        ++count;
        if (n != 0 && count == n) return count;
    }
}

std::u16string Shorten(const std::u16string& path, int maxLength, char16_t separator) {
    std::u16string s = path;
    std::u16string copy = path;
    int cnt = Strip(copy, 0, separator);
    while (static_cast<long long>(s.size()) > maxLength && cnt > 2) {
        std::u16string p = s;
        Strip(p, cnt / 2, separator);
        s.resize(s.size() - p.size());
        Strip(p, 2, separator);
        s += u"...";
        s += separator;
        s += p;
        --cnt;
    }
    return s;
}

std::u16string Utf16(const QString& text) { return text.toStdU16String(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The first byte is the limit, the second picks the separator and how many segments to
    // strip; the rest is the path, in UTF-8.
    const int maxLength = data[0];
    const QChar separator = QLatin1Char((data[1] & 1) ? '\\' : '/');
    const int strip = data[1] >> 1;
    const QString path = QString::fromUtf8(reinterpret_cast<const char*>(data + 2),
                                           static_cast<qsizetype>(size - 2));
    const std::u16string path16 = Utf16(path);
    const char16_t separator16 = separator.unicode();

    QString stripped = path;
    int n = strip;
    talmiro::StripSegments(stripped, n, separator);
    std::u16string expected = path16;
    Check(n == Strip(expected, strip, separator16), "StripSegments reports another count");
    Check(Utf16(stripped) == expected, "StripSegments removes other segments");

    const QString shortened = talmiro::ShortenPath(path, maxLength, separator);
    Check(Utf16(shortened) == Shorten(path16, maxLength, separator16),
          "ShortenPath differs from its steps");
    const auto first = path16.find(separator16);
    const auto last = path16.rfind(separator16);
    if (first != std::u16string::npos) {
        const std::u16string result = Utf16(shortened);
        Check(result.compare(0, first + 1, path16, 0, first + 1) == 0,
              "the first segment was changed");
        const std::size_t tail = path16.size() - last;
        Check(result.size() >= tail &&
                  result.compare(result.size() - tail, tail, path16, last, tail) == 0,
              "the last segment was changed");
    }
    return 0;
}
