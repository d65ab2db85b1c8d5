#include "engine/clock.h"

#include <ctime>

#ifdef _WIN32
#include <windows.h>
#else
#include <locale.h>
#endif

namespace talmiro {

std::string SystemClock::ShortDate() const {
    char text[128] = {};
#ifdef _WIN32
    // The short date format of the user's regional settings, in the ANSI code page.
    if (::GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, text,
                         sizeof text) == 0)
        text[0] = '\0';
#else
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
#endif
    return text;
}

}  // namespace talmiro
