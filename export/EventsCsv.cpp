/*
 * Writes cell events as CSV, one line per event after a fixed header. The lines gather in a
 * ChunkedSink before they reach the byte sink, and WriteEventsCsvFile hands that streaming to
 * WriteFileThrough for a path.
 */
#include "export/EventsCsv.h"

#include "analysis/AnalysisText.h"
#include "export/ChunkedSink.h"
#include "recording/SampleText.h"

std::string_view EventsCsvHeader()
{
    return "mask,cell,set,set_index,clear,clear_index,duration_s\n";
}

void AppendEventsCsvLine(std::string& out, const CellEvent& event)
{
    out += MaskName(event.mask);
    out += ',';
    out += CellLetter(event.cell);
    out += ',';
    AppendTimeText(out, event.setTime);
    out += ',';
    out += std::to_string(event.setIndex);
    out += ',';
    // An event without a clear index is still set. Its clear time and index stay blank, and the
    // else branch writes only the comma between them, so every line keeps seven fields.
    if (event.clearIndex) {
        AppendTimeText(out, event.clearTime);
        out += ',';
        out += std::to_string(*event.clearIndex);
    } else {
        out += ',';
    }
    out += ',';
    out += std::to_string(event.durationSeconds);
    out += '\n';
}

bool StreamEventsCsv(const std::vector<CellEvent>& events, const ByteSink& sink)
{
    ChunkedSink out(sink);
    out.Append(EventsCsvHeader());
    // Appending stops once the sink has failed; Flush then returns that failure.
    for (auto it = events.begin(); it != events.end() && !out.Failed(); ++it) {
        AppendEventsCsvLine(out.Chunk(), *it);
        out.Pass();
    }
    return out.Flush();
}

WriteOutcome WriteEventsCsvFile(const std::string& path, const std::vector<CellEvent>& events)
{
    return WriteFileThrough(path, [&events](const ByteSink& sink) { return StreamEventsCsv(events, sink); });
}
