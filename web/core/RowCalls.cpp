// What the page's lists ask of a session beyond their texts: Go to Time, the rows of a record,
// copying, and the events table.

#include "analysis/AnalysisText.h"
#include "export/EventsCsv.h"
#include "recording/SampleText.h"
#include "web/core/JsValues.h"
#include "web/core/SessionView.h"

#include <algorithm>
#include <limits>

// Finds the row to select for a time. One pass over the records skips undated samples and notes
// the first and last dated ones, and the last record whose time is at or before the asked time.
// The default result, row -1 with no message, stands when the time is NaN, there is no session, or
// no sample is dated.
emscripten::val SessionView::GoToTime(bool filter, double time)
{
    emscripten::val result = emscripten::val::object();
    result.set("row", -1);
    result.set("message", std::string());
    const std::optional<boost::posix_time::ptime> asked = JsValues::TimeOfEpochSeconds(time);
    if (!asked || !m_session)
        return result;
    std::optional<std::int64_t> first;
    std::optional<std::int64_t> last;
    std::optional<std::int64_t> atOrBefore;
    boost::posix_time::ptime firstTime;
    boost::posix_time::ptime lastTime;
    for (std::int64_t i = 0; i < RecordCount(); ++i) {
        const boost::posix_time::ptime at = SampleAt(i).GetTime();
        if (at.is_special())
            continue;
        if (!first) {
            first = i;
            firstTime = at;
        }
        last = i;
        lastTime = at;
        if (at <= *asked)
            atOrBefore = i;
    }
    if (!first)
        return result;
    std::string message;
    // Before the first dated sample nothing is at or before the time, so the first dated one is
    // taken. After the last, atOrBefore already holds the last dated record, and only the message
    // is added.
    if (*asked < firstTime) {
        atOrBefore = first;
        message = TimeText(*asked) + " is before the session: its first sample is selected";
    } else if (*asked > lastTime) {
        message = TimeText(*asked) + " is after the session: its last sample is selected";
    }
    // RowOfIndex takes a record index of the whole recording, so the session's StartIndex is added
    // to the offset found here.
    result.set("row", RowOfIndex(filter, static_cast<double>(m_session->StartIndex + *atOrBefore)));
    result.set("message", message);
    return result;
}

int SessionView::RowOfIndex(bool filter, double index)
{
    if (!m_session)
        return -1;
    const double offset = index - static_cast<double>(m_session->StartIndex);
    if (offset < 0 || offset >= static_cast<double>(RecordCount()))
        return -1;
    if (!filter)
        return static_cast<int>(offset);
    // A summary stands at its first sample.
    const std::vector<std::int32_t>& starts = SummaryStarts();
    const auto after = std::upper_bound(starts.begin(), starts.end(), static_cast<std::int32_t>(offset));
    return static_cast<int>(after - starts.begin()) - 1;
}

std::string SessionView::CopyText(bool filter, emscripten::val runs)
{
    // A tab-separated header comes first, then one line per row in the same column order.
    std::string text = "Date/Time\tF\tOC\tODC\tTemp\tStack\tCharge\n";
    // runs is a flat list of first, last row pairs. An odd last entry is ignored, the ends are
    // clamped to the listing, and a pair with first after last adds no lines.
    const auto pairs = runs["length"].as<int>() / 2;
    const int rows = RowCount(filter);
    for (int pair = 0; pair < pairs; ++pair) {
        const int first = std::max(runs[2 * pair].as<int>(), 0);
        const int last = std::min(runs[2 * pair + 1].as<int>(), rows - 1);
        for (int row = first; row <= last; ++row) {
            const SamplePtr entry = Entry(filter, row);
            AppendTimeText(text, entry->GetTime());
            text += '\t';
            AppendFlagsText(text, *entry);
            text += '\t';
            AppendCellLettersText(text, entry->GetOCMask());
            text += '\t';
            AppendCellLettersText(text, entry->GetODCMask());
            text += '\t';
            AppendTemperatureText(text, entry->GetTemperature());
            text += '\t';
            AppendStackText(text, entry->GetStack());
            text += '\t';
            AppendChargeRateText(text, entry->GetChargeRate());
            text += '\n';
        }
    }
    return text;
}

emscripten::val SessionView::EventsTable(double from, double to)
{
    std::string refusal;
    // A refused range gives {error: message} instead of a table.
    if (!RangeSession(BoundsOf(from, to), refusal))
        return JsValues::Error(refusal);
    const std::vector<CellEvent> events = Analysis(BoundsOf(from, to), true).events;
    // With no records the end is not-a-date-time, which EpochSeconds turns into NaN for events
    // that are not cleared.
    const boost::posix_time::ptime sessionEnd = RecordCount() > 0 ? SampleAt(RecordCount() - 1).GetTime()
                                                                  : boost::posix_time::ptime();
    emscripten::val texts = emscripten::val::array();
    std::vector<std::uint8_t> masks;
    std::vector<std::uint8_t> cells;
    std::vector<double> setIndexes;
    std::vector<double> clearIndexes;
    std::vector<double> durations;
    std::vector<double> outlineFrom;
    std::vector<double> outlineTo;
    // Each array holds one entry per event in the same order, so index i of texts and of every
    // typed array describes one event.
    for (const CellEvent& event : events) {
        texts.call<void>("push", JsValues::Texts({MaskName(event.mask), std::string(1, CellLetter(event.cell)),
                                                  TimeText(event.setTime),
                                                  event.clearIndex ? TimeText(event.clearTime) : std::string(),
                                                  DurationText(event.durationSeconds)}));
        // mask holds 0 for OC and 1 for any other kind.
        masks.push_back(event.mask == MaskKind::OC ? 0 : 1);
        cells.push_back(static_cast<std::uint8_t>(event.cell));
        setIndexes.push_back(static_cast<double>(event.setIndex));
        clearIndexes.push_back(event.clearIndex ? static_cast<double>(*event.clearIndex)
                                                : std::numeric_limits<double>::infinity());
        durations.push_back(static_cast<double>(event.durationSeconds));
        // The chart outlines the event from its set to its clear, or to the session's end.
        outlineFrom.push_back(JsValues::EpochSeconds(event.setTime));
        outlineTo.push_back(JsValues::EpochSeconds(event.clearIndex ? event.clearTime : sessionEnd));
    }
    emscripten::val table = emscripten::val::object();
    table.set("texts", texts);
    table.set("mask", JsValues::TypedArray("Uint8Array", masks));
    table.set("cell", JsValues::TypedArray("Uint8Array", cells));
    table.set("setIndex", JsValues::TypedArray("Float64Array", setIndexes));
    table.set("clearIndex", JsValues::TypedArray("Float64Array", clearIndexes));
    table.set("duration", JsValues::TypedArray("Float64Array", durations));
    table.set("outlineFrom", JsValues::TypedArray("Float64Array", outlineFrom));
    table.set("outlineTo", JsValues::TypedArray("Float64Array", outlineTo));
    return table;
}

std::unique_ptr<ByteChunks> SessionView::ListedEventsCsv(double from, double to, emscripten::val order)
{
    std::string refusal;
    if (!RangeSession(BoundsOf(from, to), refusal))
        return RefusedChunks(refusal);
    const std::vector<CellEvent> events = Analysis(BoundsOf(from, to), true).events;
    std::vector<CellEvent> listed;
    // order lists positions into the events as EventsTable lists them. Positions out of range are
    // skipped, and a position given twice is written twice.
    const int count = order["length"].as<int>();
    for (int i = 0; i < count; ++i) {
        const int at = order[i].as<int>();
        if (at >= 0 && at < static_cast<int>(events.size()))
            listed.push_back(events[static_cast<std::size_t>(at)]);
    }
    std::string text;
    // The whole CSV is built in memory and handed out as one text.
    StreamEventsCsv(listed, [&text](std::string_view part) {
        text.append(part);
        return true;
    });
    return TextChunks(std::move(text));
}
