/*
 * Parses the command line with CLI11: each command becomes a subcommand whose positionals and
 * options write into its own SessionArguments and GivenTexts, then the selected command's given
 * texts are checked and converted and its run function called. The first argument is screened
 * before parsing, so an unknown command or option gets the tool's own message. Help and version
 * text go to the output with success; parse errors go to standard error with a hint at the
 * matching --help.
 */
#include "cli/CommandLine.h"

#include "analysis/SampleRange.h"
#include "cli/CliOutput.h"
#include "cli/FileSystem.h"
#include "cli/SessionArguments.h"
#include "files/StandardOutput.h"
#include "recording/SampleText.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>

namespace {

const char* const Description =
    "Reads Vantrel Recorder recordings (.kvd): lists their sessions, samples, statistics and\n"
    "cell events, exports a session as CSV, extracts it into a recording of its own and draws\n"
    "it as a PNG chart.\n";

const char* const Footer =
    "Run 'kovelo-cli COMMAND --help' for a command's arguments, options and columns.\n"
    "\n"
    "Tables (sessions, samples, stats, events) go to standard output with a header line,\n"
    "in the --format given:\n"
    "  tsv   the default: fields separated by tabs (a tab or line break in a text becomes\n"
    "        a blank);\n"
    "  csv   the same fields separated by commas, a field quoted when it holds a comma,\n"
    "        quote or line break (paths may);\n"
    "  json  one document, keys as each command lists them; times are strings, numbers are\n"
    "        JSON numbers.\n"
    "Times read as in 2015-Dec-31 23:59:59 (not-a-date-time when a record's date is\n"
    "invalid). Numbers have a point for decimals and no grouping; fractions are written in\n"
    "the fewest digits that read back as the same value.\n"
    "\n"
    "FILE may be - to read the recording from standard input. sessions and stats take any\n"
    "number of recordings, in the order given, and a folder stands for every .kvd name\n"
    "beneath it (in any case: .KVD too) that is not a folder, in sorted path order, entering\n"
    "no link to a folder; a broken link there is named as a recording that will not open.\n"
    "With more than one recording, or a folder, the tables get a leading File column, the\n"
    "path as given or found (JSON: {\"files\": [{\"file\": PATH, \"sessions\": [...]}, ...]}).\n"
    "They are read on every core and written in that order. A recording or folder that\n"
    "cannot be used is named on standard error, the others are still read and the status\n"
    "is 2; it has no rows (no entry in JSON), or those read before a read error. When\n"
    "standard error is a terminal and a call takes longer than a second, a progress line\n"
    "there tells the recordings and bytes read so far and the rate; --quiet leaves it out.\n"
    "\n"
    "An OUT of - is standard output; an empty OUT is an error. Files are written through a\n"
    "temporary file that replaces them once complete; links are followed, and devices and\n"
    "FIFOs are written into as they are. -- ends the options: what follows is a FILE or N\n"
    "even when it starts with -.\n"
    "\n"
    "Messages go to standard error, each starting with 'kovelo-cli: '. The exit status is 0\n"
    "on success and 2 when the arguments are wrong or a recording or file cannot be opened,\n"
    "read, used or written.\n";

// What the options hold as given, checked once the line is parsed.
struct GivenTexts
{
    // Filled only for FILE... or FILE N, which is split into files and N after parsing.
    std::vector<std::string> positionals;
    // tsv unless --format is given; the option's check allows only tsv, csv and json.
    std::string format = "tsv";
    // Empty when --from is not given, which TakeTime reads as no bound; the same holds for to.
    std::string from;
    std::string to;
};

void DefinePositionals(CLI::App& sub, const Command& command, SessionArguments& arguments, GivenTexts& given)
{
    switch (command.positionals) {
    case Positionals::FileAndSession:
        // Both FILE and N are required here, so N is never empty for these commands.
        sub.add_option("FILE", arguments.path, "the recording; - reads it from standard input")->required();
        sub.add_option("N", arguments.session, "the session's number, from 1, as sessions lists them")
            ->required();
        break;
    case Positionals::Files:
        sub.add_option("FILE", arguments.files,
                       "recordings, and folders standing for every .kvd file beneath them; - reads a\n"
                       "recording from standard input")
            ->required();
        break;
    case Positionals::FilesOrFileAndSession:
        // Both shapes land in one list; TakePositionals decides afterwards whether the last one is
        // N.
        sub.add_option("FILE", given.positionals,
                       "recordings and folders, as for sessions; or one recording and N, the number of\n"
                       "one of its sessions (from 1)")
            ->required();
        break;
    }
}

void DefineOptions(CLI::App& sub, const CommandOptions& options, SessionArguments& arguments, GivenTexts& given)
{
    if (options.filter)
        sub.add_flag("--filter", arguments.filter,
                     "one summary per run of samples with unchanged cell masks, as a filtered session\n"
                     "window lists them");
    if (options.output) {
        CLI::Option* output =
            sub.add_option("-o", arguments.output, "the file to write; - is standard output")->type_name("OUT");
        // -o is optional unless the command needs it; when optional it defaults to standard
        // output's name, so the command always has somewhere to write.
        if (options.outputRequired)
            output->required();
        else
            arguments.output = StandardOutputName;
    }
    if (options.format)
        sub.add_option("--format", given.format, "tsv (the default), csv or json")
            ->type_name("FORMAT")
            ->check(CLI::IsMember({"tsv", "csv", "json"}));
    if (options.range) {
        sub.add_option("--from", given.from,
                       "with N: keep only the samples from this time on (2015-Feb-09 20:49:25,\n"
                       "2015-02-09T20:49:25 or 2015-02-09 20:49:25)")
            ->type_name("TIME");
        sub.add_option("--to", given.to, "with N: keep only the samples up to this time, included")->type_name("TIME");
    }
    if (options.size)
        sub.add_option("--size", arguments.size, "the image's WIDTHxHEIGHT in pixels, each from 300 to 10000")
            ->type_name("WxH");
    if (options.quiet)
        sub.add_flag("--quiet", arguments.quiet, "no progress line on a terminal");
}

bool AllDigits(const std::string& text)
{
    // Empty text is not all digits.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Of FILE and one more argument, the second is N when it is all digits or names nothing.
bool IsSessionNumber(const std::string& text)
{
    // All digits is always N; otherwise N is anything but - that names no existing path. "12" is
    // N, "abc" is N only when nothing named abc exists, and "./12" is a file only when it exists.
    return AllDigits(text) || (text != "-" && !PathExists(text));
}

// The files, and N where the command takes one, from what was given; false with the problem.
bool TakePositionals(const Command& command, GivenTexts& given, SessionArguments& arguments, std::string& problem)
{
    switch (command.positionals) {
    case Positionals::FileAndSession:
        // One FILE, kept as the files list as well; everySession stays false.
        arguments.files = {arguments.path};
        return true;
    case Positionals::Files:
        // CLI11 requires at least one FILE, so front() has an element.
        arguments.path = arguments.files.front();
        arguments.everySession = true;
        return true;
    case Positionals::FilesOrFileAndSession:
        break;
    }
    std::vector<std::string>& positionals = given.positionals;
    // Only exactly two arguments can be FILE N; three or more are always files.
    if (positionals.size() == 2 && IsSessionNumber(positionals[1])) {
        arguments.session = positionals[1];
        positionals.pop_back();
    }
    arguments.files = positionals;
    arguments.path = positionals.front();
    // No N means every session of every recording.
    arguments.everySession = arguments.session.empty();
    // A range needs a single session, so it is refused without N.
    if (arguments.everySession && (!given.from.empty() || !given.to.empty())) {
        problem = "--from and --to need a session number";
        return false;
    }
    return true;
}

bool TakeTime(const std::string& text, std::optional<boost::posix_time::ptime>& time, std::string& problem)
{
    // A bound not given stays unset and is no error.
    if (text.empty())
        return true;
    time = ParseRangeTime(text);
    if (!time)
        problem = NotATimeText(text);
    return time.has_value();
}

// Checks what CLI11 cannot: N against the files, the times of the range.
bool TakeGiven(const Command& command, GivenTexts& given, SessionArguments& arguments, std::string& problem)
{
    if (!TakePositionals(command, given, arguments, problem))
        return false;
    // The name was already limited by the option's check, so no failure is looked for here.
    ParseTableFormat(given.format, arguments.format);
    if (!TakeTime(given.from, arguments.from, problem) || !TakeTime(given.to, arguments.to, problem))
        return false;
    // Equal times pass: the range then keeps only the samples at that time.
    if (arguments.from && arguments.to && *arguments.from > *arguments.to) {
        problem = "--from " + TimeText(*arguments.from) + " is after --to " + TimeText(*arguments.to);
        return false;
    }
    return true;
}

std::string HelpHint(const CLI::App& app)
{
    // After parsing, get_subcommands lists the subcommands the line selected; the hint names the
    // first, else the tool's general help.
    for (const CLI::App* sub : app.get_subcommands())
        return " (see 'kovelo-cli " + sub->get_name() + " --help')";
    return " (see 'kovelo-cli --help')";
}

bool IsCommand(std::span<const Command* const> commands, const std::string& name)
{
    return std::any_of(commands.begin(), commands.end(), [&](const Command* c) { return name == c->name; });
}

} // namespace

int RunCommandLine(std::span<const Command* const> commands, int argc, char** argv, CliOutput& out)
{
    CLI::App app(Description, ToolName);
    app.footer(Footer);
    app.set_version_flag("--version", std::string(ToolName) + " " + KOVELO_VERSION);
    app.require_subcommand(1);
    // Options start with - everywhere: on Windows too, a path may start with /.
    app.allow_windows_style_options(false);
    app.get_formatter()->column_width(24);
    app.get_formatter()->label("TEXT", "");
    // One set of arguments for each command, bound by reference to its options, so these vectors
    // must not grow once the options are defined.
    std::vector<SessionArguments> arguments(commands.size());
    std::vector<GivenTexts> given(commands.size());
    for (std::size_t i = 0; i < commands.size(); ++i) {
        CLI::App* sub = app.add_subcommand(commands[i]->name, commands[i]->summary);
        sub->footer(commands[i]->help);
        DefinePositionals(*sub, *commands[i], arguments[i], given[i]);
        DefineOptions(*sub, commands[i]->options, arguments[i], given[i]);
    }
    // Checked after the subcommands are defined but before parsing.
    if (argc < 2)
        return ReportFailure("a command is needed (see 'kovelo-cli --help')");
    const std::string first = argv[1];
    // A first word that is no command, or an option other than help and version, fails here with
    // the tool's own message instead of CLI11's.
    if (first[0] != '-' && !IsCommand(commands, first))
        return ReportFailure("unknown command " + first + " (see 'kovelo-cli --help')");
    if (first[0] == '-' && first != "-h" && first != "--help" && first != "--version")
        return ReportFailure("unknown option " + first + " (see 'kovelo-cli --help')");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // CLI11 signals help and version by exception; their text goes to the output and counts as
        // success.
        out.Pending() += app.help();
        return ExitStatus::Success;
    } catch (const CLI::CallForVersion& version) {
        out.Pending() += version.what();
        out.Pending() += '\n';
        return ExitStatus::Success;
    } catch (const CLI::ParseError& error) {
        // The parse error's text gets the --help hint of the subcommand given, if any.
        return ReportFailure(error.what() + HelpHint(app));
    }
    for (std::size_t i = 0; i < commands.size(); ++i) {
        // require_subcommand(1) leaves one subcommand selected, so the first match is the one run.
        if (!app.got_subcommand(commands[i]->name))
            continue;
        std::string problem;
        // Problems found after parsing get the same failure status as parse errors.
        if (!TakeGiven(*commands[i], given[i], arguments[i], problem))
            return ReportFailure(problem);
        return commands[i]->run(arguments[i], out);
    }
    // Reached only when no listed command was selected.
    return ExitStatus::Failure;
}
