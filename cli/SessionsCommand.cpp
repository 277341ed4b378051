#include "cli/CliOutput.h"
#include "cli/CliSession.h"
#include "cli/Command.h"
#include "recording/SampleText.h"

#include <charconv>

namespace {

void AppendNumber(std::string& out, std::int64_t number)
{
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

void AppendSessionLine(std::string& text, std::int64_t number, const CSession& session)
{
    AppendNumber(text, number);
    text += '\t';
    AppendTimeText(text, session.StartTime);
    text += '\t';
    AppendTimeText(text, session.EndTime);
    text += '\t';
    AppendNumber(text, session.SampleCount);
    text += '\n';
}

// Each session is written as it is found, so a recording of any number of sessions is
// listed in constant memory.
int RunSessions(const Command& command, const Arguments& arguments, CliOutput& out)
{
    if (arguments.size() != 1)
        return ReportUsageError(command, "sessions takes one file");
    OpenedRecording opened;
    if (!OpenCliRecording(arguments[0], opened))
        return ExitStatus::Failure;
    out.Pending() += "#\tStart\tEnd\tSamples\n";
    std::int64_t number = 0;
    const bool read = SegmentCliRecording(opened, [&](const SessionPtr& session) {
        AppendSessionLine(out.Pending(), ++number, *session);
        out.LineDone();
    });
    return read ? ExitStatus::Success : ExitStatus::Failure;
}

} // namespace

const Command SessionsCommand = {
    "sessions",
    "sessions FILE",
    "      Lists the sessions of the recording, one line each: number (from 1), start time,\n"
    "      end time and sample count.\n",
    RunSessions,
};
