/*
 * Streams a file to the page in pieces. Next calls the subclass's Produce, which writes into a
 * ChunkedSink whose output reaches m_ready through the ByteSink lambda, and repeats until some
 * bytes are ready or production ends. Subclasses write CSV lines or raw records a run of at most
 * 8192 at a time, a whole text at once, or nothing for a refusal. The two record kinds hold the
 * vector by reference, so it must outlive the chunks object.
 */
#include "web/core/ByteChunks.h"

#include "recording/SampleRecord.h"
#include "web/core/JsValues.h"

#include <algorithm>

namespace {

// Records given to a writer at a time: a few hundred kilobytes of text.
constexpr std::int64_t RecordsAtATime = 8192;

class CsvOfRecords : public ByteChunks
{
public:
    CsvOfRecords(const std::vector<unsigned char>& records, std::int64_t firstIndex, TimeBounds range, bool filter)
        : m_records(records), m_firstIndex(firstIndex), m_range(std::move(range)), m_filter(filter)
    {
    }

protected:
    bool Produce(ChunkedSink& sink) override
    {
        // Made on the first call, since the sink is only handed over through Produce.
        if (!m_lines)
            m_lines = std::make_unique<CsvLines>(sink, m_range, m_filter);
        const auto count = static_cast<std::int64_t>(m_records.size() / SampleRecord::Size);
        // 20000 records take three calls, of 8192, 8192 and 3616. With no records, the single call
        // takes 0 and then finishes.
        const std::int64_t take = std::min(RecordsAtATime, count - m_next);
        // firstIndex plus m_next is the index of the run's first record, counted the way the
        // caller counts firstIndex.
        m_lines->Take(m_firstIndex + m_next, m_records.data() + m_next * SampleRecord::Size, take);
        m_next += take;
        if (m_next < count)
            return true;
        // Finish runs once, after the last run of records has been taken.
        m_lines->Finish();
        return false;
    }

private:
    const std::vector<unsigned char>& m_records;
    std::int64_t m_firstIndex;
    TimeBounds m_range;
    bool m_filter;
    std::unique_ptr<CsvLines> m_lines;
    std::int64_t m_next = 0;
};

class RecordsAsThey : public ByteChunks
{
public:
    RecordsAsThey(const std::vector<unsigned char>& records, TimeBounds range)
        : m_records(records), m_range(std::move(range))
    {
    }

protected:
    bool Produce(ChunkedSink& sink) override
    {
        const auto count = static_cast<std::int64_t>(m_records.size() / SampleRecord::Size);
        const std::int64_t take = std::min(RecordsAtATime, count - m_next);
        TakeRecords(sink, m_range, m_records.data() + m_next * SampleRecord::Size, take);
        m_next += take;
        return m_next < count;
    }

private:
    const std::vector<unsigned char>& m_records;
    TimeBounds m_range;
    std::int64_t m_next = 0;
};

class WholeText : public ByteChunks
{
public:
    explicit WholeText(std::string text) : m_text(std::move(text)) {}

protected:
    bool Produce(ChunkedSink& sink) override
    {
        sink.Append(m_text);
        return false;
    }

private:
    std::string m_text;
};

class Refused : public ByteChunks
{
public:
    explicit Refused(std::string refusal) : ByteChunks(std::move(refusal)) {}

protected:
    bool Produce(ChunkedSink&) override { return false; }
};

} // namespace

// m_ready and m_sink are declared before m_chunks, so both exist when m_chunks is built on m_sink.
// Every byte the sink passes on is appended to m_ready.
ByteChunks::ByteChunks(std::string refusal)
    : m_refusal(std::move(refusal)), m_sink([this](std::string_view bytes) {
          m_ready.append(bytes);
          return true;
      }),
      m_chunks(m_sink)
{
}

emscripten::val ByteChunks::Next()
{
    m_ready.clear();
    // A Produce call may leave m_ready empty while the ChunkedSink holds bytes back, so calls
    // repeat. After the last one, Flush passes on what it holds. With a refusal nothing is
    // produced, and the result is an empty array.
    while (m_ready.empty() && !m_done && m_refusal.empty()) {
        m_done = !Produce(m_chunks);
        if (m_done)
            m_chunks.Flush();
    }
    return JsValues::Bytes(m_ready);
}

std::unique_ptr<ByteChunks> CsvChunks(const std::vector<unsigned char>& records, std::int64_t firstIndex,
                                      TimeBounds range, bool filter)
{
    return std::make_unique<CsvOfRecords>(records, firstIndex, std::move(range), filter);
}

std::unique_ptr<ByteChunks> RecordChunks(const std::vector<unsigned char>& records, TimeBounds range)
{
    return std::make_unique<RecordsAsThey>(records, std::move(range));
}

std::unique_ptr<ByteChunks> TextChunks(std::string text)
{
    return std::make_unique<WholeText>(std::move(text));
}

std::unique_ptr<ByteChunks> RefusedChunks(std::string refusal)
{
    return std::make_unique<Refused>(std::move(refusal));
}
