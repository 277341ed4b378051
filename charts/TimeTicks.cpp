#include "charts/TimeTicks.h"

#include "recording/SampleText.h"

#include <boost/date_time/gregorian/gregorian_types.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace {

constexpr double Minute = 60;
constexpr double Hour = 3600;
constexpr double Day = 86400;

constexpr double Steps[] = {
    1, 2, 3, 5, 10, 15, 20, 30,
    Minute, 2 * Minute, 3 * Minute, 5 * Minute, 10 * Minute, 15 * Minute, 20 * Minute, 30 * Minute,
    Hour, 2 * Hour, 3 * Hour, 4 * Hour, 6 * Hour, 8 * Hour, 12 * Hour,
    Day, 2 * Day, 3 * Day, 4 * Day, 7 * Day, 14 * Day, 28 * Day,
};
// Steps taken only to keep three labels: their ticks read less evenly.
bool FillingStep(double step)
{
    return step == 3 || step == 3 * Minute;
}
constexpr double LongestStep = 28 * Day;
constexpr int FewestLabels = 3;

// The characters of the longest label of a step: 20:49:25, Feb-10 (also under hour steps).
int LabelLength(double step)
{
    return step < Minute ? 8 : 6;
}

std::string DateLabel(double seconds)
{
    const boost::gregorian::date date
        = boost::gregorian::date(2000, 1, 1) + boost::gregorian::days(static_cast<long>(std::floor(seconds / Day)));
    char text[32];
    std::snprintf(text, sizeof text, "%s-%02d", MonthNames[date.month() - 1].data(), static_cast<int>(date.day()));
    return text;
}

std::string Label(double seconds, double step)
{
    if (step >= Day)
        return DateLabel(seconds);
    const auto ofDay = static_cast<long>(seconds - std::floor(seconds / Day) * Day);
    if (step >= Minute && ofDay == 0)
        return DateLabel(seconds);
    char text[32];
    if (step >= Minute)
        std::snprintf(text, sizeof text, "%02ld:%02ld", ofDay / 3600, ofDay / 60 % 60);
    else
        std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", ofDay / 3600, ofDay / 60 % 60, ofDay % 60);
    return text;
}

double LabelWidth(const TimeTick& tick, double charWidth)
{
    return static_cast<double>(tick.label.size()) * charWidth;
}

// The ticks of the step when their labels stand at least gap pixels apart, else none. A label
// at an end that had to move inwards to stay in the room gives way, tick and all, where it
// would touch its neighbour.
std::optional<std::vector<TimeTick>> Place(const TimeRange& range, const TimeAxisRoom& room, double step, double gap)
{
    const double spacing = step * room.width / range.Span();
    if (spacing < LabelLength(step) * room.charWidth + gap)
        return std::nullopt;
    std::vector<TimeTick> ticks;
    bool firstMoved = false;
    bool lastMoved = false;
    for (double time = std::ceil(range.from / step) * step; time <= range.to; time += step) {
        TimeTick tick{time, Label(time, step), 0.0};
        const double width = LabelWidth(tick, room.charWidth);
        const double centred = (time - range.from) / range.Span() * room.width - width / 2;
        tick.labelLeft = std::max(-room.before, std::min(centred, room.width + room.after - width));
        lastMoved = tick.labelLeft != centred;
        firstMoved = ticks.empty() ? lastMoved : firstMoved;
        ticks.push_back(std::move(tick));
    }
    const auto apart = [&](const TimeTick& left, const TimeTick& right) {
        return right.labelLeft >= left.labelLeft + LabelWidth(left, room.charWidth) + gap;
    };
    if (ticks.size() >= 2 && lastMoved && !apart(ticks[ticks.size() - 2], ticks.back()))
        ticks.pop_back();
    if (ticks.size() >= 2 && firstMoved && !apart(ticks[0], ticks[1]))
        ticks.erase(ticks.begin());
    for (std::size_t i = 1; i < ticks.size(); ++i)
        if (!apart(ticks[i - 1], ticks[i]))
            return std::nullopt;
    return ticks;
}

} // namespace

std::vector<TimeTick> TimeTicks(const TimeRange& range, const TimeAxisRoom& room)
{
    if (!(range.Span() > 0) || !(room.width > 0) || !(room.charWidth > 0))
        return {};
    const double comfortable = 2 * room.charWidth;
    const double tight = room.charWidth / 4;
    std::optional<std::vector<TimeTick>> chosen;
    std::size_t finer = 0;   // the steps of the table below the chosen one
    for (; finer < std::size(Steps) && !chosen; ++finer)
        if (!FillingStep(Steps[finer]))
            chosen = Place(range, room, Steps[finer], comfortable);
    if (chosen)
        --finer;
    // Past the table: whole multiples of its longest step, from the one that leaves room.
    const double needed = range.Span() * (LabelLength(LongestStep) * room.charWidth + comfortable) / room.width;
    for (double step = std::max(2.0, std::ceil(needed / LongestStep)) * LongestStep; !chosen; step += LongestStep)
        chosen = Place(range, room, step, comfortable);
    if (chosen->size() >= FewestLabels)
        return *chosen;
    while (finer-- > 0) {
        std::optional<std::vector<TimeTick>> closer = Place(range, room, Steps[finer], tight);
        if (closer && closer->size() >= FewestLabels)
            return *closer;
    }
    return *chosen;
}
