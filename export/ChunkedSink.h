#pragma once

#include "files/ByteSink.h"

#include <string>
#include <string_view>

// Gathers the text of many small appends into chunks of about a megabyte for a byte sink.
// Once the sink has failed, nothing more reaches it.
class ChunkedSink
{
public:
    static constexpr std::size_t ChunkSize = 1 << 20;

    explicit ChunkedSink(const ByteSink& sink);

    // The chunk being filled; call Pass after appending to it.
    std::string& Chunk() { return m_chunk; }
    // Hands the chunk on once it is full.
    void Pass()
    {
        if (m_chunk.size() >= ChunkSize)
            Flush();
    }
    // Appends bytes; a piece of a chunk's size or more goes on as it is.
    void Append(std::string_view bytes);
    // Hands on what is gathered; false once the sink has failed.
    bool Flush();
    bool Failed() const { return m_failed; }

private:
    void Send(std::string_view bytes);

    const ByteSink& m_sink;
    std::string m_chunk;
    bool m_failed = false;
};
