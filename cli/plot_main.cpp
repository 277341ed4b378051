// kovelo-cli-plot: the drawing half of kovelo-cli plot, which runs it with plot's arguments.

#include "cli/CliOutput.h"
#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "cli/PlotCommand.h"
#include "cli/PlotDrawing.h"
#include "recording/Messages.h"

int main(int argc, char** argv)
{
    PrepareProcess();
    const Command plot = PlotCommandRunning(DrawPlot);
    const Command* const commands[] = {&plot};
    CliOutput out;
    const int status = RunCommandLine(commands, argc, argv, out);
    if (!out.Flush())
        return ReportFailure(Messages::WithPath(Messages::ErrorWriting, "standard output"));
    return status;
}
