/*
 * Runs the stats and events commands. stats either hands each recording to RunOverRecordings with
 * WriteStatisticsTable, which segments and analyses it in one streaming pass and writes a row per
 * session as it is found, or loads one recording, picks session N and writes a single row. events
 * always takes the single-session path, with event collection on, and writes the events table.
 * Both single-session paths go through AnalyzeSessionOfArguments, which either reads the session
 * again from the file or, under --from and --to, analyses only the samples of the range and puts a
 * session spanning them in place of the picked one.
 */
#include "analysis/AnalysisText.h"
#include "analysis/SessionAnalysis.h"
#include "cli/AnalysisTables.h"
#include "cli/CliOutput.h"
#include "cli/Command.h"
#include "cli/RecordingsRun.h"
#include "cli/SessionArguments.h"
#include "cli/StatisticsTable.h"
#include "cli/TableWriter.h"
#include "recording/Messages.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <istream>

// Each session is analysed and written as the segmentation finds it, from the records it
// reads: one pass over the file, in constant memory.
bool WriteStatisticsTable(const RecordingJob& job)
{
    OpenedRecording opened;
    // OpenCliRecording has already written the message when it fails, so returning false is all
    // that is left.
    if (!OpenCliRecording(job.path, opened, job.nameFile))
        return false;
    // The header, or in JSON the leading fields, must come before any row, so it is written before
    // the segmentation whose callback writes the rows.
    BeginStatistics(job.table, job.path);
    // Numbers the sessions in the order the segmentation reports them; the pre-increment below
    // gives the first session 1, matching the 1-based numbers PickSession accepts.
    std::int64_t number = 0;
    const SegmentationEnd end = AnalyzeEverySession(
        opened.file,
        [&](const SessionPtr& session, const SessionStatistics& statistics) {
            WriteStatistics(job.table, ++number, *session, statistics);
        },
        job.progress);
    // The table is closed even when the segmentation stopped early, so the rows written before a
    // read error still form a complete table; how it ended is only reported afterwards.
    job.table.End();
    // Complete ends and a lone final sample give true, the latter after a warning; a read error or
    // cancellation writes the failure and gives false.
    return ReportSegmentationEnd(end, opened, job.nameFile);
}

namespace {

// Session N of the arguments, or its range of --from and --to, and its analysis; false after
// a message.
bool AnalyzeSessionOfArguments(const SessionArguments& arguments, bool collectEvents, std::int64_t& number,
                               SessionPtr& session, SessionAnalysis& analysis)
{
    CliRecording recording;
    if (!LoadRecording(arguments.path, recording))
        return false;
    // PickSession writes its own message for an N that is not a number or names no session, and
    // returns null.
    session = PickSession(recording, arguments.session);
    if (!session)
        return false;
    // The session's 1-based position, found by pointer: PickSession returned an element of this
    // same vector, so find stops on it. The third session gives 2 + 1 = 3.
    number = std::find(recording.sessions.begin(), recording.sessions.end(), session) - recording.sessions.begin() + 1;
    if (arguments.Ranged()) {
        // The range stands for the session: it starts and ends at its own samples.
        std::vector<SamplePtr> samples;
        if (!ReadPickedSession(recording, *session, arguments, samples))
            return false;
        // The session in its place spans the first and last kept samples, so the start and end
        // that stats writes are those of the range, as its help says.
        session = boost::make_shared<CSession>(samples.front(), samples.back());
        // collectEvents is not passed on this path; the kept samples are analysed from memory
        // instead of the file.
        analysis = AnalyzeSamples(samples.begin(), samples.end());
        return true;
    }
    // collectEvents is true only for events, so stats does not gather the event list.
    std::optional<SessionAnalysis> analyzed = AnalyzeSession(recording.opened.file, *session, collectEvents);
    if (!analyzed) {
        // An empty result means the session could not be read; the message naming the file is
        // written here.
        ReportFailure(Messages::WithPath(Messages::ErrorReading, recording.opened.file.Path));
        return false;
    }
    analysis = std::move(*analyzed);
    return true;
}

int RunStats(const SessionArguments& parsed, CliOutput& out)
{
    // Without N every session of every recording is written, RunOverRecordings calling
    // WriteStatisticsTable for each recording.
    if (parsed.everySession)
        return RunOverRecordings(parsed, StatisticsTableColumns, WriteStatisticsTable, out);
    TableWriter table(out, parsed.format);
    std::int64_t number = 0;
    SessionPtr session;
    SessionAnalysis analysis;
    if (!AnalyzeSessionOfArguments(parsed, false, number, session, analysis))
        return ExitStatus::Failure;
    // The header is written only after the analysis succeeded, so a missing session or unreadable
    // file leaves the table without one.
    BeginStatistics(table, parsed.path);
    WriteStatistics(table, number, *session, analysis.statistics);
    table.End();
    return ExitStatus::Success;
}

int RunEvents(const SessionArguments& parsed, CliOutput& out)
{
    std::int64_t number = 0;
    SessionPtr session;
    SessionAnalysis analysis;
    // true: the event list is the whole output of this command.
    if (!AnalyzeSessionOfArguments(parsed, true, number, session, analysis))
        return ExitStatus::Failure;
    // The writer is made only after a successful analysis, so a failure leaves the output
    // untouched.
    TableWriter table(out, parsed.format);
    WriteEventsTable(table, parsed.path, number, analysis.events);
    return ExitStatus::Success;
}

} // namespace

// stats takes FILE... or FILE N; --quiet is offered because the many-recordings path can show a
// progress line.
const Command StatsCommand = {
    "stats",
    "Statistics of every session of recordings, or of one session",
    "Statistics of every session of each recording, each written as soon as it is found, or\n"
    "of session N of one recording; one row a session:\n"
    "  number, start, end, samples  as sessions lists them\n"
    "  duration_s      seconds recorded: the steps of 0 to 5 s from one sample to the\n"
    "                  next, summed\n"
    "  temperature_min, temperature_mean, temperature_max  in degrees C, and the same for\n"
    "                  stack_ and charge_rate_; a mean lies between its min and max\n"
    "  charging_s, discharging_s, idle_s  the seconds at a charge rate above, below and at\n"
    "                  0; a step counts for the rate of its first sample\n"
    "  flag_i_samples, flag_b_samples  the samples with flag I, with flag B\n"
    "  oc_events, oc_on_s, odc_events, odc_on_s  the cell events of each mask (see events)\n"
    "                  and the seconds they last, summed over cells A to T\n"
    "  gap_s           seconds of steps longer than 5 s (only the step after a session's\n"
    "                  first sample can be one): a gap, counted for nothing else\n"
    "  undated_samples samples whose time does not read: left out of every other figure\n"
    "                  but samples, as if they were not there\n"
    "With more than one recording, or a folder, a File column comes first.\n"
    "JSON: {\"file\": FILE, \"sessions\": [{\"number\", \"start\", \"end\", \"samples\",\n"
    "\"duration_s\", \"temperature\": {\"min\", \"mean\", \"max\"}, \"stack\": {...},\n"
    "\"charge_rate\": {...}, \"charging_s\", \"discharging_s\", \"idle_s\", \"gap_s\",\n"
    "\"undated_samples\", \"flag_i_samples\",\n"
    "\"flag_b_samples\", \"cells\": {\"OC\": {\"A\": {\"events\", \"on_s\"}, ... \"T\": {...}},\n"
    "\"ODC\": {...}}}]}: each cell on its own; {\"files\": [{\"file\", \"sessions\"}, ...]} for\n"
    "many recordings.\n"
    "--from and --to, with N only: the statistics of the samples from and to these times;\n"
    "start and end are the first and last of them.\n"
    "Of two arguments, the second is N when it is all digits or names no file or folder:\n"
    "write ./12 for a recording named 12.\n",
    Positionals::FilesOrFileAndSession,
    {.format = true, .range = true, .quiet = true},
    RunStats,
};

// events takes FILE N only: it always concerns one session, so it has no --quiet and never runs
// over several recordings.
const Command EventsCommand = {
    "events",
    "The cell events of a session",
    "The cell events of session N, one row each, in the order they are set. An event is a\n"
    "run of consecutive samples with a cell's OC or ODC bit set:\n"
    "  mask, cell      OC or ODC; A to T\n"
    "  set, set_index  the time and the record number (from 0 in FILE) of its first sample\n"
    "  clear, clear_index  the same of the sample after its last; empty while the bit is\n"
    "                  still set at the session's end\n"
    "  duration_s      the seconds from set to clear, or to the session's last sample,\n"
    "                  counted as duration_s of stats\n"
    "JSON: {\"file\": FILE, \"session\": N, \"events\": [{\"mask\", \"cell\", \"set\",\n"
    "\"set_index\", \"clear\", \"clear_index\", \"duration_s\"}]}, clear and clear_index null\n"
    "while still set.\n"
    "--from and --to: the events of the samples from and to these times alone: an event\n"
    "still set at the range's end is open.\n",
    Positionals::FileAndSession,
    {.format = true, .range = true},
    RunEvents,
};
