#include "recording/Segmentation.h"

#include "recording/SampleDecode.h"
#include "recording/SampleIo.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstring>
#include <istream>
#include <vector>

// The file is read in blocks of raw bytes and only word 0 of each record is decoded; sample
// objects are made only for the first and last record of each session.

namespace {

constexpr std::int64_t LongestStepSeconds = 5;

SamplePtr SampleAt(std::int64_t index, const unsigned char* record)
{
    return boost::make_shared<CSample>(static_cast<std::int32_t>(index), RecordFromBytes(record));
}

// The loops over a block's records run out of line, their state in locals: a runtime that
// compiles code as it runs (WebAssembly's) optimises a function between its calls, never during
// one, and the segmentation itself is called once.

// Writes the seconds of count records and returns the decoder as it ends.
[[gnu::noinline]] SampleDecode::SecondsDecoder DecodeSeconds(const unsigned char* record, std::int64_t* seconds,
                                                             std::int64_t count, SampleDecode::SecondsDecoder decoder)
{
    for (std::int64_t i = 0; i < count; ++i, record += SampleRecord::Size)
        seconds[i] = decoder.Of(WordFromBytes(record));
    return decoder;
}

// The records of a file, read from the start one block at a time, with the seconds of each
// record of the block. The record just before the current block stays at hand.
class RecordBlocks
{
public:
    RecordBlocks(std::istream* stream, std::int64_t blockRecords)
        : m_stream(stream), m_bytes(blockRecords * SampleRecord::Size), m_seconds(blockRecords)
    {
        if (m_stream) {
            m_stream->clear();
            m_stream->seekg(0);
        }
    }

    // Reads the count records that follow the current block; false when they cannot be
    // read whole.
    bool ReadNext(std::int64_t count)
    {
        if (m_count > 0)
            std::memcpy(m_before, Record(m_start + m_count - 1), SampleRecord::Size);
        m_start += m_count;
        m_count = count;
        const std::streamsize size = count * static_cast<std::streamsize>(SampleRecord::Size);
        if (!m_stream)
            return false;
        m_stream->read(reinterpret_cast<char*>(m_bytes.data()), size);
        if (m_stream->gcount() != size)
            return false;
        m_decoder = DecodeSeconds(m_bytes.data(), m_seconds.data(), count, m_decoder);
        return true;
    }

    // Records of the current block from first on.
    RecordRun Run(std::int64_t first, std::int64_t count) const
    {
        return {first, Record(first), &m_seconds[first - m_start], count};
    }

    // A record of the current block, or the one just before it.
    const unsigned char* Record(std::int64_t index) const
    {
        return index < m_start ? m_before : m_bytes.data() + (index - m_start) * SampleRecord::Size;
    }

private:
    std::istream* m_stream;
    std::vector<unsigned char> m_bytes;
    std::vector<std::int64_t> m_seconds;
    SampleDecode::SecondsDecoder m_decoder;
    unsigned char m_before[SampleRecord::Size] = {};
    std::int64_t m_start = 0;
    std::int64_t m_count = 0;
};

bool IsBreak(std::int64_t before, std::int64_t after)
{
    return before < 0 || after < 0 || static_cast<std::uint64_t>(after - before) > LongestStepSeconds;
}

// How many of count seconds follow the one before them, starting from before, up to the first
// break.
[[gnu::noinline]] std::int64_t StepsBeforeBreak(std::int64_t before, const std::int64_t* seconds, std::int64_t count)
{
    for (std::int64_t i = 0; i < count; ++i) {
        if (IsBreak(before, seconds[i]))
            return i;
        before = seconds[i];
    }
    return count;
}

// Tells an observer the records of the current block up to a given one, each once.
class RecordTeller
{
public:
    RecordTeller(const RecordBlocks& blocks, const RecordRunObserver& observer) : m_blocks(blocks), m_observer(observer)
    {
    }

    void TellTo(std::int64_t last)
    {
        if (!m_observer || last < m_next)
            return;
        m_observer(m_blocks.Run(m_next, last - m_next + 1));
        m_next = last + 1;
    }

private:
    const RecordBlocks& m_blocks;
    const RecordRunObserver& m_observer;
    std::int64_t m_next = 0;   // the first record not told yet
};

// Follows the records in file order and hands on each session as it ends, once its records
// were told.
class SessionCutter
{
public:
    SessionCutter(const RecordBlocks& blocks, const SessionSink& sink, RecordTeller& teller)
        : m_blocks(blocks), m_sink(sink), m_teller(teller)
    {
    }

    // Records of the current block, the stretches within a session passed over in one loop.
    void TakeRun(const RecordRun& run)
    {
        const std::int64_t* seconds = run.seconds;
        for (std::int64_t i = 0; i < run.count; ++i) {
            if (m_hasSecond) {
                const std::int64_t steps = StepsBeforeBreak(m_previous, seconds + i, run.count - i);
                if (steps > 0) {
                    i += steps;
                    m_previous = seconds[i - 1];
                }
                if (i == run.count)
                    return;
            }
            Take(run.first + i, seconds[i]);
        }
    }

    SegmentationEnd Finish(std::int64_t lastIndex)
    {
        if (m_hasSecond) {
            HandOn(lastIndex);
            return SegmentationEnd::Complete;
        }
        return m_first ? SegmentationEnd::LoneFinalSample : SegmentationEnd::Complete;
    }

private:
    void Take(std::int64_t index, std::int64_t time)
    {
        if (m_hasSecond) {
            if (IsBreak(m_previous, time)) {
                HandOn(index - 1);
                m_first = SampleAt(index, m_blocks.Record(index));
                m_hasSecond = false;
            }
        } else if (m_first) {
            m_hasSecond = true;   // the second sample joins without a time test
        } else {
            m_first = SampleAt(index, m_blocks.Record(index));
        }
        m_previous = time;
    }

    void HandOn(std::int64_t lastIndex)
    {
        m_teller.TellTo(lastIndex);
        m_sink(boost::make_shared<CSession>(m_first, SampleAt(lastIndex, m_blocks.Record(lastIndex))));
    }

    const RecordBlocks& m_blocks;
    const SessionSink& m_sink;
    RecordTeller& m_teller;
    SamplePtr m_first;
    bool m_hasSecond = false;
    std::int64_t m_previous = 0;
};

} // namespace

SegmentationEnd SegmentSessions(CFileMgr& file, const SessionSink& sink, const SegmentationProgress& progress,
                                const RecordRunObserver& observer)
{
    const std::int64_t count = file.SampleCount;
    RecordBlocks blocks(file.Stream, std::min(count, SegmentationBlockRecords));
    RecordTeller teller(blocks, observer);
    SessionCutter cutter(blocks, sink, teller);
    for (std::int64_t start = 0; start < count; start += SegmentationBlockRecords) {
        const std::int64_t size = std::min(SegmentationBlockRecords, count - start);
        if (!blocks.ReadNext(size))
            return SegmentationEnd::ReadError;
        cutter.TakeRun(blocks.Run(start, size));
        teller.TellTo(start + size - 1);
        if (progress && !progress(start + size, count))
            return SegmentationEnd::Cancelled;
    }
    return cutter.Finish(count - 1);
}
