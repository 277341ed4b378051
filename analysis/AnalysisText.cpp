/*
 * Formats analysis values as text: signed h:mm:ss durations, mask names, cell letters and
 * fixed-decimal numbers without a negative zero.
 */
#include "analysis/AnalysisText.h"

#include <fmt/format.h>

#include <cstdio>

std::string DurationText(std::int64_t seconds)
{
    const bool negative = seconds < 0;
    // Unsigned, so that the lowest value has a magnitude too.
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(seconds) : static_cast<std::uint64_t>(seconds);
    char text[32];
    // For -3661 the magnitude 3661 gives 1 hour, 1 minute and 1 second, so the text is "-1:01:01".
    std::snprintf(text, sizeof text, "%s%llu:%02u:%02u", negative ? "-" : "",
                  static_cast<unsigned long long>(magnitude / 3600), static_cast<unsigned>(magnitude / 60 % 60),
                  static_cast<unsigned>(magnitude % 60));
    return text;
}

const char* MaskName(MaskKind mask)
{
    return mask == MaskKind::OC ? "OC" : "ODC";
}

char CellLetter(int cell)
{
    // Any cell outside 0 to AnalysisCellCount-1 gives '?'.
    return cell >= 0 && cell < AnalysisCellCount ? static_cast<char>('A' + cell) : '?';
}

std::string FixedText(double value, int decimals)
{
    const std::string text = fmt::format("{:.{}f}", value, decimals);
    // -0.04 with one decimal formats as "-0.0", which holds only '-', '0' and '.', so it becomes
    // "0.0".
    return text.find_first_not_of("-0.") == std::string::npos ? fmt::format("{:.{}f}", 0.0, decimals) : text;
}
