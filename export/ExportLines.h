#pragma once

#include "analysis/SampleRange.h"
#include "export/ChunkedSink.h"
#include "recording/SummaryBuilder.h"

#include <cstdint>

// The export's and the extraction's bytes of records as they are read, a run of records at a
// time, for writers that take a session's records from a file or from memory.

// Whether the time of the record (20 bytes as in the recording) lies in the range.
bool RecordInRange(const TimeBounds& range, const unsigned char* record);

// The CSV of the records in the range: the header, then one line per sample or, with filter,
// per summary.
class CsvLines
{
public:
    CsvLines(ChunkedSink& out, const TimeBounds& range, bool filter);

    // The count records from the one of that index on.
    void Take(std::int64_t first, const unsigned char* bytes, std::int64_t count);
    // The last summary.
    void Finish() { m_summaries.Finish(); }

private:
    ChunkedSink& m_out;
    const TimeBounds& m_range;
    bool m_filter;
    SummaryBuilder m_summaries;
};

// The records in the range, as they are.
void TakeRecords(ChunkedSink& out, const TimeBounds& range, const unsigned char* bytes, std::int64_t count);
