#include "engine/qso_field.h"

#include "engine/text.h"

namespace talmiro {

std::string QsoField(std::string_view line, int n) {
    // The text after the four characters of the tag, trimmed.
    std::string_view rest = Trim(line.size() > 4 ? line.substr(4) : std::string_view());

    // Each step drops everything up to and including the first blank, and trims what remains;
    // with no blank left, the last field stays, however many steps remain.
    for (int i = 0; i < n; ++i) {
        const auto blank = rest.find(' ');
        if (blank == std::string_view::npos) break;
        rest = Trim(rest.substr(blank + 1));
    }
    std::string field(rest.substr(0, rest.find(' ')));

    for (char& c : field) {
        c = UpperChar(c);
        if (c == '/' || c == '\\') c = '_';
    }
    // A power suffix such as "/QRP" is not part of the call.
    if (const auto qrp = field.find("_QRP"); qrp != std::string::npos) field.erase(qrp, 4);
    return field;
}

bool IsQsoLine(std::string_view line) {
    return line.size() >= 4 && UpperChar(line[0]) == 'Q' && UpperChar(line[1]) == 'S' &&
           UpperChar(line[2]) == 'O' && line[3] == ':';
}

std::string QsoLineText(std::string_view line) {
    std::string text(line);
    for (char& c : text) c = c == '\t' ? ' ' : UpperChar(c);
    return text;
}

}  // namespace talmiro
