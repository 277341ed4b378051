// What the page's chart asks of a session: its data built once per listing, decimated for the
// pixel columns shown, with the axes' ticks and the texts the desktop's chart shows.

#include "analysis/SampleRange.h"
#include "charts/ChartTexts.h"
#include "charts/ChartTicks.h"
#include "charts/Decimation.h"
#include "charts/TimeTicks.h"
#include "export/ExportLines.h"
#include "recording/SampleText.h"
#include "recording/SummaryBuilder.h"
#include "web/core/JsValues.h"
#include "web/core/SessionView.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The chart counts seconds from 2000, the page from 1970.
constexpr double SecondsFrom1970To2000 = 946684800;

// Page time 946684860 is chart time 60, and EpochTime below undoes the shift.
double ChartTime(double epochSeconds)
{
    return epochSeconds - SecondsFrom1970To2000;
}

double EpochTime(double chartSeconds)
{
    return chartSeconds + SecondsFrom1970To2000;
}

// Decimates the curve's points to the pixel columns shown and builds a value axis from the
// extremes inside the range. Values narrow to float for the Float32Array, while times stay double
// so that seconds since 1970 keep whole-second precision.
emscripten::val CurveFrame(const ChartData& data, ChartCurve curve, const TimeRange& range, int columns, int intervals)
{
    const ValueSeries& values = data.curves[curve];
    const std::vector<ChartPoint> points = DecimatedPoints(data.pointTimes, values, range, columns);
    std::vector<double> times;
    std::vector<float> levels;
    times.reserve(points.size());
    levels.reserve(points.size());
    for (const ChartPoint& point : points) {
        times.push_back(EpochTime(point.time));
        levels.push_back(static_cast<float>(point.value));
    }
    const ValueSpan extremes = VisibleExtremes(data.pointTimes, values, range);
    // max(1, intervals) keeps at least one tick interval when the page asks for zero or fewer.
    const ValueAxis axis = NiceValueAxis(extremes.low, extremes.high, std::max(1, intervals));
    const std::vector<double> ticks = AxisTicks(axis);
    // One decimal count is taken from the step, so all labels of an axis share the same precision.
    const int decimals = StepDecimals(axis.step);
    std::vector<std::string> labels;
    for (const double tick : ticks)
        labels.push_back(ValueTickText(tick, decimals));

    emscripten::val frame = emscripten::val::object();
    frame.set("times", JsValues::TypedArray("Float64Array", times));
    frame.set("values", JsValues::TypedArray("Float32Array", levels));
    frame.set("low", axis.low);
    frame.set("high", axis.high);
    frame.set("ticks", JsValues::TypedArray("Float64Array", ticks));
    frame.set("labels", JsValues::Texts(labels));
    return frame;
}

// Per cell, the columns its runs cover, as pairs first, last.
emscripten::val CellMapFrame(const ChartData& data, CellMapKind map, const TimeRange& range, int columns)
{
    emscripten::val cells = emscripten::val::array();
    for (int cell = 0; cell < CellCount; ++cell) {
        // Each cell's spans are flattened into one Int32Array of first, last pairs. Spans 3 to 7
        // and 12 to 12 give [3, 7, 12, 12].
        std::vector<std::int32_t> spans;
        for (const ColumnSpan& span : CoveredColumns(data, map, cell, range, columns)) {
            spans.push_back(span.first);
            spans.push_back(span.last);
        }
        cells.call<void>("push", JsValues::TypedArray("Int32Array", spans));
    }
    return cells;
}

emscripten::val TimeAxisFrame(const TimeRange& range, const TimeAxisRoom& room)
{
    std::vector<double> times;
    std::vector<double> lefts;
    std::vector<std::string> labels;
    for (const TimeTick& tick : TimeTicks(range, room)) {
        times.push_back(EpochTime(tick.time));
        lefts.push_back(tick.labelLeft);
        labels.push_back(tick.label);
    }
    emscripten::val axis = emscripten::val::object();
    axis.set("times", JsValues::TypedArray("Float64Array", times));
    axis.set("lefts", JsValues::TypedArray("Float64Array", lefts));
    axis.set("labels", JsValues::Texts(labels));
    return axis;
}

} // namespace

// Builds the chart's data on the first ask for each filter setting: m_charts[1] holds the filtered
// listing and m_charts[0] the full one. Later calls return the stored data.
const ChartData& SessionView::Chart(bool filter)
{
    std::optional<ChartData>& chart = m_charts[filter ? 1 : 0];
    if (chart)
        return *chart;
    ChartDataBuilder builder(static_cast<std::size_t>(RowCount(filter)));
    if (filter) {
        // When filtered, the chart is fed the summaries SummaryBuilder hands to this callback
        // instead of the samples. summaries.Finish comes before builder.Finish, so anything handed
        // over at the end is included.
        SummaryBuilder summaries([&builder](const SummaryPtr& summary) { builder.Add(*summary); });
        for (std::int64_t i = 0; i < RecordCount(); ++i)
            summaries.Add(boost::make_shared<CSample>(SampleAt(i)));
        summaries.Finish();
    } else {
        for (std::int64_t i = 0; i < RecordCount(); ++i)
            builder.Add(SampleAt(i));
    }
    chart = builder.Finish();
    return *chart;
}

emscripten::val SessionView::ChartOutline(bool filter)
{
    const ChartData& data = Chart(filter);
    emscripten::val outline = emscripten::val::object();
    // An empty outline carries only empty and emptyText, so the page must check empty before
    // reading first or last.
    outline.set("empty", data.Empty());
    outline.set("emptyText", ChartEmptyText(data));
    if (data.Empty())
        return outline;
    outline.set("first", EpochTime(data.first));
    outline.set("last", EpochTime(data.last));
    outline.set("count", ChartCountText(data));
    outline.set("extent", ChartExtentText(data));
    outline.set("minimumSpan", MinimumSpan);
    return outline;
}

emscripten::val SessionView::ChartFrame(bool filter, double from, double to, int columns, emscripten::val intervals,
                                        double charWidth, double before, double after)
{
    const ChartData& data = Chart(filter);
    const TimeRange range{ChartTime(from), ChartTime(to)};
    emscripten::val frame = emscripten::val::object();
    // An empty object means there is nothing to draw. The test !(Span() > 0) also catches a NaN
    // span from NaN times, which Span() <= 0 would let through.
    if (data.Empty() || columns <= 0 || !(range.Span() > 0))
        return frame;
    emscripten::val curves = emscripten::val::array();
    for (int curve = 0; curve < CurveCount; ++curve)
        curves.call<void>("push", CurveFrame(data, static_cast<ChartCurve>(curve), range, columns,
                                             intervals[curve].as<int>()));
    frame.set("curves", curves);
    emscripten::val maps = emscripten::val::array();
    for (int map = 0; map < CellMapCount; ++map)
        maps.call<void>("push", CellMapFrame(data, static_cast<CellMapKind>(map), range, columns));
    frame.set("cellMaps", maps);
    frame.set("timeAxis", TimeAxisFrame(range, TimeAxisRoom{static_cast<double>(columns), charWidth, before, after}));
    return frame;
}

int SessionView::ChartRowAt(bool filter, double time)
{
    return Chart(filter).RowAtOrBefore(ChartTime(time));
}

double SessionView::ChartRowTime(bool filter, int row)
{
    const ChartData& data = Chart(filter);
    // A row outside the chart's rows gives NaN rather than a time.
    if (row < 0 || row >= data.RowCount())
        return std::numeric_limits<double>::quiet_NaN();
    return EpochTime(data.RowTimes()[static_cast<std::size_t>(row)]);
}

emscripten::val SessionView::HoverLines(bool filter, int row)
{
    // Rows out of range give an empty list of lines.
    if (row < 0 || row >= RowCount(filter))
        return emscripten::val::array();
    return JsValues::Texts(::HoverLines(*Entry(filter, row)));
}

emscripten::val SessionView::SelectRange(double a, double b)
{
    // The ends may come in either order and are rounded inward to whole seconds. In chart seconds,
    // 10.4 and 20.7 give 11 and 20. Both 10.2 and 10.8 give 11 and 10, so low exceeds high and the
    // selection is null.
    const double low = std::ceil(ChartTime(std::min(a, b)));
    const double high = std::floor(ChartTime(std::max(a, b)));
    if (!m_session || !std::isfinite(low) || !std::isfinite(high) || low > high)
        return emscripten::val::null();
    const TimeBounds bounds{JsValues::TimeOfEpochSeconds(EpochTime(low)), JsValues::TimeOfEpochSeconds(EpochTime(high))};
    std::optional<boost::posix_time::ptime> earliest;
    std::optional<boost::posix_time::ptime> latest;
    // The answer spans the earliest and latest sample times among records inside the bounds, not
    // the asked ends. It is null when no record falls inside.
    for (std::int64_t i = 0; i < RecordCount(); ++i)
        if (RecordInRange(bounds, Record(i))) {
            const boost::posix_time::ptime time = SampleAt(i).GetTime();
            earliest = earliest ? std::min(*earliest, time) : time;
            latest = latest ? std::max(*latest, time) : time;
        }
    if (!earliest)
        return emscripten::val::null();
    emscripten::val range = emscripten::val::object();
    range.set("from", JsValues::EpochSeconds(*earliest));
    range.set("to", JsValues::EpochSeconds(*latest));
    range.set("fromText", TimeText(*earliest));
    range.set("toText", TimeText(*latest));
    range.set("strip", RangeStripText(*earliest, *latest, Analysis(bounds, false).statistics));
    return range;
}
