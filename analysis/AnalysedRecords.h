#pragma once

#include "recording/Sample.h"
#include "recording/SampleIo.h"
#include "recording/SampleRecord.h"

#include <cstdint>
#include <cstring>
#include <vector>

// The records an analysis reads, from the recording's bytes or from sample objects, through
// one interface: a record's index, its words in host order, and the words that are compared
// with the record before's as they stand, without reordering their bytes.
namespace AnalysedRecords {

// The low half of word 4 as its two bytes stand in the file, first byte low: the charge rate's
// bits, read without reordering them.
constexpr std::uint16_t LowHalf(std::uint32_t word4)
{
    return static_cast<std::uint16_t>((word4 >> 8 & 0xFF) | (word4 & 0xFF) << 8);
}

// The records of the recording's bytes, their words as read (big-endian) and in host order.
class RecordBytes
{
public:
    RecordBytes(std::int64_t firstIndex, const unsigned char* bytes) : m_firstIndex(firstIndex), m_bytes(bytes) {}

    std::int64_t Index(std::int64_t i) const { return m_firstIndex + i; }
    std::uint32_t RawWord(std::int64_t i, int word) const
    {
        std::uint32_t raw;
        std::memcpy(&raw, m_bytes + i * SampleRecord::Size + 4 * word, sizeof raw);
        return raw;
    }
    std::uint32_t Word(std::int64_t i, int word) const
    {
        return WordFromBytes(m_bytes + i * SampleRecord::Size + 4 * word);
    }
    // The halves of word 4, as in LowHalf: the one with the stack, the one with the charge rate.
    std::uint16_t StackHalf(std::int64_t i) const { return Half(i, 16); }
    std::uint16_t RateHalf(std::int64_t i) const { return Half(i, 18); }
    // Words 1 and 2 as read, in one.
    std::uint64_t CellWords(std::int64_t i) const
    {
        std::uint64_t raw;
        std::memcpy(&raw, m_bytes + i * SampleRecord::Size + 4, sizeof raw);
        return raw;
    }
    RecordBytes From(std::int64_t i) const { return {m_firstIndex + i, m_bytes + i * SampleRecord::Size}; }

private:
    std::uint16_t Half(std::int64_t i, int offset) const
    {
        const unsigned char* bytes = m_bytes + i * SampleRecord::Size + offset;
        return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
    }

    std::int64_t m_firstIndex;
    const unsigned char* m_bytes;
};

// The records of sample objects, their words in host order.
class SampleRecords
{
public:
    explicit SampleRecords(std::vector<SamplePtr>::const_iterator begin) : m_begin(begin) {}

    std::int64_t Index(std::int64_t i) const { return m_begin[i]->GetIndex(); }
    std::uint32_t RawWord(std::int64_t i, int word) const { return m_begin[i]->Record().words[word]; }
    std::uint32_t Word(std::int64_t i, int word) const { return RawWord(i, word); }
    std::uint64_t CellWords(std::int64_t i) const { return std::uint64_t{Word(i, 1)} << 32 | Word(i, 2); }
    std::uint16_t StackHalf(std::int64_t i) const { return LowHalf(Word(i, 4) >> 16); }
    std::uint16_t RateHalf(std::int64_t i) const { return LowHalf(Word(i, 4)); }
    SampleRecords From(std::int64_t i) const { return SampleRecords(m_begin + i); }

private:
    std::vector<SamplePtr>::const_iterator m_begin;
};

} // namespace AnalysedRecords
