#pragma once

#include "cli/AnalysisTables.h"
#include "cli/RecordingsRun.h"

#include <span>
#include <string_view>

// The table of kovelo-cli stats over recordings, which the Python package's fleet statistics
// write as well.

// Every session's row of the job's recording, each written as it is found; false after a
// message when the recording cannot be used or read whole.
bool WriteStatisticsTable(const RecordingJob& job);
