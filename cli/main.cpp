// kovelo-cli: lists the sessions, samples, statistics and events of recordings, exports,
// extracts and plots sessions.

#include "cli/CliOutput.h"
#include "cli/CommandLine.h"
#include "recording/Messages.h"

#include <csignal>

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
    // A file past the size limit is then a failed write, reported, with no temporary file left.
    std::signal(SIGXFSZ, SIG_IGN);
    CliOutput out;
    const int status = RunCommandLine(Commands, argc, argv, out);
    if (!out.Flush())
        return ReportFailure(Messages::WithPath(Messages::ErrorWriting, "standard output"));
    return status;
}
