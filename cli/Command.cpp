/*
 * Reports messages either to standard error, after the tool's name, or, while a MessageCapture
 * lives on the thread, into that capture; captures nest, each putting back the one it replaced
 * when destroyed.
 */
#include "cli/Command.h"

#include "cli/StandardError.h"

namespace {

thread_local MessageCapture* Capture = nullptr;

} // namespace

int ReportFailure(const std::string& message)
{
    ReportWarning(message);
    return ExitStatus::Failure;
}

void ReportWarning(const std::string& message)
{
    if (Capture) {
        Capture->messages.push_back(message);
        return;
    }
    WriteStandardError(std::string(ToolName) + ": " + message + "\n");
}

MessageCapture::MessageCapture() : m_outer(Capture)
{
    Capture = this;
}

MessageCapture::~MessageCapture()
{
    Capture = m_outer;
}
