#pragma once

#include "recording/FileMgr.h"
#include "recording/Session.h"

#include <cstdint>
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

// Consecutive records as the segmentation reads them: the first one's index in the recording,
// their bytes (20 each), each one's seconds since 2000 as SampleDecode::SecondsDecoder gives
// them (negative when its time does not decode), and how many.
struct RecordRun
{
    std::int64_t first = 0;
    const unsigned char* bytes = nullptr;
    const std::int64_t* seconds = nullptr;
    std::int64_t count = 0;
};
using RecordRunObserver = std::function<void(const RecordRun&)>;
// Told the records read so far and the file's record count after each block; false stops.
using SegmentationProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

// Reads every record of the file from the start and hands each finished session to the sink,
// in file order. A break comes where the step from one sample to the next is negative, longer
// than five seconds, or into or out of a sample whose time does not decode. The observer, when
// given, is told every record once, in file order; a session reaches the sink only after all
// its records were told.
SegmentationEnd SegmentSessions(CFileMgr& file, const SessionSink& sink, const SegmentationProgress& progress = {},
                                const RecordRunObserver& observer = {});
