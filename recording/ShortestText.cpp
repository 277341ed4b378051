#include "recording/ShortestText.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Below it, a whole double's fewest digits followed by zeros are its exact value.
constexpr double ExactWholeNumbers = 0x1p53;

char* WriteText(char* at, const char* text)
{
    const std::size_t length = std::strlen(text);
    std::memcpy(at, text, length);
    return at + length;
}

// An exponent's sign and at least two digits.
char* WriteExponent(char* at, int exponent)
{
    *at++ = exponent < 0 ? '-' : '+';
    const auto magnitude = static_cast<std::uint32_t>(std::abs(exponent));
    if (magnitude < 10)
        *at++ = '0';
    return fmt::detail::format_decimal(at, magnitude, fmt::detail::count_digits(magnitude)).end;
}

} // namespace

char* WriteShortest(char* at, double value)
{
    if (std::signbit(value))
        *at++ = '-';
    if (!std::isfinite(value))
        return WriteText(at, std::isnan(value) ? "nan" : "inf");
    value = std::fabs(value);
    // A whole number below a thousand is its digits in either notation, fewest in fixed.
    if (value < 1000 && value == std::floor(value)) {
        const auto whole = static_cast<std::uint32_t>(value);
        return fmt::detail::format_decimal(at, whole, fmt::detail::count_digits(whole)).end;
    }

    // value = digits * 10^exponent, digits the fewest that read back as value.
    const auto decimal = fmt::detail::dragonbox::to_decimal(value);
    char digits[24];
    const int count = fmt::detail::count_digits(decimal.significand);
    fmt::detail::format_decimal(digits, decimal.significand, count);
    const int exponent = decimal.exponent;
    const int leading = count - 1 + exponent;   // the exponent of the first digit
    const int exponentDigits = std::abs(leading) >= 100 ? 3 : 2;   // 10^308 at most
    const int scientificLength = count + (count > 1 ? 1 : 0) + 2 + exponentDigits;
    const int fixedLength = exponent >= 0 ? count + exponent : leading >= 0 ? count + 1 : count - leading + 1;

    if (fixedLength <= scientificLength) {
        if (exponent >= 0) {
            // A whole number is written exactly, digit for digit beyond the fewest.
            if (value >= ExactWholeNumbers)
                return fmt::format_to(at, "{:.0f}", value);
            std::memcpy(at, digits, static_cast<std::size_t>(count));
            return std::fill_n(at + count, exponent, '0');
        }
        if (leading >= 0) {
            const auto whole = static_cast<std::size_t>(leading + 1);
            std::memcpy(at, digits, whole);
            at[whole] = '.';
            std::memcpy(at + whole + 1, digits + whole, static_cast<std::size_t>(count) - whole);
            return at + count + 1;
        }
        *at++ = '0';
        *at++ = '.';
        at = std::fill_n(at, -leading - 1, '0');
        std::memcpy(at, digits, static_cast<std::size_t>(count));
        return at + count;
    }
    *at++ = digits[0];
    if (count > 1) {
        *at++ = '.';
        std::memcpy(at, digits + 1, static_cast<std::size_t>(count) - 1);
        at += count - 1;
    }
    *at++ = 'e';
    return WriteExponent(at, leading);
}
