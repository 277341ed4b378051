#pragma once

#include "analysis/SampleRange.h"
#include "analysis/SessionAnalysis.h"
#include "recording/Session.h"
#include "web/core/ByteChunks.h"

#include <emscripten/val.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class WebRecording;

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

private:
    std::int64_t RecordCount() const;
    const unsigned char* Record(std::int64_t i) const;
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
    std::string m_refusal;
};
