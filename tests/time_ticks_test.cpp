// The labelled ticks of the chart's time axis, free of Qt: steps, label texts and places.

#include "charts/TimeTicks.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Spans in seconds, and the width in pixels of each label character.
constexpr double Minute = 60;
constexpr double Hour = 3600;
constexpr double Day = 86400;
constexpr double CharWidth = 7;

// 2016-Mar-07 10:00:00.
const double Start = ChartSeconds(boost::posix_time::time_from_string("2016-03-07 10:00:00"));

// An axis as a chart lays it out: room for labels well left of it and a little right of it.
TimeAxisRoom Room(double width)
{
    // The fields are the axis width, the character width, 70 px of room left of the axis and 12 px
    // right of it.
    return {width, CharWidth, 70, 12};
}

// Gives the label texts of the ticks in order, for comparing with the expected lists.
std::vector<std::string> Labels(const std::vector<TimeTick>& ticks)
{
    std::vector<std::string> labels;
    for (const TimeTick& tick : ticks)
        labels.push_back(tick.label);
    return labels;
}

// Each case fixes the step chosen for a span and width, and the first three labels. A 4-hour step
// on a day starting at 10:00 gives a first tick at 12:00, the first multiple of the step. With a
// 12-hour step, midnight ticks show the date ("Mar-08") instead of a clock time.
TEST(TimeTicks, StepAndLabelsFollowTheSpan)
{
    struct Case
    {
        double span;
        double width;
        double step;
        std::vector<std::string> firstLabels;
    };
    const Case cases[] = {
        {Minute, 350, 15, {"10:00:00", "10:00:15", "10:00:30"}},
        {Minute, 700, 10, {"10:00:00", "10:00:10", "10:00:20"}},
        {Minute, 1600, 5, {"10:00:00", "10:00:05", "10:00:10"}},
        {Hour, 350, 10 * Minute, {"10:00", "10:10", "10:20"}},
        {Hour, 700, 5 * Minute, {"10:00", "10:05", "10:10"}},
        {Hour, 1600, 5 * Minute, {"10:00", "10:05", "10:10"}},
        {Day, 350, 4 * Hour, {"12:00", "16:00", "20:00"}},
        {Day, 700, 2 * Hour, {"10:00", "12:00", "14:00"}},
        {Day, 1600, Hour, {"10:00", "11:00", "12:00"}},
        {11 * Day, 350, 2 * Day, {"Mar-09", "Mar-11", "Mar-13"}},
        {11 * Day, 700, Day, {"Mar-08", "Mar-09", "Mar-10"}},
        {11 * Day, 1600, 12 * Hour, {"12:00", "Mar-08", "12:00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.span << " s on " << c.width << " px");
        // The range runs from Start to Start plus the span.
        const std::vector<TimeTick> ticks = TimeTicks({Start, Start + c.span}, Room(c.width));
        ASSERT_GE(ticks.size(), 3u);
        // The step is read as the difference between the first two tick times.
        EXPECT_EQ(ticks[1].time - ticks[0].time, c.step);
        const std::vector<std::string> labels = Labels(ticks);
        EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.begin() + 3), c.firstLabels);
        // Each tick falls on a whole multiple of the step counted from time zero, not from the
        // range start.
        for (const TimeTick& tick : ticks)
            EXPECT_EQ(std::fmod(tick.time, c.step), 0) << tick.label;
    }
}

TEST(TimeTicks, LabelsStandUnderTheirTicksAndMoveInwardsAtTheEnds)
{
    // Four seconds on 400 px gives one-second ticks every 100 px.
    const std::vector<TimeTick> ticks = TimeTicks({Start, Start + 4}, Room(400));
    ASSERT_EQ(Labels(ticks), (std::vector<std::string>{"10:00:00", "10:00:01", "10:00:02", "10:00:03", "10:00:04"}));
    // Each label has 8 characters at 7 px, so it is 56 px wide. Centred under its tick, the first
    // starts at -28, which fits in the 70 px of room left of the axis, and the middle one starts
    // at 172.
    const double width = 8 * CharWidth;
    EXPECT_EQ(ticks[0].labelLeft, -width / 2);
    EXPECT_EQ(ticks[2].labelLeft, 200 - width / 2);
    // The last would reach 28 px past the axis; 12 px are there.
    EXPECT_EQ(ticks[4].labelLeft, 400 + 12 - width);
}

// Wherever the chart can be, the axis has three labels or more, apart and inside its room.
TEST(TimeTicks, ThreeLabelsOrMoreApartAndInsideTheRoomAtEveryWidth)
{
    // Widths run from 342 px to 2000 px in 37 px steps, and spans run from 4 s up to 40 days,
    // growing 7% each time. Each span is tried at three offsets of its start, so ticks do not
    // always fall on the range start.
    for (double width = 342; width <= 2000; width += 37) {
        for (double span = 4; span < 40 * Day; span *= 1.07) {
            for (const double offset : {0.0, 0.37, 0.81}) {
                const TimeRange range{Start + offset * span, Start + offset * span + span};
                SCOPED_TRACE(testing::Message() << span << " s from " << range.from << " on " << width << " px");
                const std::vector<TimeTick> ticks = TimeTicks(range, Room(width));
                ASSERT_GE(ticks.size(), 3u);
                // The first label may start no further left than the 70 px of room; each later
                // label must start after the previous one ends.
                double labelsEnd = -70 - 1;
                for (const TimeTick& tick : ticks) {
                    EXPECT_GE(tick.time, range.from);
                    EXPECT_LE(tick.time, range.to);
                    EXPECT_GT(tick.labelLeft, labelsEnd) << tick.label;
                    labelsEnd = tick.labelLeft + static_cast<double>(tick.label.size()) * CharWidth;
                }
                // The last label may end at most 12 px past the axis, the room on the right.
                EXPECT_LE(labelsEnd, width + 12);
            }
        }
    }
}

TEST(TimeTicks, SpansPastTheTableStepByWholeMultiplesOfTwentyEightDays)
{
    // A 400-day span needs a step larger than any in the table, so the step must be a multiple of
    // 28 days and more than 28 days.
    const std::vector<TimeTick> ticks = TimeTicks({Start, Start + 400 * Day}, Room(700));
    ASSERT_GE(ticks.size(), 3u);
    EXPECT_EQ(std::fmod(ticks[1].time - ticks[0].time, 28 * Day), 0);
    EXPECT_GT(ticks[1].time - ticks[0].time, 28 * Day);
    EXPECT_EQ(ticks[0].label, "Apr-02");
}

TEST(TimeTicks, NothingToPlaceGivesNoTicks)
{
    // An empty span, an axis of zero width and a character width of zero each give no ticks.
    EXPECT_TRUE(TimeTicks({Start, Start}, Room(700)).empty());
    EXPECT_TRUE(TimeTicks({Start, Start + Hour}, Room(0)).empty());
    EXPECT_TRUE(TimeTicks({Start, Start + Hour}, {700, 0, 0, 0}).empty());
}

} // namespace
