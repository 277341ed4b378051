#pragma once

#include "recording/FileMgr.h"
#include "recording/ReadableFile.h"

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
    // The file read, as it was when opened; all 0 for bytes in memory.
    FileIdentity identity;
};

// Opens the regular file at path and attaches it; anything else (a folder, a device, a FIFO)
// is refused at once, never waited on. On failure returns false with the user's message in
// error ("Error opening %s", or the size refusal) and leaves out untouched.
bool OpenRecording(const std::string& path, OpenedRecording& out, std::string& error);

// Attaches a recording held in memory, named name in messages; as OpenRecording otherwise.
bool OpenRecordingBytes(std::string bytes, const std::string& name, OpenedRecording& out, std::string& error);

// Attaches a recording read through source, which can seek, named name in messages; as
// OpenRecording otherwise.
bool OpenRecordingSource(std::unique_ptr<std::streambuf> source, const std::string& name, OpenedRecording& out,
                         std::string& error);

// Whether the opened file was written since it was opened: its size or modification time
// differ. Never for bytes in memory.
bool RecordingChanged(const OpenedRecording& opened);
