#include "engine/clock.h"

#include <ctime>
#include <iterator>
#include <string>

#ifdef _WIN32
#include <windows.h>

#include "engine/wide_text.h"
#else
#include <locale.h>
#endif

namespace talmiro {

#ifdef _WIN32
namespace {

// Returns true for the spaces of Unicode (no-break, narrow, thin, ideographic...).
bool IsWideSpace(wchar_t c) {
    return c == 0x00A0 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace
#endif

std::string SystemClock::ShortDate() const {
#ifdef _WIN32
    // The short date format of the user's regional settings, as the system writes it, in the
    // ANSI code page of the check log's bytes.
    wchar_t wide[128] = {};
    const int length = ::GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, wide,
                                        static_cast<int>(std::size(wide)));
    if (length <= 0) return {};
    std::wstring date(wide, static_cast<std::size_t>(length - 1));
    // Newer locale data put a narrow or no-break space between the year and a word after it
    // ("21.12.2026 г."), which few code pages hold: it is a blank in the check log, not a "?".
    for (wchar_t& c : date)
        if (IsWideSpace(c)) c = L' ';
    return AnsiFromWide(date);
#else
    char text[128] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The user's date format, without changing the locale of the whole program.
    locale_t user = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    if (user == static_cast<locale_t>(0))
        user = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
    if (user == static_cast<locale_t>(0)) {
        std::strftime(text, sizeof text, "%x", &local);
    } else {
        strftime_l(text, sizeof text, "%x", &local, user);
        freelocale(user);
    }
    return text;
#endif
}

}  // namespace talmiro
