#include "export/EventsCsv.h"

#include "analysis/AnalysisText.h"
#include "recording/SampleText.h"

namespace {
// Lines gathered before they go to the sink.
constexpr std::size_t ChunkSize = 1 << 16;
}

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
    std::string chunk(EventsCsvHeader());
    for (const CellEvent& event : events) {
        AppendEventsCsvLine(chunk, event);
        if (chunk.size() >= ChunkSize) {
            if (!sink(chunk))
                return false;
            chunk.clear();
        }
    }
    return sink(chunk);
}

WriteOutcome WriteEventsCsvFile(const std::string& path, const std::vector<CellEvent>& events)
{
    return WriteFileThrough(path, [&events](const ByteSink& sink) { return StreamEventsCsv(events, sink); });
}
