#pragma once

#include "analysis/SampleRange.h"
#include "recording/RecordingFile.h"
#include "recording/Session.h"

#include <string>

// Export and extraction straight from a recording: the session's records are read a block at a
// time and written as they are read, so that memory stays the same whatever the session's
// length. The bytes are those of WriteCsvFile and WriteRecordingFile for the same samples.
// Target "-" is standard output. Each gives false with the user's message in failure: no
// sample in a limited range (before target is opened), the recording cannot be read, or the
// target cannot be written.

// The CSV of the session's samples in the range, or with filter of their summaries.
bool ExportSession(OpenedRecording& recording, const CSession& session, const TimeBounds& range, bool filter,
                   const std::string& target, std::string& failure);

// The records of the session's samples in the range, as they stand in the recording.
bool ExtractSession(OpenedRecording& recording, const CSession& session, const TimeBounds& range,
                    const std::string& target, std::string& failure);
