#pragma once

#include "analysis/SampleRange.h"
#include "analysis/SessionAnalysis.h"
#include "charts/ChartData.h"
#include "recording/Session.h"
#include "web/core/ByteChunks.h"

#include <emscripten/val.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class WebRecording;

// A range given as seconds since 1970, NaN leaving an end open.
TimeBounds BoundsOf(double from, double to);

// A session's samples, as a session window lists them: its records (20 bytes each) held in
// memory, their columns and the texts of their rows made when asked, raw or, with filter,
// summarised. Ranges are given as seconds since 1970, from and to, both included; NaN leaves
// an end open. What a call cannot do comes back as {error: message}.
class SessionView
{
public:
    SessionView(WebRecording& recording, int number);

    // "Error reading NAME", or nothing.
    const std::string& Refusal() const { return m_refusal; }
    int Number() const { return m_number; }
    int RowCount(bool filter);

    // {time: Float64Array of seconds since 1970 (NaN where it does not decode), flags:
    // Uint8Array (1 I, 2 B), oc, odc: Uint32Array (the mask words), temperature, stack:
    // Float64Array, chargeRate: Int16Array, count, index: Int32Array}, a value per row.
    emscripten::val Columns(bool filter);
    // The texts of rows from to to: time, flags, OC and ODC cells, temperature, stack, charge.
    emscripten::val RowTexts(bool filter, int from, int to);

    // kovelo-cli stats N --format json and events N --format json, of the session or its range.
    emscripten::val StatisticsJson(double from, double to);
    emscripten::val EventsJson(double from, double to);
    // The Statistics pane's texts of the session or its range.
    emscripten::val StatisticsTexts(double from, double to);

    // The files: the export's CSV (summarised with filter), the extracted records, the events'
    // CSV, each of the session or its range.
    std::unique_ptr<ByteChunks> ExportCsv(bool filter, double from, double to);
    std::unique_ptr<ByteChunks> Extract(double from, double to);
    std::unique_ptr<ByteChunks> EventsCsv(double from, double to);
    // The name proposed for a file ("csv", "kvd", "events" or "png") of the session or its
    // range, from its first sample's time.
    std::string ProposedName(const std::string& kind, double from, double to);

    // The chart of the rows (times in seconds since 1970): its extent and legend, then what
    // the page draws of the range from to to over columns pixel columns, the value axes
    // divided into about intervals[curve] steps and the time axis's labels charWidth pixels
    // a character, reaching before and after pixels beyond the axis's ends.
    emscripten::val ChartOutline(bool filter);
    emscripten::val ChartFrame(bool filter, double from, double to, int columns, emscripten::val intervals,
                               double charWidth, double before, double after);
    // The row at or before a time (-1 before the first), a row's time on the chart (NaN for
    // none) and the lines shown under the pointer at a row.
    int ChartRowAt(bool filter, double time);
    double ChartRowTime(bool filter, int row);
    emscripten::val HoverLines(bool filter, int row);
    // The samples between two times, in either order, each rounded inwards to a whole second:
    // {from, to, strip} with the times of the earliest and latest one and the strip's text;
    // null when none lies between them.
    emscripten::val SelectRange(double a, double b);

    // Go to Time: {row, message}, the row holding the sample at or before the time (the first
    // or last sample outside the session, with a message saying so); row -1 without a dated
    // sample.
    emscripten::val GoToTime(bool filter, double time);
    // The row holding the record of that index in the recording; -1 for none.
    int RowOfIndex(bool filter, double index);
    // The rows of runs [first, last, first, last, ...] as tab-separated text under a header line,
    // as the list shows them.
    std::string CopyText(bool filter, emscripten::val runs);
    // The events of the session or its range: their texts (mask, cell, set, cleared,
    // duration), sort keys and the stretch of time each outlines on the chart.
    emscripten::val EventsTable(double from, double to);
    // The events CSV of the events listed in that order (indexes into EventsTable's).
    std::unique_ptr<ByteChunks> ListedEventsCsv(double from, double to, emscripten::val order);

private:
    std::int64_t RecordCount() const;
    // The list's entry at a row: a sample, or with filter a summary holding its samples.
    SamplePtr Entry(bool filter, int row);
    const ChartData& Chart(bool filter);
    const unsigned char* Record(std::int64_t i) const;
    // The session's i-th sample, with its index in the recording.
    CSample SampleAt(std::int64_t i) const;
    // The first record of each summary.
    const std::vector<std::int32_t>& SummaryStarts();
    // The range's samples as a session of their own (the session itself when the range is
    // open); none, with the refusal, when the range keeps no sample.
    std::optional<CSession> RangeSession(const TimeBounds& range, std::string& refusal) const;
    SessionAnalysis Analysis(const TimeBounds& range, bool collectEvents) const;

    WebRecording& m_recording;
    int m_number;
    SessionPtr m_session;
    std::vector<unsigned char> m_records;
    std::vector<std::int32_t> m_summaryStarts;
    bool m_summarised = false;
    std::optional<ChartData> m_charts[2];
    std::string m_refusal;
};
