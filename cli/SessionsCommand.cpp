/*
 * Defines the sessions command, which hands ListSessions to RunOverRecordings so each recording
 * gets its own table part. ListSessions opens the recording and writes the table's opening. It
 * then writes one row per session from SegmentCliRecording's callback, numbering the sessions from
 * 1 in the order they arrive.
 */
#include "cli/CliSession.h"
#include "cli/Command.h"
#include "cli/RecordingsRun.h"
#include "cli/SessionArguments.h"

namespace {

// Shared by the header of many recordings and by each single table, so both have the same columns.
const std::string_view SessionColumns[] = {"#", "Start", "End", "Samples"};

// Each session is written as it is found, so a recording of any number of sessions is
// listed in constant memory.
bool ListSessions(const RecordingJob& job)
{
    OpenedRecording opened;
    // Returns before Begin, so an unusable recording writes nothing into its part.
    if (!OpenCliRecording(job.path, opened, job.nameFile))
        return false;
    TableWriter& table = job.table;
    table.Begin(SessionColumns);
    table.Field("file", job.path);
    table.Rows("sessions");
    std::int64_t number = 0;
    const bool read = SegmentCliRecording(
        opened,
        [&](const SessionPtr& session) {
            table.BeginRow();
            table.Field("number", ++number);
            table.Field("start", session->StartTime);
            table.Field("end", session->EndTime);
            table.Field("samples", std::int64_t{session->SampleCount});
            table.EndRow();
        },
        job.progress, job.nameFile);
    // End runs even when segmentation stopped early, so the JSON part is still closed; only the
    // returned value marks the recording as not read whole.
    table.End();
    return read;
}

int RunSessions(const SessionArguments& arguments, CliOutput& out)
{
    return RunOverRecordings(arguments, SessionColumns, ListSessions, out);
}

} // namespace

const Command SessionsCommand = {
    "sessions",
    "Lists the sessions of recordings",
    "Lists the sessions of each recording, one row each:\n"
    "  #, Start, End, Samples  the session's number (from 1), start time, end time and\n"
    "                          sample count\n"
    "With more than one recording, or a folder, a File column comes first.\n"
    "JSON: {\"file\": FILE, \"sessions\": [{\"number\", \"start\", \"end\", \"samples\"}]}, or\n"
    "{\"files\": [{\"file\", \"sessions\"}, ...]} for many recordings.\n",
    Positionals::Files,
    {.format = true, .quiet = true},
    RunSessions,
};
