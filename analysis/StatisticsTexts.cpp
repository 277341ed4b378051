/*
 * Turns a session's statistics into the strings of the Statistics pane, through DurationText,
 * UserCountText and FixedText. The gap and undated texts, and both texts of a cell's mask, stay
 * empty when their figure is zero, so the pane shows blanks there instead of zeros.
 */
#include "analysis/StatisticsTexts.h"

#include "analysis/AnalysisText.h"
#include "recording/CountText.h"

StatisticsTexts TextsOfStatistics(const SessionStatistics& statistics)
{
    StatisticsTexts texts;
    texts.duration = DurationText(statistics.durationSeconds);
    texts.samples = UserCountText(statistics.samples);
    if (statistics.gapSeconds != 0)
        texts.gap = DurationText(statistics.gapSeconds);
    if (statistics.undatedSamples != 0)
        texts.undated = UserCountText(statistics.undatedSamples);
    const ValueRange* ranges[3] = {&statistics.temperature, &statistics.stack, &statistics.chargeRate};
    // Rows follow ranges (temperature, stack, charge rate) and columns are lowest, mean and
    // highest, so a charge rate's mean gets one decimal while its lowest and highest get none.
    constexpr int Decimals[3][3] = {{2, 2, 2}, {1, 1, 1}, {0, 1, 0}};
    for (int measure = 0; measure < 3; ++measure) {
        const double values[3] = {ranges[measure]->min, ranges[measure]->mean, ranges[measure]->max};
        for (int column = 0; column < 3; ++column)
            texts.ranges[measure][column] = FixedText(values[column], Decimals[measure][column]);
    }
    texts.charging = DurationText(statistics.chargingSeconds);
    texts.discharging = DurationText(statistics.dischargingSeconds);
    texts.idle = DurationText(statistics.idleSeconds);
    texts.flagI = UserCountText(statistics.flagISamples);
    texts.flagB = UserCountText(statistics.flagBSamples);
    for (int cell = 0; cell < AnalysisCellCount; ++cell)
        for (int mask = 0; mask < MaskKindCount; ++mask) {
            const CellActivity& activity = statistics.Cell(static_cast<MaskKind>(mask), cell);
            if (activity.events == 0)
                continue;
            // OC is mask 0 and ODC mask 1, so columns 0 and 1 hold OC events and on-time and
            // columns 2 and 3 hold ODC.
            texts.cells[cell][2 * mask] = UserCountText(activity.events);
            texts.cells[cell][2 * mask + 1] = DurationText(activity.onSeconds);
        }
    return texts;
}
