#include "cli/Command.h"

#include "cli/StandardError.h"

int ReportFailure(const std::string& message)
{
    ReportWarning(message);
    return ExitStatus::Failure;
}

void ReportWarning(const std::string& message)
{
    WriteStandardError(std::string(ToolName) + ": " + message + "\n");
}
