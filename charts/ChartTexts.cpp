/*
 * Builds the texts a chart shows from its data, from one entry or from a range's statistics, using
 * the shared count, time and sample formatters. It produces legend lines, hover lines and the
 * range strip. The functions keep no state and are independent of each other.
 */
#include "charts/ChartTexts.h"

#include "analysis/AnalysisText.h"
#include "recording/CountText.h"
#include "recording/SampleText.h"

#include <algorithm>

namespace {

// Strips leading and trailing spaces only, and a text of nothing but spaces gives an empty string.
// For example, "  21.5 " gives "21.5": the last non-space is at 5, so 5 + 1 - 2 = 4 characters are
// taken from index 2.
std::string Trimmed(std::string text)
{
    const auto begin = text.find_first_not_of(' ');
    if (begin == std::string::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(' ') + 1 - begin);
}

// A mask's set cells as letters, "-" for none.
std::string CellsText(CellMask mask)
{
    std::string letters = CellLettersText(mask);
    // Dropping the spaces between letters makes the cells read as one word.
    letters.erase(std::remove(letters.begin(), letters.end(), ' '), letters.end());
    return letters.empty() ? "-" : letters;
}

// Formats "min / mean / max". The mean has its own decimals, so the charge rate can show whole
// ends with a one-decimal mean.
std::string Values(const ValueRange& values, int decimals, int meanDecimals)
{
    return FixedText(values.min, decimals) + " / " + FixedText(values.mean, meanDecimals) + " / "
        + FixedText(values.max, decimals);
}

} // namespace

std::string ChartCountText(const ChartData& data)
{
    const std::string samples = UserCountText(data.sampleCount);
    // With summaries, each row stands for several samples, so the row count and the sample count
    // are shown separately.
    if (data.summaries)
        return UserCountText(data.RowCount()) + " summaries of " + samples + " samples";
    return samples + " samples";
}

std::string ChartExtentText(const ChartData& data)
{
    return ChartTimeText(data.first) + " - " + ChartTimeText(data.last);
}

std::string ChartEmptyText(const ChartData& data)
{
    // A count above zero picks the text about invalid times instead of the one about having no
    // samples.
    return data.sampleCount > 0 ? "No samples with a valid time" : "No samples";
}

std::vector<std::string> HoverLines(const CSample& entry)
{
    std::vector<std::string> lines = {TimeText(entry.GetTime())};
    // A count other than one marks an entry that stands for several samples.
    if (entry.GetCount() != 1)
        lines.push_back("Summarizes " + std::to_string(entry.GetCount()) + " samples");
    lines.push_back("Temperature " + Trimmed(TemperatureText(entry)) + " \u00B0C");
    lines.push_back("Stack " + Trimmed(StackText(entry)));
    lines.push_back("Charge rate " + ChargeRateText(entry));
    lines.push_back("OC " + CellsText(entry.GetOCMask()));
    lines.push_back("ODC " + CellsText(entry.GetODCMask()));
    // The flags line is added only when there is some flag text.
    if (const std::string flags = FlagsText(entry); !flags.empty())
        lines.push_back("Flags " + flags);
    return lines;
}

std::string RangeStripText(const boost::posix_time::ptime& from, const boost::posix_time::ptime& to,
                           const SessionStatistics& statistics)
{
    // Fields are separated by three spaces. Temperature shows two decimals and stack one, for all
    // three values. Charge rate shows none for its ends and one for its mean.
    std::string text = TimeText(from) + " - " + TimeText(to) + "   " + UserCountText(statistics.samples)
        + " samples   " + DurationText(statistics.durationSeconds) + "   Temp "
        + Values(statistics.temperature, 2, 2) + " \u00B0C   Stack " + Values(statistics.stack, 1, 1) + "   Charge "
        + Values(statistics.chargeRate, 0, 1);
    // The gap and undated fields are appended only when they are nonzero.
    if (statistics.gapSeconds != 0)
        text += "   Gap " + DurationText(statistics.gapSeconds);
    if (statistics.undatedSamples != 0)
        text += "   Undated " + UserCountText(statistics.undatedSamples);
    return text;
}
