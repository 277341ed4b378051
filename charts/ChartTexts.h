#pragma once

#include "analysis/SessionAnalysis.h"
#include "charts/ChartData.h"
#include "recording/Sample.h"

#include <boost/date_time/posix_time/ptime.hpp>

#include <string>
#include <vector>

// The texts a chart shows, on the desktop, in the browser and in kovelo-cli plot.

// The legend's count: "N samples", or "N summaries of M samples".
std::string ChartCountText(const ChartData& data);
// The legend's extent: the first and last time drawn.
std::string ChartExtentText(const ChartData& data);
// What an empty chart says.
std::string ChartEmptyText(const ChartData& data);
// The lines shown under the pointer for an entry of the list.
std::vector<std::string> HoverLines(const CSample& entry);
// The strip's text of a selected range: its ends, sample count, duration and the lowest, mean
// and highest temperature, stack and charge rate, with its gap and undated samples.
std::string RangeStripText(const boost::posix_time::ptime& from, const boost::posix_time::ptime& to,
                           const SessionStatistics& statistics);
