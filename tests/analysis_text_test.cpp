/*
 * Tests how analysis figures become text: durations, fixed-decimal numbers, mask names and cell
 * letters.
 */
#include "analysis/AnalysisText.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(AnalysisText, DurationAsHoursMinutesSeconds)
{
    // Hours are not wrapped at 24. The minimum value must print one second more than the maximum,
    // a magnitude that negating it in 64 bits cannot hold.
    const struct
    {
        std::int64_t seconds;
        const char* text;
    } cases[] = {
        {0, "0:00:00"},
        {59, "0:00:59"},
        {60, "0:01:00"},
        {3599, "0:59:59"},
        {3725, "1:02:05"},
        {90061, "25:01:01"},
        {-61, "-0:01:01"},
        {LLONG_MAX, "2562047788015215:30:07"},
        {LLONG_MIN, "-2562047788015215:30:08"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DurationText(c.seconds), c.text) << c.seconds;
}

TEST(AnalysisText, FixedDecimalsWithoutANegativeZero)
{
    // Rounding that leaves only zeros drops the minus sign, so -0.04 to one decimal prints 0.0 and
    // -0.4 to none prints 0, while -0.6 still gives -1.
    const struct
    {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {26.67, 2, "26.67"}, {-10, 1, "-10.0"}, {-0.04, 1, "0.0"}, {-0.4, 0, "0"}, {-0.6, 0, "-1"}, {29.77, 1, "29.8"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FixedText(c.value, c.decimals), c.text) << c.value;
}

TEST(AnalysisText, MaskNamesAndCellLetters)
{
    EXPECT_STREQ(MaskName(MaskKind::OC), "OC");
    EXPECT_STREQ(MaskName(MaskKind::ODC), "ODC");
    // Cells 0 to 19 map to A to T, and 20, past the last cell, gives '?'.
    EXPECT_EQ(CellLetter(0), 'A');
    EXPECT_EQ(CellLetter(19), 'T');
    EXPECT_EQ(CellLetter(20), '?');
}

} // namespace
