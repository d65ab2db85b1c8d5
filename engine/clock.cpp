#include "engine/clock.h"

#include <ctime>

#ifndef _WIN32
#include <locale.h>
#endif

namespace talmiro {

std::string SystemClock::ShortDate() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[128] = {};
#ifdef _WIN32
    localtime_s(&local, &now);
    std::strftime(text, sizeof text, "%x", &local);
#else
    localtime_r(&now, &local);
    // The user's date format, without changing the locale of the whole program.
    locale_t user = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    if (user == static_cast<locale_t>(0)) user = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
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
