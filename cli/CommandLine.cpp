#include "cli/CommandLine.h"

#include "cli/CliOutput.h"

#include <cstdio>
#include <string>

namespace {

const char* const Usage = "usage: kovelo-cli COMMAND ARGUMENTS...\n"
                          "Try 'kovelo-cli --help'.\n";

void PrintHelp(std::span<const Command* const> commands, CliOutput& out)
{
    std::string& text = out.Pending();
    text += "Usage: kovelo-cli COMMAND ARGUMENTS...\n"
            "       kovelo-cli --help\n"
            "\n"
            "Reads a Vantrel Recorder recording (.kvd). sessions, samples, stats and events write\n"
            "tab-separated text with a header line to standard output; export writes CSV;\n"
            "extract writes a recording; plot draws a chart as PNG. Times are shown as in\n"
            "2015-Dec-31 23:59:59 (not-a-date-time when a record's date is invalid).\n"
            "\n"
            "Commands:\n";
    for (const Command* command : commands) {
        text += "  ";
        text += command->synopsis;
        text += '\n';
        text += command->help;
    }
    text += "\n"
            "Options:\n"
            "  -h, --help  Shows this help.\n"
            "  --format    For stats and events: tsv (the default), csv (the same columns\n"
            "              separated by commas, a field quoted when it holds a comma, quote or\n"
            "              line break) or json (one document, keys as listed; times are strings).\n"
            "              Numbers have a point for decimals and no grouping; fractions are\n"
            "              written in the fewest digits that read back as the same value.\n"
            "  --from TIME, --to TIME\n"
            "              For samples, export, extract, plot, stats and events of a session N:\n"
            "              keep only its samples whose time lies from FROM to TO, both included,\n"
            "              in file order. Either may be left out: the session's start or end.\n"
            "              TIME is written 2015-Feb-09 20:49:25, 2015-02-09T20:49:25 or\n"
            "              2015-02-09 20:49:25. A range that keeps no sample is an error.\n"
            "\n"
            "FILE may be - to read the recording from standard input. An OUT of - is standard\n"
            "output. Files are written through a temporary file that replaces them once\n"
            "complete; links are followed, and devices and FIFOs are written into as they are.\n"
            "\n"
            "Messages about the file go to standard error. The exit status is 0 on success and\n"
            "2 when the arguments are wrong or the file cannot be opened, read or used.\n";
}

const Command* FindCommand(std::span<const Command* const> commands, const std::string& name)
{
    for (const Command* command : commands)
        if (name == command->name)
            return command;
    return nullptr;
}

} // namespace

int RunCommandLine(std::span<const Command* const> commands, int argc, char** argv, CliOutput& out)
{
    if (argc < 2) {
        std::fputs(Usage, stderr);
        return ExitStatus::Failure;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h") {
        PrintHelp(commands, out);
        return ExitStatus::Success;
    }
    const Command* command = FindCommand(commands, name);
    if (!command) {
        std::fprintf(stderr, "kovelo-cli: unknown command %s\n%s", name.c_str(), Usage);
        return ExitStatus::Failure;
    }
    return command->run(*command, Arguments(argv + 2, argv + argc), out);
}

