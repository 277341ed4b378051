/*
 * Exports or extracts a session straight from its recording. WriteSession prepares the records
 * and, for a limited range, scans them once to confirm that some sample lies in it, all before the
 * target is opened. WriteFileThrough then supplies a sink, wrapped in a ChunkedSink, and the
 * produce step reads the records into it as CSV lines or as raw records. A read failure and a
 * write failure produce different messages.
 */
#include "export/StreamedExport.h"

#include "export/ChunkedSink.h"
#include "export/ExportLines.h"
#include "export/SessionRecords.h"
#include "files/WriteFile.h"
#include "recording/Messages.h"

#include <functional>

namespace {

// Whether the records hold a sample in the range, found without writing anything.
bool FindSampleInRange(SessionRecords& records, const TimeBounds& range, bool& found)
{
    found = false;
    // Each run's loop ends at the first record in range. Later runs are still delivered, but the
    // loop does nothing for them.
    return records.Read([&](std::int64_t, const unsigned char* bytes, std::int64_t count) {
        for (std::int64_t i = 0; i < count && !found; ++i)
            found = RecordInRange(range, bytes + i * SampleRecord::Size);
    });
}

// Checks the range, then writes target with what produce makes of the session's records.
bool WriteSession(OpenedRecording& recording, const CSession& session, const TimeBounds& range,
                  const std::string& target, std::string& failure,
                  const std::function<bool(SessionRecords&, ChunkedSink&)>& produce)
{
    const std::string unreadable = Messages::WithPath(Messages::ErrorReading, recording.file.Path);
    SessionRecords records(recording, session);
    // found starts true, so an unlimited range, which skips the scan, goes on to the writing.
    bool found = true;
    // PrepareFor runs first, so when the target is the recording, the scan already reads from the
    // copy.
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
        // The read result is kept apart from the write outcome, so that a failed read can be
        // reported as a reading error.
        read = produce(records, out);
        // Flush sends the last partial chunk, and returning false for either failure stops the
        // file from being committed.
        return read && out.Flush();
    });
    // When the records were read, the message comes from the write outcome; otherwise it is the
    // reading error.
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
        // Finish writes the last summary, which the builder is still holding when the records run
        // out.
        lines.Finish();
        return read;
    });
}

bool ExtractSession(OpenedRecording& recording, const CSession& session, const TimeBounds& range,
                    const std::string& target, std::string& failure)
{
    return WriteSession(recording, session, range, target, failure, [&](SessionRecords& records, ChunkedSink& out) {
        return records.Read([&](std::int64_t, const unsigned char* bytes, std::int64_t count) {
            // TakeRecords does not check the sink itself, so this check skips whole runs once the
            // sink has failed.
            if (!out.Failed())
                TakeRecords(out, range, bytes, count);
        });
    });
}
