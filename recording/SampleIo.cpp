/*
 * Reads and writes single records as big-endian bytes, taking each read record's index from its
 * stream position.
 */
#include "recording/SampleIo.h"

#include <boost/make_shared.hpp>

#include <istream>
#include <ostream>

SamplePtr ReadSample(std::istream& in)
{
    // A failed stream reports position -1, which gives index 0.
    const std::streamoff position = in.tellg();
    unsigned char bytes[SampleRecord::Size] = {};
    in.read(reinterpret_cast<char*>(bytes), SampleRecord::Size);
    // With 20-byte records, e.g. a position of 60 gives 60 / 20 = index 3.
    const std::streamoff index = position / static_cast<std::streamoff>(SampleRecord::Size);
    return boost::make_shared<CSample>(static_cast<std::int32_t>(index), RecordFromBytes(bytes));
}

void WriteSample(std::ostream& out, const CSample& sample)
{
    unsigned char bytes[SampleRecord::Size];
    RecordToBytes(sample.Record(), bytes);
    out.write(reinterpret_cast<const char*>(bytes), SampleRecord::Size);
}

void RecordToBytes(const SampleRecord& record, unsigned char* bytes)
{
    for (const std::uint32_t word : record.words) {
        // Most significant byte first, the inverse of RecordFromBytes: 0x12345678 becomes 12 34 56
        // 78.
        bytes[0] = static_cast<unsigned char>(word >> 24);
        bytes[1] = static_cast<unsigned char>(word >> 16);
        bytes[2] = static_cast<unsigned char>(word >> 8);
        bytes[3] = static_cast<unsigned char>(word);
        bytes += 4;
    }
}
