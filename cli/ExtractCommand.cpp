#include "cli/SessionArguments.h"
#include "export/StreamedExport.h"

namespace {

int RunExtract(const Command& command, const Arguments& arguments, CliOutput&)
{
    SessionArguments parsed;
    std::string problem;
    if (!ParseSessionArguments(arguments, {.output = true, .range = true}, parsed, problem))
        return ReportUsageError(command, problem);
    if (parsed.output.empty())
        return ReportUsageError(command, "extract needs -o OUT");
    CliRecording recording;
    if (!LoadRecording(parsed.path, recording))
        return ExitStatus::Failure;
    const SessionPtr session = PickSession(recording, parsed.session);
    if (!session)
        return ExitStatus::Failure;
    std::string failure;
    if (!ExtractSession(recording.opened, *session, {parsed.from, parsed.to}, parsed.output, failure))
        return ReportFailure(failure);
    return ExitStatus::Success;
}

} // namespace

const Command ExtractCommand = {
    "extract",
    "extract FILE N -o OUT [--from TIME] [--to TIME]",
    "      Writes the records of session N, byte for byte as they stand in FILE, to the new\n"
    "      recording OUT. OUT may be FILE itself: the records are read before it is replaced.\n"
    "      --from, --to  only the records of the samples from and to these times (see\n"
    "                Options).\n",
    RunExtract,
};
