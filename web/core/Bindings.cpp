// The browser's module: what a Web Worker of the page calls, through embind.

#include "analysis/SampleRange.h"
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
    const auto time = ParseRangeTime(text);
    return time ? JsValues::EpochSeconds(*time) : std::numeric_limits<double>::quiet_NaN();
}

std::unique_ptr<WebRecording> OpenWebRecording(const std::string& name, double size, emscripten::val read,
                                            emscripten::val progress)
{
    return std::make_unique<WebRecording>(name, size, std::move(read), std::move(progress));
}

} // namespace

EMSCRIPTEN_BINDINGS(kovelo)
{
    using namespace emscripten;
    function("openRecording", &OpenWebRecording);
    function("parseTime", &ParseTime);
    function("notATimeText", &NotATimeText);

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
        .function("proposedName", &SessionView::ProposedName);

    class_<ByteChunks>("ByteChunks").function("refusal", &ByteChunks::Refusal).function("next", &ByteChunks::Next);
}
