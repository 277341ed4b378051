#pragma once

#include <string>

enum class WriteOutcome
{
    Written,
    OpenFailed,    // the target cannot be written or created
    WriteFailed,   // a write, the sync or the rename failed
};

// The message for a failed outcome ("Error opening %s" or "Error writing %s"), which names "-"
// standard output; empty when written.
std::string OutcomeMessage(WriteOutcome outcome, const std::string& path);
