#pragma once

#include "charts/ChartTime.h"

#include <string>
#include <vector>

// Where a time axis's labels go: the axis is width pixels from the range's first time to its
// last; labels may reach `before` pixels left of it and `after` pixels right of it, and take
// charWidth pixels a character.
struct TimeAxisRoom
{
    double width = 0.0;
    double charWidth = 7.0;
    double before = 0.0;
    double after = 0.0;
};

// A labelled tick: its time in seconds since 2000, its label, and where the label starts, in
// pixels from the axis's left end (centred under the tick, moved inwards at the ends).
struct TimeTick
{
    double time = 0.0;
    std::string label;
    double labelLeft = 0.0;

    bool operator==(const TimeTick&) const = default;
};

// The ticks of a time axis. The step is the finest of whole seconds, minutes, hours or days
// (1, 2, 5, 10, 15, 20, 30 s; the same in minutes; 1, 2, 3, 4, 6, 8, 12 h; 1, 2, 3, 4, 7, 14,
// 28 days, then multiples of 28 days) whose labels stand two characters apart; where that
// leaves fewer than three labels, the coarsest finer step, 3 s and 3 min among them, that gives
// three a quarter of a character apart. Labels read as the step needs: 20:49:25 for seconds;
// 20:49 for minutes and hours, with the date (Feb-10) at midnight; the date for days.
std::vector<TimeTick> TimeTicks(const TimeRange& range, const TimeAxisRoom& room);
