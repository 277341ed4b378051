/*
 * Decodes packed fields of a record: word 0's date and time into seconds since 2000 or a Boost
 * time, and word 3 into a temperature through a ratio indexed into TemperatureTable. Dates are
 * checked before any day count is made, and days come from integer civil-calendar arithmetic.
 * HourSeconds and MinuteAndSecondSeconds hold SecondsOfDay ahead of time for SecondsDecoder.
 */
#include "recording/SampleDecode.h"

#include "recording/TemperatureTable.h"

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

namespace SampleDecode {

namespace {

struct DateFields
{
    int year;
    unsigned month;
    unsigned day;
};

DateFields DateOf(std::uint32_t word0)
{
    // Year is bits 10-15 (2000 to 2063), month bits 28-31 (0 to 15), day bits 5-9 (0 to 31); bad
    // months and days are left for IsValidDate.
    return {2000 + static_cast<int>((word0 >> 10) & 0x3F), (word0 >> 28) & 0xF, (word0 >> 5) & 0x1F};
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

unsigned DaysInMonth(int year, unsigned month)
{
    static constexpr unsigned lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : lengths[month - 1];
}

// The checks Boost's date makes, without the exception it would throw.
bool IsValidDate(const DateFields& f)
{
    // The month is tested first because DaysInMonth indexes lengths by month - 1.
    return f.day >= 1 && f.month >= 1 && f.month <= 12 && f.day <= DaysInMonth(f.year, f.month);
}

// Days from 1970-01-01 to a valid proleptic Gregorian date.
constexpr std::int64_t DaysFromCivil(int year, unsigned month, unsigned day)
{
    // Years count from March so a leap day ends its year; e.g. 2000-01-01 gives y 1999, era 4,
    // yearOfEra 399, dayOfYear 306, dayOfEra 146037, and 584388 + 146037 - 719468 = 10957.
    const int y = month <= 2 ? year - 1 : year;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(y - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return static_cast<std::int64_t>(era) * 146097 + dayOfEra - 719468;
}

constexpr std::int64_t Epoch2000 = DaysFromCivil(2000, 1, 1);

} // namespace

boost::posix_time::ptime Time(std::uint32_t word0)
{
    namespace pt = boost::posix_time;
    std::int64_t seconds = 0;
    if (!SecondsSince2000(word0, seconds))
        return pt::not_a_date_time;
    static const pt::ptime epoch(boost::gregorian::date(2000, 1, 1));
    // The time of day is not bounded to a day: an hour up to 31 and minutes and seconds up to 63
    // carry into later days.
    return epoch + pt::seconds(seconds);
}

bool DaysSince2000(std::uint32_t word0, std::int64_t& days)
{
    const DateFields f = DateOf(word0);
    if (!IsValidDate(f))
        return false;
    days = DaysFromCivil(f.year, f.month, f.day) - Epoch2000;
    return true;
}

bool SecondsSince2000(std::uint32_t word0, std::int64_t& seconds)
{
    std::int64_t days = 0;
    if (!DaysSince2000(word0, days))
        return false;
    seconds = days * 86400 + SecondsOfDay(word0);
    return true;
}

const std::array<std::int32_t, 32> HourSeconds = [] {
    std::array<std::int32_t, 32> table{};
    for (std::uint32_t hour = 0; hour < table.size(); ++hour)
        table[hour] = static_cast<std::int32_t>(SecondsOfDay(hour));
    return table;
}();

const std::array<std::int32_t, 4096> MinuteAndSecondSeconds = [] {
    std::array<std::int32_t, 4096> table{};
    for (std::uint32_t bits = 0; bits < table.size(); ++bits)
        table[bits] = static_cast<std::int32_t>(SecondsOfDay(bits << 16));
    return table;
}();

double Temperature(std::uint32_t word3)
{
    const std::uint32_t value = (word3 >> 16) & 0x3FF;
    const std::uint32_t reference = word3 & 0x3FF;
    if (reference == 0)
        return TemperatureTable.back();   // no ratio without a reference
    // Unsigned on purpose: for 2A < B the subtraction wraps and the ratio lands above the table.
    const std::uint32_t ratio = (2 * value - reference) * 10000u / reference;
    if (ratio <= 1000)
        return TemperatureTable.front();
    if (ratio >= 21000)
        return TemperatureTable.back();
    // E.g. value 300 and reference 500 give (600 - 500) * 10000 / 500 = 2000, hence index (2000 -
    // 950) / 100 = 10; ratios 1001 to 20999 reach indices 0 to 200.
    return TemperatureTable[(ratio - 950) / 100];
}

} // namespace SampleDecode
