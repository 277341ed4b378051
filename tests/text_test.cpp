/*
 * Checks that the text formatters for sample fields give, byte for byte, the same text as the
 * standard streams, Boost's simple time string and std::to_chars. StreamFixed builds the reference
 * text in the classic locale with fixed notation and a given number of decimals and width.
 * TemperatureSample builds a sample from a raw temperature value and reference. The tests go from
 * worked examples to sweeps over every raw value or table entry and seeded random sets, so any
 * change to rounding, padding or notation fails and prints the value that differs. The Append
 * forms must add exactly the text the returning forms give.
 */
#include "recording/SampleDecode.h"
#include "recording/SampleText.h"
#include "recording/ShortestText.h"
#include "recording/SummarySample.h"
#include "recording/TemperatureTable.h"
#include "test_recordings.h"
#include "tools/SplitMix64.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

namespace pt = boost::posix_time;

namespace {

// The stream formatting that the number texts reproduce.
std::string StreamFixed(double value, int decimals, int width)
{
    std::ostringstream stream;
    // The classic locale keeps '.' as the decimal point and adds no digit grouping, so the
    // reference text does not depend on the locale of the machine that runs the tests.
    stream.imbue(std::locale::classic());
    // setw pads on the left with spaces up to the width and never cuts a longer text: 8.85 at
    // width 5 gives " 8.85", while 1e15 keeps all of its digits.
    stream << std::fixed << std::setprecision(decimals) << std::setw(width) << value;
    return stream.str();
}

// Temperatures have two decimals in five characters, and stack values have one decimal in four
// characters.
std::string StreamTemperature(double value) { return StreamFixed(value, 2, 5); }
std::string StreamStack(double value) { return StreamFixed(value, 1, 4); }

// Only the temperature value and its reference are set; every other field keeps the default from
// RecordFields.
SamplePtr TemperatureSample(int value, int reference)
{
    RecordFields f;
    f.tempValue = value;
    f.tempReference = reference;
    return MakeSample(f);
}

} // namespace

// Each of the low 20 bits gives one letter at its own place in a 20-character text, from bit 0 as
// 'A' to bit 19 as 'T', with a space where the bit is clear. For example, 0x5 sets bits 0 and 2,
// which gives "A C" and then 17 spaces.
TEST(SampleText, CellLetters)
{
    const struct {
        CellMask mask;
        const char* expected;
    } cases[] = {
        {0, "                    "},
        {0xFFFFF, "ABCDEFGHIJKLMNOPQRST"},
        {0x5, "A C                 "},
        {0xFFF80000u, "                   T"},   // bits 20-31 are no cells
    };
    // On failure the mask is printed in hex, the form the cases are written in.
    for (const auto& c : cases)
        EXPECT_EQ(CellLettersText(c.mask), c.expected) << std::hex << c.mask;
}

// Each of the 20 cells gives one 0 or 1, bit 0 first. In 0xFFF00005 only bits 0 and 2 fall among
// the cells, so the text has 1 in the first and third places.
TEST(SampleText, CellFlagsCsv)
{
    const struct {
        CellMask mask;
        const char* expected;
    } cases[] = {
        {0, "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"},
        {0xFFFFF, "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1"},
        {0xFFF00005u, "1,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"},
        {0x80000, "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CellFlagsCsvText(c.mask), c.expected) << std::hex << c.mask;
}

TEST(SampleText, FlagsFromStoredRecord)
{
    const struct {
        bool flagI, flagB;
        const char* expected;
    } cases[] = {{false, false, ""}, {true, false, "I"}, {false, true, "B"}, {true, true, "IB"}};
    for (const auto& c : cases) {
        RecordFields f;
        f.flagI = c.flagI;
        f.flagB = c.flagB;
        EXPECT_EQ(FlagsText(*MakeSample(f)), c.expected);
    }
}

// With equal raw value and reference (512, 512) the text is 25.00; value 100 gives 8.85, padded to
// " 8.85". Raw stack 1023 gives " 0.0" and raw 0 gives "33.0". The charge rate is printed as a
// plain integer with its sign and no padding.
TEST(SampleText, MeasurementExamples)
{
    RecordFields f;
    f.stackRaw = 1023;
    f.chargeRate = -1024;
    const SamplePtr sample = MakeSample(f);
    EXPECT_EQ(TemperatureText(*TemperatureSample(512, 512)), "25.00");
    EXPECT_EQ(TemperatureText(*TemperatureSample(100, 512)), " 8.85");
    EXPECT_EQ(StackText(*sample), " 0.0");
    EXPECT_EQ(ChargeRateText(*sample), "-1024");
    // f is reused, so only the stack and charge fields change from the first sample.
    f.stackRaw = 0;
    f.chargeRate = 17;
    EXPECT_EQ(StackText(*MakeSample(f)), "33.0");
    EXPECT_EQ(ChargeRateText(*MakeSample(f)), "17");
}

namespace {

// A word 3 for each table entry, found by trying every pair of raw values.
std::vector<std::uint32_t> Word3PerTableEntry()
{
    // A zero marks an entry that has no word yet. A real word always has a reference of 1 or more
    // in its low 16 bits, so a real word is never zero.
    std::vector<std::uint32_t> words(TemperatureTable.size(), 0);
    for (std::uint32_t reference = 1; reference < 1024; ++reference) {
        for (std::uint32_t value = 0; value < 1024; ++value) {
            // The raw value goes in the upper 16 bits and the reference in the lower 16 bits.
            // Trying all 1023 × 1024 pairs reaches every temperature that decoding can give.
            const std::uint32_t word3 = value << 16 | reference;
            // The decoded temperature is matched to a table entry by exact equality, and the
            // entry's position is the index into words.
            const auto entry = std::find(TemperatureTable.begin(), TemperatureTable.end(),
                                         SampleDecode::Temperature(word3));
            std::uint32_t& word = words[static_cast<std::size_t>(entry - TemperatureTable.begin())];
            // Only the first pair that reaches an entry is kept, so the result is the same on
            // every run.
            if (word == 0)
                word = word3;
        }
    }
    return words;
}

} // namespace

// Every value in the table is checked, and it must format exactly as the stream does.
TEST(SampleText, TemperatureMatchesStreamForEveryTableValue)
{
    for (const double value : TemperatureTable) {
        std::string text;
        AppendTemperatureText(text, value);
        ASSERT_EQ(text, StreamTemperature(value)) << value;
    }
}

// Every raw stack value from 0 to 1023 goes through the sample's own decoding before it is
// formatted.
TEST(SampleText, StackMatchesStreamForEveryRawValue)
{
    for (int raw = 0; raw < 1024; ++raw) {
        RecordFields f;
        f.stackRaw = raw;
        const SamplePtr sample = MakeSample(f);
        ASSERT_EQ(StackText(*sample), StreamStack(sample->GetStack())) << raw;
    }
}

TEST(SampleText, ChargeRateMatchesStreamForEveryValue)
{
    // Rates from -1024 to 1023 are compared with plain integer stream output in the classic
    // locale.
    for (int rate = -1024; rate < 1024; ++rate) {
        RecordFields f;
        f.chargeRate = rate;
        std::ostringstream stream;
        stream.imbue(std::locale::classic());
        stream << rate;
        ASSERT_EQ(ChargeRateText(*MakeSample(f)), stream.str()) << rate;
    }
}

TEST(SampleText, SummaryMeansMatchStream)
{
    // There is one word per table entry, so a random index can give any temperature the table
    // holds.
    const std::vector<std::uint32_t> word3s = Word3PerTableEntry();
    // No zero may remain; otherwise a table entry was never reached and a zero word would get into
    // the summaries.
    ASSERT_EQ(std::count(word3s.begin(), word3s.end(), 0u), 0);
    // The fixed seed makes the 5000 summaries the same on every run.
    SplitMix64 random(31);
    for (int i = 0; i < 5000; ++i) {
        CSummarySample summary;
        // Each summary averages between 1 and 40 samples. Means of such counts are rarely exact in
        // decimal, so the formatter's rounding of arbitrary doubles is tested and not only table
        // values.
        const int count = static_cast<int>(random.Between(1, 40));
        for (int k = 0; k < count; ++k) {
            SampleRecord record;
            record.words[3] = word3s[static_cast<std::size_t>(random.Between(0, 200))];
            // A random raw stack value from 0 to 1023 goes into the upper 16 bits of word 4.
            record.words[4] = static_cast<std::uint32_t>(random.Between(0, 1023)) << 16;
            summary.Add(boost::make_shared<CSample>(k, record));
        }
        // The summary's means must format as the stream formats them.
        ASSERT_EQ(TemperatureText(summary), StreamTemperature(summary.GetTemperature()));
        ASSERT_EQ(StackText(summary), StreamStack(summary.GetStack()));
    }
}

// Halves of the last decimal, exact or not, the doubles beside them, and values of every size.
TEST(SampleText, FixedTextsRoundAsTheStreamDoes)
{
    // The list starts with both signs of zero, a small negative, a tiny value, a power of two, and
    // magnitudes whose text is far wider than the field width.
    std::vector<double> values = {0.0, -0.0, -0.05, 1e-300, 0x1p-60, 0x1p40, 1e15, 1e300};
    // For k = 3 these give 0.035 and 0.35, halves of the last shown decimal. Most of them are not
    // exact in binary, so the stored double lies just above or below the half. The nextafter
    // neighbours on each side check that the formatter rounds from the exact binary value, as the
    // stream does.
    for (int k = 0; k < 20000; ++k)
        for (const double half : {(k + 0.5) / 100, (k + 0.5) / 10})
            for (const double value : {half, std::nextafter(half, 0.0), std::nextafter(half, 1e9)})
                values.push_back(value);
    SplitMix64 random(7);
    for (int i = 0; i < 20000; ++i)
        values.push_back(static_cast<double>(random.Next() >> 11) * 0x1p-53 * 100);
    for (const double value : values) {
        std::string temperature;
        std::string stack;
        AppendTemperatureText(temperature, value);
        AppendStackText(stack, value);
        // hexfloat prints the exact double that failed, which a decimal print could hide.
        ASSERT_EQ(temperature, StreamTemperature(value)) << std::hexfloat << value;
        ASSERT_EQ(stack, StreamStack(value)) << std::hexfloat << value;
    }
}

// The special values not_a_date_time and ±infinity, and a time with microseconds, must match
// to_simple_string.
TEST(SampleText, TimeMatchesBoostSimpleString)
{
    const pt::ptime special[] = {
        pt::ptime(pt::not_a_date_time),
        pt::ptime(pt::pos_infin),
        pt::ptime(pt::neg_infin),
        pt::ptime(boost::gregorian::date(2016, 3, 7), pt::seconds(5) + pt::microseconds(20)),
    };
    for (const pt::ptime& time : special)
        EXPECT_EQ(TimeText(time), pt::to_simple_string(time));
    // The text for not_a_date_time is also given literally, so it does not rest only on Boost's
    // output.
    EXPECT_EQ(TimeText(pt::not_a_date_time), "not-a-date-time");

    SplitMix64 random(2015);
    for (int i = 0; i < 100000; ++i) {
        // Random 32-bit raw words are decoded into times, which covers a wide spread of dates and
        // clock times.
        const pt::ptime time = SampleDecode::Time(static_cast<std::uint32_t>(random.Next()));
        ASSERT_EQ(TimeText(time), pt::to_simple_string(time));
    }
}

TEST(SampleText, AppendFormsAppendTheSameTexts)
{
    // The sample is at 09:30:05 on the test date; its temperature keeps the defaults from
    // RecordFields, which give 25.00.
    RecordFields f = At(9, 30, 5);
    f.flagI = true;
    f.stackRaw = 31;
    f.chargeRate = -17;
    const SamplePtr sample = MakeSample(f);
    // 0x80005 sets bits 0, 2 and 19, so cells A, C and T are set.
    const CellMask mask = 0x80005;

    // The leading "x" checks that each Append form adds to the string and does not overwrite it.
    std::string line = "x";
    AppendTimeText(line, sample->GetTime());
    AppendCellLettersText(line, mask);
    AppendCellFlagsCsvText(line, mask);
    AppendFlagsText(line, *sample);
    AppendTemperatureText(line, sample->GetTemperature());
    AppendStackText(line, sample->GetStack());
    AppendChargeRateText(line, sample->GetChargeRate());
    EXPECT_EQ(line, "x" + TimeText(sample->GetTime()) + CellLettersText(mask) + CellFlagsCsvText(mask)
                        + FlagsText(*sample) + TemperatureText(*sample) + StackText(*sample)
                        + ChargeRateText(*sample));
    // A raw stack value of 31 gives 32.0, in line with 0 giving 33.0 and 1023 giving 0.0.
    EXPECT_EQ(line, "x2016-Mar-07 09:30:05" "A C                T" "1,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1"
                    "I" "25.00" "32.0" "-17");
}

// The shortest text of a double is the standard library's, byte for byte: its digits and its
// choice of fixed or exponent notation.
TEST(ShortestText, AsToCharsWritesIt)
{
    // std::to_chars with no precision writes the shortest text that reads back to the same double,
    // in whichever of fixed or exponent notation is shorter.
    const auto expectSame = [](double value) {
        char ours[32];
        char theirs[32];
        // WriteShortest returns the end of what it wrote, so the text is the span from the buffer
        // start to that pointer.
        const std::string_view written(ours, static_cast<std::size_t>(WriteShortest(ours, value) - ours));
        const std::string_view expected(theirs, static_cast<std::size_t>(std::to_chars(theirs, theirs + 32, value).ptr - theirs));
        EXPECT_EQ(written, expected) << std::hexfloat << value;
    };
    // The fixed values sit where notation or digit count changes: around 1e15 to 1e22, 1e-5
    // against 0.0001, the smallest subnormal 5e-324, and the largest finite double.
    for (const double value : {0.0, -0.0, 1.0, -300.0, 26.67, 38.339999999999996, 29.774193548387096, 0.1, 0.5, 1e-5,
                               0.0001, 0.001, 1234.5, 1e15, 1e16, 123456789012345680.0, 1e22, 1e-300, 5e-324,
                               1.7976931348623157e308, 100000.0, 1000000.0, 0.000123, 9.5e-5})
        expectSame(value);
    SplitMix64 random(20);
    for (int i = 0; i < 200000; ++i) {
        // Random bit patterns reach every exponent. NaN and the infinities are skipped.
        std::uint64_t bits = random.Next();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value))
            expectSame(value);
        // Means of whole numbers and of two-decimal values, as statistics give them.
        expectSame(static_cast<double>(static_cast<std::int64_t>(random.Next() % 2000000) - 1000000)
                   / static_cast<double>(1 + random.Next() % 100000));
        // This divides whole hundredths by a count of up to 1000, like the mean of values with two
        // decimals.
        expectSame(static_cast<double>(random.Next() % 10000000) / 100 / static_cast<double>(1 + random.Next() % 1000));
    }
}
