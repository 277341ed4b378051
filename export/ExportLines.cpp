/*
 * Turns runs of raw session records into export output, and both parts append into a ChunkedSink
 * owned by the caller. CsvLines decodes each record in the time range into a sample and writes its
 * CSV line, or with filter feeds it to a SummaryBuilder that writes a line per summary.
 * TakeRecords copies the records in the range unchanged.
 */
#include "export/ExportLines.h"

#include "export/CsvFormat.h"
#include "recording/SampleDecode.h"
#include "recording/SampleIo.h"

// Only the time is decoded here, without building a sample.
bool RecordInRange(const TimeBounds& range, const unsigned char* record)
{
    return range.Holds(SampleDecode::Time(WordFromBytes(record)));
}

CsvLines::CsvLines(ChunkedSink& out, const TimeBounds& range, bool filter)
    : m_out(out), m_range(range), m_filter(filter), m_summaries([this](const SummaryPtr& summary) {
          AppendCsvLine(m_out.Chunk(), *summary);
          m_out.Pass();
      })
{
    // The header is written at construction, so it comes before any line from Take or Finish.
    m_out.Append(CsvHeader());
}

void CsvLines::Take(std::int64_t first, const unsigned char* bytes, std::int64_t count)
{
    // Once the sink has failed, the remaining records of the run are skipped.
    for (std::int64_t i = 0; i < count && !m_out.Failed(); ++i) {
        const unsigned char* record = bytes + i * SampleRecord::Size;
        if (m_range.Limited() && !RecordInRange(m_range, record))
            continue;
        // The sample's index is its position in the recording, first plus its place in this run,
        // narrowed to 32 bits.
        const CSample sample(static_cast<std::int32_t>(first + i), RecordFromBytes(record));
        if (m_filter) {
            m_summaries.Include(sample);
        } else {
            AppendCsvLine(m_out.Chunk(), sample);
            m_out.Pass();
        }
    }
}

void TakeRecords(ChunkedSink& out, const TimeBounds& range, const unsigned char* bytes, std::int64_t count)
{
    const char* text = reinterpret_cast<const char*>(bytes);
    // An unlimited range copies the whole run with one Append. A run of ChunkSize bytes or more
    // then goes straight to the sink, after the chunk is flushed.
    if (!range.Limited()) {
        out.Append({text, static_cast<std::size_t>(count) * SampleRecord::Size});
        return;
    }
    for (std::int64_t i = 0; i < count; ++i, text += SampleRecord::Size)
        if (RecordInRange(range, bytes + i * SampleRecord::Size))
            out.Append({text, SampleRecord::Size});
}
