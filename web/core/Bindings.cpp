// The browser's module: what a Web Worker of the page calls, through embind.

#include "analysis/SampleRange.h"
#include "charts/ChartTime.h"
#include "recording/CountText.h"
#include "web/core/ByteChunks.h"
#include "web/core/JsValues.h"
#include "web/core/SessionView.h"
#include "web/core/WebRecording.h"

#include <emscripten/bind.h>

#include <limits>

namespace {

// Seconds since 1970 of a time as kovelo-cli --from takes it; NaN when it does not read.
double ParseTime(const std::string& text)
{
    // ParseRangeTime gives an empty optional for text it cannot read. That case becomes NaN, so
    // the page tests the result with isNaN rather than for null.
    const auto time = ParseRangeTime(text);
    return time ? JsValues::EpochSeconds(*time) : std::numeric_limits<double>::quiet_NaN();
}

// Hands the page's read and progress callbacks to a new WebRecording. Embind passes ownership of
// the returned object to the page, which frees it with delete().
std::unique_ptr<WebRecording> OpenWebRecording(const std::string& name, double size, emscripten::val read,
                                            emscripten::val progress)
{
    return std::make_unique<WebRecording>(name, size, std::move(read), std::move(progress));
}

// A count as the windows write it.
std::string CountTextOf(double count)
{
    // The page's number arrives as a double and is cut toward zero before formatting, so 12.9 is
    // written as 12.
    return UserCountText(static_cast<std::int64_t>(count));
}

// The chart's time axis moved as the desktop's moves, in seconds since 1970: a range {from, to}
// zoomed about an anchor, panned, or fitted, always inside the whole of first to last.
constexpr double SecondsFrom1970To2000 = 946684800;

// Chart ranges count seconds from 2000. Adding 946684800 turns them into page seconds from 1970,
// so a chart time of 0 reaches the page as 946684800.
emscripten::val RangeValue(const TimeRange& range)
{
    emscripten::val value = emscripten::val::object();
    value.set("from", range.from + SecondsFrom1970To2000);
    value.set("to", range.to + SecondsFrom1970To2000);
    return value;
}

// The inverse of RangeValue: a page range of 946684800 to 946684860 becomes the chart range 0 to
// 60.
TimeRange ChartRange(double from, double to)
{
    return {from - SecondsFrom1970To2000, to - SecondsFrom1970To2000};
}

// Both ends are shifted to chart seconds before WholeRange builds the bounds the other ranges are
// kept inside.
TimeRange Whole(double first, double last)
{
    return WholeRange(first - SecondsFrom1970To2000, last - SecondsFrom1970To2000);
}

emscripten::val WholeChartRange(double first, double last)
{
    return RangeValue(Whole(first, last));
}

emscripten::val FittedChartRange(double from, double to, double first, double last)
{
    return RangeValue(FittedRange(ChartRange(from, to), Whole(first, last)));
}

emscripten::val ZoomedChartRange(double from, double to, double anchor, double factor, double first, double last)
{
    // The anchor is a point in time and is shifted like the range ends. The factor is a ratio and
    // stays as given.
    return RangeValue(ZoomedRange(ChartRange(from, to), anchor - SecondsFrom1970To2000, factor, Whole(first, last)));
}

emscripten::val PannedChartRange(double from, double to, double offset, double first, double last)
{
    // The offset is a length of time, which is the same in both counts of seconds, so it reaches
    // PannedRange unshifted.
    return RangeValue(PannedRange(ChartRange(from, to), offset, Whole(first, last)));
}

} // namespace

// Registers the names the worker calls. Each function and class below is reached from script under
// its quoted name.
EMSCRIPTEN_BINDINGS(kovelo)
{
    using namespace emscripten;
    function("openRecording", &OpenWebRecording);
    function("parseTime", &ParseTime);
    function("notATimeText", &NotATimeText);
    function("countText", &CountTextOf);
    function("wholeRange", &WholeChartRange);
    function("fittedRange", &FittedChartRange);
    function("zoomedRange", &ZoomedChartRange);
    function("pannedRange", &PannedChartRange);

    // No constructor is registered, so script cannot make a Recording with new and gets one only
    // from openRecording.
    class_<WebRecording>("Recording")
        .function("refusal", &WebRecording::Refusal)
        .function("warning", &WebRecording::Warning)
        .function("name", &WebRecording::Name)
        .function("sessionCount", &WebRecording::SessionCount)
        .function("sessions", &WebRecording::Sessions)
        .function("sessionTexts", &WebRecording::SessionTexts)
        .function("statisticsJson", &WebRecording::StatisticsJson)
        .function("statisticsTexts", &WebRecording::StatisticsTexts)
        .function("openSession", &WebRecording::OpenSession);

    // Also without a constructor: the page gets SessionView objects only from calls that return
    // them.
    class_<SessionView>("SessionView")
        .function("refusal", &SessionView::Refusal)
        .function("number", &SessionView::Number)
        .function("rowCount", &SessionView::RowCount)
        .function("columns", &SessionView::Columns)
        .function("rowTexts", &SessionView::RowTexts)
        .function("statisticsJson", &SessionView::StatisticsJson)
        .function("eventsJson", &SessionView::EventsJson)
        .function("statisticsTexts", &SessionView::StatisticsTexts)
        .function("exportCsv", &SessionView::ExportCsv)
        .function("extract", &SessionView::Extract)
        .function("eventsCsv", &SessionView::EventsCsv)
        .function("proposedName", &SessionView::ProposedName)
        .function("chartOutline", &SessionView::ChartOutline)
        .function("chartFrame", &SessionView::ChartFrame)
        .function("chartRowAt", &SessionView::ChartRowAt)
        .function("chartRowTime", &SessionView::ChartRowTime)
        .function("hoverLines", &SessionView::HoverLines)
        .function("selectRange", &SessionView::SelectRange)
        .function("goToTime", &SessionView::GoToTime)
        .function("rowOfIndex", &SessionView::RowOfIndex)
        .function("copyText", &SessionView::CopyText)
        .function("eventsTable", &SessionView::EventsTable)
        .function("listedEventsCsv", &SessionView::ListedEventsCsv);

    // The page reads refusal first, then calls next until it gets an empty Uint8Array.
    class_<ByteChunks>("ByteChunks").function("refusal", &ByteChunks::Refusal).function("next", &ByteChunks::Next);
}
