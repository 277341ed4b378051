#include "cli/Command.h"
#include "cli/SessionArguments.h"
#include "export/SessionFiles.h"

namespace {

int RunExtract(const SessionArguments& parsed, CliOutput&)
{
    std::vector<SamplePtr> samples;
    if (!ReadSessionOfArguments(parsed, samples))
        return ExitStatus::Failure;
    const WriteOutcome outcome = WriteRecordingFile(parsed.output, samples.begin(), samples.end());
    if (outcome != WriteOutcome::Written)
        return ReportFailure(OutcomeMessage(outcome, parsed.output));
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
