/*
 * Writes a range of in-memory samples either as CSV or as their raw records. Each stream function
 * wraps the byte sink in a ChunkedSink, and StreamChunks appends one sample at a time and passes
 * on full chunks. The Write functions hand that streaming to WriteFileThrough for a path.
 */
#include "export/SessionFiles.h"

#include "export/ChunkedSink.h"
#include "export/CsvFormat.h"
#include "recording/SampleIo.h"

namespace {

template <typename AppendOne>
bool StreamChunks(SampleIterator begin, SampleIterator end, ChunkedSink& out, AppendOne appendOne)
{
    // The loop stops once the sink fails. Flush sends the last partial chunk and returns false if
    // any send failed.
    for (auto it = begin; it != end && !out.Failed(); ++it) {
        appendOne(out.Chunk(), **it);
        out.Pass();
    }
    return out.Flush();
}

} // namespace

bool StreamCsv(SampleIterator begin, SampleIterator end, const ByteSink& sink)
{
    ChunkedSink out(sink);
    out.Append(CsvHeader());
    return StreamChunks(begin, end, out, AppendCsvLine);
}

bool StreamRecords(SampleIterator begin, SampleIterator end, const ByteSink& sink)
{
    ChunkedSink out(sink);
    return StreamChunks(begin, end, out, [](std::string& chunk, const CSample& sample) {
        // Each record is encoded into SampleRecord::Size bytes and appended whole, so a chunk
        // holds whole records only up to its final append.
        unsigned char bytes[SampleRecord::Size];
        RecordToBytes(sample.Record(), bytes);
        chunk.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
    });
}

WriteOutcome WriteCsvFile(const std::string& path, SampleIterator begin, SampleIterator end)
{
    return WriteFileThrough(path, [&](const ByteSink& sink) { return StreamCsv(begin, end, sink); });
}

WriteOutcome WriteRecordingFile(const std::string& path, SampleIterator begin, SampleIterator end)
{
    return WriteFileThrough(path, [&](const ByteSink& sink) { return StreamRecords(begin, end, sink); });
}
