#include "cli/PlotProgram.h"

#include "cli/Command.h"

// A build without the drawing program.
int RunPlotProgram(std::vector<std::string>)
{
    return ReportFailure("this build of kovelo-cli does not draw: plot needs the desktop kovelo-cli");
}
