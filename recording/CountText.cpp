/*
 * Turns counts into text grouped by a locale, by default the one the environment names.
 */
#include "recording/CountText.h"

#include <sstream>
#include <stdexcept>

std::locale UserLocale()
{
    try {
        // Throws runtime_error when the environment names a locale this system lacks.
        return std::locale("");
    } catch (const std::runtime_error&) {
        return std::locale::classic();
    }
}

std::string CountText(std::int64_t count, const std::locale& locale)
{
    std::ostringstream text;
    text.imbue(locale);
    text << count;
    return text.str();
}

std::string UserCountText(std::int64_t count)
{
    // Built once, on the first call.
    static const std::locale userLocale = UserLocale();
    return CountText(count, userLocale);
}
