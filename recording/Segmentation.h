#pragma once

#include "recording/FileMgr.h"
#include "recording/SampleIo.h"
#include "recording/Session.h"

#include <functional>

enum class SegmentationEnd
{
    Complete,          // every record belongs to a listed session
    LoneFinalSample,   // the final session had one sample, which is left out
    ReadError,         // a record could not be read whole; sessions before it were handed on
    Cancelled          // the progress hook asked to stop; sessions before it were handed on
};

// Records the segmentation reads from the stream at a time; sessions may span blocks.
constexpr std::int64_t SegmentationBlockRecords = 16384;

using SessionSink = std::function<void(const SessionPtr&)>;
// Told the records read so far and the file's record count after each block; false stops.
using SegmentationProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

// Reads every record of the file from the start and hands each finished session to the sink,
// in file order. A break comes where the step from one sample to the next is negative, longer
// than five seconds, or into or out of a sample whose time does not decode. The observer, when
// given, is told every record once, in file order; a session reaches the sink only after all
// its records were told.
SegmentationEnd SegmentSessions(CFileMgr& file, const SessionSink& sink, const SegmentationProgress& progress = {},
                                const RecordObserver& observer = {});
