#include "recording/SampleText.h"

#include "recording/SampleDecode.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

namespace {

constexpr char CellLetters[] = "ABCDEFGHIJKLMNOPQRST";
constexpr int CellCount = 20;

// Room for any double in fixed notation with a few decimals.
constexpr std::size_t FixedRoom = std::numeric_limits<double>::max_exponent10 + 32;
static_assert(LongestFieldText >= FixedRoom);

// "b,b,b,b," for the bits of four cells, the lowest cell first.
constexpr std::array<std::array<char, 8>, 16> NibbleFlags = [] {
    std::array<std::array<char, 8>, 16> texts{};
    for (unsigned bits = 0; bits < 16; ++bits)
        for (unsigned cell = 0; cell < 4; ++cell) {
            texts[bits][2 * cell] = (bits >> cell) & 1 ? '1' : '0';
            texts[bits][2 * cell + 1] = ',';
        }
    return texts;
}();

struct CivilDate
{
    std::int64_t year;
    unsigned month;
    unsigned day;
};

// The proleptic Gregorian date of a day counted from 1970-01-01.
constexpr CivilDate CivilFromDays(std::int64_t daysSince1970)
{
    const std::int64_t days = daysSince1970 + 719468;   // counted from 0000-03-01
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;   // March is 0
    const unsigned month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, dayOfYear - (153 * shiftedMonth + 2) / 5 + 1};
}

// Whole units of a count and what is left, the rest never negative.
constexpr std::pair<std::int64_t, std::int64_t> FloorDivide(std::int64_t count, std::int64_t unit)
{
    const std::int64_t whole = count / unit - (count % unit < 0 ? 1 : 0);
    return {whole, count - whole * unit};
}

// Writes value as exactly digits decimal digits, zero-filled on the left.
char* WriteDigits(char* at, std::uint64_t value, int digits)
{
    for (int i = digits - 1; i >= 0; --i) {
        at[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return at + digits;
}

int DigitCount(std::uint64_t value)
{
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

// Blanks on the left of the text at..end up to width.
char* PadLeft(char* at, char* end, std::size_t width)
{
    const std::size_t length = static_cast<std::size_t>(end - at);
    if (length >= width)
        return end;
    std::memmove(at + (width - length), at, length);
    std::fill_n(at, width - length, ' ');
    return at + width;
}

// The values whose fixed notation is reckoned in whole numbers: the product with a power of ten
// and its rounding error are then exact doubles, and its whole part fits 64 bits.
constexpr double ReckonedLow = 0x1p-60;
constexpr double ReckonedHigh = 0x1p40;

// value * scale rounded to a whole number as to_chars rounds the exact product: to the
// nearest, a half to the even one. The product's rounding error settles the halves.
std::uint64_t RoundedProduct(double value, double scale)
{
    const double product = value * scale;
    const double whole = std::floor(product);
    const double fraction = product - whole;
    auto rounded = static_cast<std::uint64_t>(whole);
    if (fraction > 0.5)
        return rounded + 1;
    if (fraction < 0.5)
        return rounded;
    const double error = std::fma(value, scale, -product);
    return error > 0 || (error == 0 && rounded % 2 == 1) ? rounded + 1 : rounded;
}

// Fixed notation with the given decimals, filled with blanks on the left up to width.
template <int Decimals>
char* WriteFixed(char* at, double value, std::size_t width)
{
    if (!(value >= ReckonedLow && value < ReckonedHigh))
        return PadLeft(at, fmt::format_to_n(at, FixedRoom, "{:.{}f}", value, Decimals).out, width);
    constexpr unsigned Scale = Decimals == 1 ? 10 : 100;
    const std::uint64_t rounded = RoundedProduct(value, Scale);
    const int wholeDigits = DigitCount(rounded / Scale);
    const std::size_t length = static_cast<std::size_t>(wholeDigits + 1 + Decimals);
    if (length < width)
        at = std::fill_n(at, width - length, ' ');
    at = WriteDigits(at, rounded / Scale, wholeDigits);
    *at++ = '.';
    return WriteDigits(at, rounded % Scale, Decimals);
}

char* WriteText(char* at, std::string_view text)
{
    return std::copy(text.begin(), text.end(), at);
}

char* WriteSpecialTime(char* at, const boost::posix_time::ptime& time)
{
    if (time.is_not_a_date_time())
        return WriteText(at, "not-a-date-time");
    return WriteText(at, time.is_pos_infinity() ? "+infinity" : "-infinity");
}

template <typename Write, typename... Args>
void AppendWritten(std::string& out, Write write, const Args&... args)
{
    char text[LongestFieldText];
    out.append(text, write(text, args...));
}

template <typename Append, typename... Args>
std::string TextOf(Append append, const Args&... args)
{
    std::string text;
    append(text, args...);
    return text;
}

} // namespace

char* WriteTimeText(char* at, const boost::posix_time::ptime& time)
{
    if (time.is_special())
        return WriteSpecialTime(at, time);
    // Reckoned from the ticks since 1970, which spares Boost's round trip through the date.
    using boost::posix_time::time_duration;
    static const boost::posix_time::ptime epoch(boost::gregorian::date(1970, 1, 1));
    const std::int64_t ticksPerSecond = time_duration::ticks_per_second();
    const auto [days, dayTicks] = FloorDivide((time - epoch).ticks(), 86400 * ticksPerSecond);
    const CivilDate date = CivilFromDays(days);
    const auto seconds = static_cast<unsigned>(dayTicks / ticksPerSecond);
    at = WriteDigits(at, static_cast<std::uint64_t>(date.year), 4);
    *at++ = '-';
    at = WriteText(at, MonthNames[date.month - 1]);
    *at++ = '-';
    at = WriteDigits(at, date.day, 2);
    *at++ = ' ';
    at = WriteDigits(at, seconds / 3600, 2);
    *at++ = ':';
    at = WriteDigits(at, seconds / 60 % 60, 2);
    *at++ = ':';
    at = WriteDigits(at, seconds % 60, 2);
    if (const auto fraction = static_cast<unsigned>(dayTicks % ticksPerSecond); fraction != 0) {
        *at++ = '.';
        at = WriteDigits(at, fraction, time_duration::num_fractional_digits());
    }
    return at;
}

char* WriteCellFlagsCsvText(char* at, CellMask mask)
{
    for (int cell = 0; cell < CellCount; cell += 4)
        at = std::copy_n(NibbleFlags[(mask >> cell) & 0xF].data(), 8, at);
    return at - 1;   // no comma after the last cell
}

char* WriteFlagsText(char* at, const CSample& sample)
{
    const std::uint32_t word3 = sample.Record().words[3];
    if (word3 & SampleDecode::FlagIBit)
        *at++ = 'I';
    if (word3 & SampleDecode::FlagBBit)
        *at++ = 'B';
    return at;
}

char* WriteTemperatureText(char* at, double temperature)
{
    return WriteFixed<2>(at, temperature, 5);
}

char* WriteStackText(char* at, double stack)
{
    return WriteFixed<1>(at, stack, 4);
}

char* WriteChargeRateText(char* at, int chargeRate)
{
    return std::to_chars(at, at + LongestFieldText, chargeRate).ptr;
}

void AppendTimeText(std::string& out, const boost::posix_time::ptime& time)
{
    AppendWritten(out, WriteTimeText, time);
}

void AppendCellLettersText(std::string& out, CellMask mask)
{
    char text[CellCount];
    for (int i = 0; i < CellCount; ++i)
        text[i] = (mask >> i) & 1 ? CellLetters[i] : ' ';
    out.append(text, CellCount);
}

void AppendCellFlagsCsvText(std::string& out, CellMask mask)
{
    AppendWritten(out, WriteCellFlagsCsvText, mask);
}

void AppendFlagsText(std::string& out, const CSample& sample)
{
    AppendWritten(out, WriteFlagsText, sample);
}

void AppendTemperatureText(std::string& out, double temperature)
{
    AppendWritten(out, WriteTemperatureText, temperature);
}

void AppendStackText(std::string& out, double stack)
{
    AppendWritten(out, WriteStackText, stack);
}

void AppendChargeRateText(std::string& out, int chargeRate)
{
    AppendWritten(out, WriteChargeRateText, chargeRate);
}

std::string TimeText(const boost::posix_time::ptime& time)
{
    return TextOf(AppendTimeText, time);
}

std::string CellLettersText(CellMask mask)
{
    return TextOf(AppendCellLettersText, mask);
}

std::string CellFlagsCsvText(CellMask mask)
{
    return TextOf(AppendCellFlagsCsvText, mask);
}

std::string FlagsText(const CSample& sample)
{
    return TextOf(AppendFlagsText, sample);
}

std::string TemperatureText(const CSample& sample)
{
    return TextOf(AppendTemperatureText, sample.GetTemperature());
}

std::string StackText(const CSample& sample)
{
    return TextOf(AppendStackText, sample.GetStack());
}

std::string ChargeRateText(const CSample& sample)
{
    return TextOf(AppendChargeRateText, sample.GetChargeRate());
}
