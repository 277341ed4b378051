#pragma once

#include "recording/PositionedSource.h"

#include <cstdint>
#include <memory>
#include <string>

// Which file a path led to, and its state: what tells that two paths name one file, or that
// the file was written since.
struct FileIdentity
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0;   // nanoseconds since the epoch
};

// A regular file opened for reading, read through a buffer of its own.
class ReadableFile : public PositionedSource
{
public:
    // The file's identity and state now; none when the system cannot tell.
    virtual bool Identify(FileIdentity& identity) const = 0;

protected:
    using PositionedSource::PositionedSource;
};

// Opens the regular file at path for reading, with a buffer of bufferSize bytes. Anything else
// (a folder, a device, a FIFO) is refused at once, never waited on: null then, as when the
// file cannot be opened.
std::unique_ptr<ReadableFile> OpenReadableFile(const std::string& path, std::size_t bufferSize);
