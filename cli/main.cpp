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
    std::vector<std::string> arguments = ProcessArguments(argc, argv);
    std::vector<char*> pointers;
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    CliOutput out;
    const int status = RunCommandLine(Commands, static_cast<int>(pointers.size()), pointers.data(), out);
    if (!out.Flush())
        return ReportFailure(Messages::WithPath(Messages::ErrorWriting, "standard output"));
    return status;
}
