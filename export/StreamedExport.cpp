#include "export/StreamedExport.h"

#include "export/ChunkedSink.h"
#include "export/CsvFormat.h"
#include "export/SessionRecords.h"
#include "files/WriteFile.h"
#include "recording/Messages.h"
#include "recording/SampleDecode.h"
#include "recording/SummaryBuilder.h"

#include <functional>

namespace {

CSample SampleAt(std::int64_t index, const unsigned char* record)
{
    return CSample(static_cast<std::int32_t>(index), RecordFromBytes(record));
}

bool InRange(const TimeBounds& range, const unsigned char* record)
{
    return range.Holds(SampleDecode::Time(WordFromBytes(record)));
}

// Whether the records hold a sample in the range, found without writing anything.
bool FindSampleInRange(SessionRecords& records, const TimeBounds& range, bool& found)
{
    found = false;
    return records.Read([&](std::int64_t, const unsigned char* bytes, std::int64_t count) {
        for (std::int64_t i = 0; i < count && !found; ++i)
            found = InRange(range, bytes + i * SampleRecord::Size);
    });
}

// The CSV lines of the records in the range, one per sample or per summary.
class CsvLines
{
public:
    CsvLines(ChunkedSink& out, const TimeBounds& range, bool filter)
        : m_out(out), m_range(range), m_filter(filter), m_summaries([this](const SummaryPtr& summary) {
              AppendCsvLine(m_out.Chunk(), *summary);
              m_out.Pass();
          })
    {
        m_out.Append(CsvHeader());
    }

    void Take(std::int64_t first, const unsigned char* bytes, std::int64_t count)
    {
        for (std::int64_t i = 0; i < count && !m_out.Failed(); ++i) {
            const unsigned char* record = bytes + i * SampleRecord::Size;
            if (m_range.Limited() && !InRange(m_range, record))
                continue;
            const CSample sample = SampleAt(first + i, record);
            if (m_filter) {
                m_summaries.Include(sample);
            } else {
                AppendCsvLine(m_out.Chunk(), sample);
                m_out.Pass();
            }
        }
    }

    void Finish() { m_summaries.Finish(); }

private:
    ChunkedSink& m_out;
    const TimeBounds& m_range;
    bool m_filter;
    SummaryBuilder m_summaries;
};

// The records in the range, as they are.
void TakeRecords(ChunkedSink& out, const TimeBounds& range, const unsigned char* bytes, std::int64_t count)
{
    const char* text = reinterpret_cast<const char*>(bytes);
    if (!range.Limited()) {
        out.Append({text, static_cast<std::size_t>(count) * SampleRecord::Size});
        return;
    }
    for (std::int64_t i = 0; i < count; ++i, text += SampleRecord::Size)
        if (InRange(range, bytes + i * SampleRecord::Size))
            out.Append({text, SampleRecord::Size});
}

// Checks the range, then writes target with what produce makes of the session's records.
bool WriteSession(OpenedRecording& recording, const CSession& session, const TimeBounds& range,
                  const std::string& target, std::string& failure,
                  const std::function<bool(SessionRecords&, ChunkedSink&)>& produce)
{
    const std::string unreadable = Messages::WithPath(Messages::ErrorReading, recording.file.Path);
    SessionRecords records(recording, session);
    bool found = true;
    if (!records.PrepareFor(target) || (range.Limited() && !FindSampleInRange(records, range, found))) {
        failure = unreadable;
        return false;
    }
    if (!found) {
        failure = NoSamplesText(range, session);
        return false;
    }
    bool read = true;
    const WriteOutcome outcome = WriteFileThrough(target, [&](const ByteSink& sink) {
        ChunkedSink out(sink);
        read = produce(records, out);
        return read && out.Flush();
    });
    failure = read ? OutcomeMessage(outcome, target) : unreadable;
    return outcome == WriteOutcome::Written;
}

} // namespace

bool ExportSession(OpenedRecording& recording, const CSession& session, const TimeBounds& range, bool filter,
                   const std::string& target, std::string& failure)
{
    return WriteSession(recording, session, range, target, failure, [&](SessionRecords& records, ChunkedSink& out) {
        CsvLines lines(out, range, filter);
        const bool read = records.Read([&lines](std::int64_t first, const unsigned char* bytes, std::int64_t count) {
            lines.Take(first, bytes, count);
        });
        lines.Finish();
        return read;
    });
}

bool ExtractSession(OpenedRecording& recording, const CSession& session, const TimeBounds& range,
                    const std::string& target, std::string& failure)
{
    return WriteSession(recording, session, range, target, failure, [&](SessionRecords& records, ChunkedSink& out) {
        return records.Read([&](std::int64_t, const unsigned char* bytes, std::int64_t count) {
            if (!out.Failed())
                TakeRecords(out, range, bytes, count);
        });
    });
}
