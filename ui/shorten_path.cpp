#include "ui/shorten_path.h"

namespace talmiro {

void StripSegments(std::string& text, int& n, char separator) {
    int count = 0;
    for (;;) {
        const std::size_t at = text.find(separator);
        if (at == std::string::npos) break;
        text.erase(0, at + 1);
        ++count;
        if (n != 0 && count == n) break;
    }
    n = count;
}

std::string ShortenPath(std::string_view path, int maxLength, char separator) {
    std::string s(path);
    int separators = 0;
    std::string probe(path);
    StripSegments(probe, separators, separator);

    // Each pass keeps the head up to the middle separator, drops the two directories after
    // it and puts "..." in their place. The count falls by one per pass whatever was
    // removed, which bounds the number of passes.
    while (s.size() > static_cast<std::size_t>(maxLength) && separators > 2) {
        int k = separators / 2;
        std::string tail = s;
        StripSegments(tail, k, separator);
        s.resize(s.size() - tail.size());
        k = 2;
        StripSegments(tail, k, separator);
        s += "...";
        s += separator;
        s += tail;
        --separators;
    }
    return s;
}

}  // namespace talmiro
