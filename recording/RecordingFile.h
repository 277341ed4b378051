#pragma once

#include "recording/FileMgr.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>

// A recording opened for reading: its stream over the file (through a 20480-byte buffer) or
// over bytes in memory, and the CFileMgr attached to it. Moving it keeps the stream where
// CFileMgr::Stream points.
struct OpenedRecording
{
    static constexpr std::size_t BufferSize = 20480;

    OpenedRecording() = default;
    OpenedRecording(OpenedRecording&&) = default;
    // Closes the old stream before its source goes.
    OpenedRecording& operator=(OpenedRecording&& other);

    std::unique_ptr<std::streambuf> source;
    std::unique_ptr<std::istream> stream;
    CFileMgr file;
    // The file read, by device and inode; both 0 for bytes in memory.
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    // Its modification time when it was opened, in nanoseconds.
    std::int64_t modified = 0;
};

// Opens the regular file at path and attaches it; anything else (a folder, a device, a FIFO)
// is refused at once, never waited on. On failure returns false with the user's message in
// error ("Error opening %s", or the size refusal) and leaves out untouched.
bool OpenRecording(const std::string& path, OpenedRecording& out, std::string& error);

// Attaches a recording held in memory, named name in messages; as OpenRecording otherwise.
bool OpenRecordingBytes(std::string bytes, const std::string& name, OpenedRecording& out, std::string& error);

// Whether the opened file was written since it was opened: its size or modification time
// differ. Never for bytes in memory.
bool RecordingChanged(const OpenedRecording& opened);
