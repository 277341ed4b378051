#include "export/ChunkedSink.h"

namespace {

// Room for the longest line appended after the chunk was nearly full.
constexpr std::size_t LineRoom = 4096;

} // namespace

ChunkedSink::ChunkedSink(const ByteSink& sink) : m_sink(sink)
{
    m_chunk.reserve(ChunkSize + LineRoom);
}

void ChunkedSink::Append(std::string_view bytes)
{
    if (bytes.size() < ChunkSize) {
        m_chunk.append(bytes);
        Pass();
        return;
    }
    Flush();
    Send(bytes);
}

bool ChunkedSink::Flush()
{
    Send(m_chunk);
    m_chunk.clear();
    return !m_failed;
}

void ChunkedSink::Send(std::string_view bytes)
{
    if (!m_failed && !bytes.empty())
        m_failed = !m_sink(bytes);
}
