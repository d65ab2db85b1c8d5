#include "engine/text.h"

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

}  // namespace talmiro
