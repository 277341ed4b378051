/*
 * Defines the extract command. It loads the named session and copies its records, limited to the
 * optional time range, into a new recording at the required output path.
 */
#include "cli/Command.h"
#include "cli/SessionArguments.h"
#include "export/StreamedExport.h"

namespace {

int RunExtract(const SessionArguments& parsed, CliOutput&)
{
    CliRecording recording;
    const SessionPtr session = LoadSessionOfArguments(parsed, recording);
    if (!session)
        return ExitStatus::Failure;
    std::string failure;
    // The opened recording goes along with the session because the records are copied byte for
    // byte as they stand in it, not rebuilt from the loaded samples.
    if (!ExtractSession(recording.opened, *session, {parsed.from, parsed.to}, parsed.output, failure))
        return ReportFailure(failure);
    return ExitStatus::Success;
}

} // namespace

const Command ExtractCommand = {
    "extract",
    "Writes a session into a recording of its own",
    "Writes the records of session N, byte for byte as they stand in FILE, to the new\n"
    "recording OUT. OUT may be FILE itself: the records are read before it is replaced.\n"
    "With --from and --to, only the records of the samples from and to these times.\n",
    Positionals::FileAndSession,
    {.output = true, .outputRequired = true, .range = true},
    RunExtract,
};
