#pragma once

#include "analysis/SessionAnalysis.h"

#include <array>
#include <string>

// The texts the Statistics pane shows of a session, on the desktop and in the browser.
struct StatisticsTexts
{
    std::string duration;
    std::string samples;
    std::string gap;       // empty when there is none
    std::string undated;   // empty when there is none
    // The lowest, mean and highest temperature (two decimals), stack (one) and charge rate
    // (whole numbers, the mean with one decimal).
    std::array<std::array<std::string, 3>, 3> ranges;
    std::string charging;
    std::string discharging;
    std::string idle;
    std::string flagI;
    std::string flagB;
    // For each cell A to T: OC events, OC on-time, ODC events, ODC on-time; all blank for a
    // mask whose bit was never set.
    std::array<std::array<std::string, 4>, AnalysisCellCount> cells;
};

StatisticsTexts TextsOfStatistics(const SessionStatistics& statistics);
