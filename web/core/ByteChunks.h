#pragma once

#include "analysis/SampleRange.h"
#include "export/ChunkedSink.h"
#include "export/ExportLines.h"

#include <emscripten/val.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A file's bytes handed to the page in chunks of about a megabyte, made as they are asked
// for, so that a file of any size takes the worker little memory beyond the session.
class ByteChunks
{
public:
    virtual ~ByteChunks() = default;

    // Why the file cannot be made ("No samples between ..."), or nothing.
    const std::string& Refusal() const { return m_refusal; }
    // The next chunk as a Uint8Array; an empty one at the end.
    emscripten::val Next();

protected:
    explicit ByteChunks(std::string refusal = {});

    // Makes more of the file into the sink; false once everything is made.
    virtual bool Produce(ChunkedSink& sink) = 0;

private:
    std::string m_refusal;
    std::string m_ready;
    ByteSink m_sink;
    ChunkedSink m_chunks;
    bool m_done = false;
};

// The export of records, or their extraction, a run of records at a time.
std::unique_ptr<ByteChunks> CsvChunks(const std::vector<unsigned char>& records, std::int64_t firstIndex,
                                      TimeBounds range, bool filter);
std::unique_ptr<ByteChunks> RecordChunks(const std::vector<unsigned char>& records, TimeBounds range);
// A text made whole beforehand.
std::unique_ptr<ByteChunks> TextChunks(std::string text);
// What is refused, with its message.
std::unique_ptr<ByteChunks> RefusedChunks(std::string refusal);
