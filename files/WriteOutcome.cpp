/*
 * Turns a failed WriteOutcome into the message for it, naming the path, or standard output for the
 * dash.
 */
#include "files/WriteOutcome.h"

#include "files/StandardOutput.h"
#include "recording/Messages.h"

std::string OutcomeMessage(WriteOutcome outcome, const std::string& path)
{
    const std::string named = path == StandardOutputName ? StandardOutputText : path;
    switch (outcome) {
    case WriteOutcome::OpenFailed: return Messages::WithPath(Messages::ErrorOpening, named);
    case WriteOutcome::WriteFailed: return Messages::WithPath(Messages::ErrorWriting, named);
    case WriteOutcome::Written: break;
    }
    // Reached for Written, and for any value outside the enum, which both give an empty message.
    return {};
}
