#include "files/WriteOutcome.h"

#include "recording/Messages.h"

std::string OutcomeMessage(WriteOutcome outcome, const std::string& path)
{
    switch (outcome) {
    case WriteOutcome::OpenFailed: return Messages::WithPath(Messages::ErrorOpening, path);
    case WriteOutcome::WriteFailed: return Messages::WithPath(Messages::ErrorWriting, path);
    case WriteOutcome::Written: break;
    }
    return {};
}
