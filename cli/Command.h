#pragma once

#include <string>
#include <vector>

class CliOutput;
struct SessionArguments;

namespace ExitStatus {
inline constexpr int Success = 0;
inline constexpr int Failure = 2;   // unusable file or arguments
} // namespace ExitStatus

// What follows a command's name besides its options.
enum class Positionals
{
    FileAndSession,          // FILE N
    Files,                   // FILE...
    FilesOrFileAndSession,   // FILE... or FILE N
};

// The options a command takes, besides -h and --help.
struct CommandOptions
{
    bool filter = false;
    bool output = false;
    bool outputRequired = false;
    bool format = false;
    bool range = false;   // --from and --to
    bool size = false;
    bool quiet = false;
};

// One command of the tool: its name, what the list of commands says of it, what its --help
// says after its options, what it takes, and what it does with the checked arguments.
struct Command
{
    const char* name;
    const char* summary;
    const char* help;   // indented lines, each ending in a newline
    Positionals positionals;
    CommandOptions options;
    int (*run)(const SessionArguments& arguments, CliOutput& out);
};

extern const Command SessionsCommand;
extern const Command SamplesCommand;
extern const Command StatsCommand;
extern const Command EventsCommand;
extern const Command ExportCommand;
extern const Command ExtractCommand;
extern const Command PlotCommand;

// The name every message of the tool starts with.
inline constexpr const char* ToolName = "kovelo-cli";

// Writes "kovelo-cli: MESSAGE" to standard error and gives the failure status.
int ReportFailure(const std::string& message);
// The same for a warning, which does not fail the command.
void ReportWarning(const std::string& message);

// While one lives, the messages its thread reports are kept in it instead of written: the
// Python package's fleet statistics hand them to their client.
class MessageCapture
{
public:
    MessageCapture();
    ~MessageCapture();
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    std::vector<std::string> messages;   // without the tool's name

private:
    MessageCapture* m_outer;
};
