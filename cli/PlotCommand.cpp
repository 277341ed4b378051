/*
 * Defines the plot command, which draws nothing itself. It rebuilds its parsed arguments as a
 * command line and replaces the process with the separate drawing program. PlotCommandRunning lets
 * that program reuse the same definition, help and options with its own run function.
 */
#include "cli/PlotCommand.h"

#include "cli/PlotProgram.h"
#include "cli/SessionArguments.h"
#include "recording/SampleText.h"

#include <vector>

// Drawing needs Qt's GUI libraries, which the other commands do without: plot hands its
// arguments on to a program of its own.

namespace {

constexpr const char* PlotProgramName = "kovelo-cli-plot";

std::vector<std::string> PlotArguments(const SessionArguments& arguments)
{
    // The program name comes first as argv[0], then the command name, so the drawing program
    // parses the line as kovelo-cli does.
    std::vector<std::string> line = {PlotProgramName, "plot", "-o", arguments.output};
    if (arguments.filter)
        line.push_back("--filter");
    if (!arguments.size.empty())
        line.insert(line.end(), {"--size", arguments.size});
    if (arguments.from)
        line.insert(line.end(), {"--from", TimeText(*arguments.from)});
    if (arguments.to)
        line.insert(line.end(), {"--to", TimeText(*arguments.to)});
    // The -- ends the options, so a path or session that begins with a dash stays a positional.
    line.insert(line.end(), {"--", arguments.path, arguments.session});
    return line;
}

int RunPlot(const SessionArguments& arguments, CliOutput&)
{
    return RunPlotProgram(PlotArguments(arguments));
}

} // namespace

Command PlotCommandRunning(int (*run)(const SessionArguments& arguments, CliOutput& out))
{
    // This is a copy of the constant, so PlotCommand itself keeps RunPlot.
    Command command = PlotCommand;
    command.run = run;
    return command;
}

const Command PlotCommand = {
    "plot",
    "Draws a session's chart as PNG",
    "Draws session N as a session window's chart shows it, whole, into the PNG file OUT:\n"
    "temperature, stack and charge rate over time, and the OC and ODC cell maps.\n"
    "With --filter, the summaries, each held from its time to the next one's.\n"
    "--size is the image's width and height in pixels (default 1200x800).\n"
    "With --from and --to, only the samples from and to these times, drawn whole; --filter\n"
    "then summarises these samples alone.\n",
    Positionals::FileAndSession,
    {.filter = true, .output = true, .outputRequired = true, .range = true, .size = true},
    RunPlot,
};
