// kovelo-cli: lists the sessions, samples, statistics and events of recordings, exports,
// extracts and plots sessions.

#include "cli/CliOutput.h"
#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "recording/Messages.h"

namespace {

// Every command of the tool, in the order --help lists them.
const Command* const Commands[] = {
    &SessionsCommand,
    &SamplesCommand,
    &StatsCommand,
    &EventsCommand,
    &ExportCommand,
    &ExtractCommand,
    &PlotCommand,
};

} // namespace

int main(int argc, char** argv)
{
    PrepareProcess();
    CliOutput out;
    const int status = RunCommandLine(Commands, argc, argv, out);
    if (!out.Flush())
        return ReportFailure(Messages::WithPath(Messages::ErrorWriting, "standard output"));
    return status;
}
