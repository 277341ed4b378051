#include "cli/SessionArguments.h"
#include "export/StreamedExport.h"
#include "files/StandardOutput.h"

namespace {

int RunExport(const Command& command, const Arguments& arguments, CliOutput&)
{
    SessionArguments parsed;
    std::string problem;
    if (!ParseSessionArguments(arguments, {.filter = true, .output = true, .range = true}, parsed, problem))
        return ReportUsageError(command, problem);
    CliRecording recording;
    if (!LoadRecording(parsed.path, recording))
        return ExitStatus::Failure;
    const SessionPtr session = PickSession(recording, parsed.session);
    if (!session)
        return ExitStatus::Failure;
    const std::string target = parsed.output.empty() ? std::string(StandardOutputName) : parsed.output;
    std::string failure;
    if (!ExportSession(recording.opened, *session, {parsed.from, parsed.to}, parsed.filter, target, failure))
        return ReportFailure(failure);
    return ExitStatus::Success;
}

} // namespace

const Command ExportCommand = {
    "export",
    "export FILE N [--filter] [-o OUT] [--from TIME] [--to TIME]",
    "      Writes session N as CSV, byte for byte as a session window's Export writes it, to\n"
    "      OUT or, without -o, to standard output: a header line, then one line of 45 fields\n"
    "      per sample (time, flags, OCA..OCT, ODCA..ODCT, temperature, stack, charge rate).\n"
    "      --filter  one line per summary, as a filtered session window lists them.\n"
    "      --from, --to  only the samples from and to these times (see Options); --filter\n"
    "                then summarises these samples alone.\n",
    RunExport,
};
