#pragma once

#include <cstdint>
#include <locale>
#include <string>

// The user's locale, or the classic one when the environment names one that is unusable.
std::locale UserLocale();
// A count grouped as the locale says ("1,000,000" in English).
std::string CountText(std::int64_t count, const std::locale& locale);
// A count grouped as the user's locale says.
std::string UserCountText(std::int64_t count);
