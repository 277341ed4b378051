/*
 * Defines the export command. It loads the session that the file and session arguments name, then
 * streams it as CSV through ExportSession, with the time range, the filter flag and the output
 * path taken from the parsed arguments.
 */
#include "cli/Command.h"
#include "cli/SessionArguments.h"
#include "export/StreamedExport.h"

namespace {

int RunExport(const SessionArguments& parsed, CliOutput&)
{
    // Holds the opened recording, which ExportSession reads again through recording.opened after
    // the session has been loaded from it.
    CliRecording recording;
    const SessionPtr session = LoadSessionOfArguments(parsed, recording);
    if (!session)
        return ExitStatus::Failure;
    std::string failure;
    if (!ExportSession(recording.opened, *session, {parsed.from, parsed.to}, parsed.filter, parsed.output, failure))
        return ReportFailure(failure);
    return ExitStatus::Success;
}

} // namespace

const Command ExportCommand = {
    "export",
    "Writes a session as CSV",
    "Writes session N as CSV, byte for byte as a session window's Export writes it, to OUT\n"
    "or, without -o, to standard output: a header line, then one line of 45 fields per\n"
    "sample (time, flags, OCA..OCT, ODCA..ODCT, temperature, stack, charge rate).\n"
    "With --filter, one line per summary, as a filtered session window lists them.\n"
    "With --from and --to, only the samples from and to these times; --filter then\n"
    "summarises these samples alone.\n",
    Positionals::FileAndSession,
    {.filter = true, .output = true, .range = true},
    RunExport,
};
