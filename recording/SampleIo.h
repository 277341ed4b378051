#pragma once

#include "recording/Sample.h"

#include <cstdint>
#include <functional>
#include <iosfwd>

// Told runs of consecutive records as they are read: the first's index in the recording,
// their bytes, how many.
using RecordObserver = std::function<void(std::int64_t first, const unsigned char* bytes, std::int64_t count)>;

// Reads the record at the stream's position. Does not check the stream: a short read leaves
// the missing bytes zero and the stream failed.
SamplePtr ReadSample(std::istream& in);

// Writes the sample's own record as 20 big-endian bytes; errors show in the stream's state.
void WriteSample(std::ostream& out, const CSample& sample);

// One big-endian word.
inline std::uint32_t WordFromBytes(const unsigned char* bytes)
{
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8
         | std::uint32_t{bytes[3]};
}

// Big-endian conversion of a whole record.
inline SampleRecord RecordFromBytes(const unsigned char* bytes)
{
    return {{WordFromBytes(bytes), WordFromBytes(bytes + 4), WordFromBytes(bytes + 8), WordFromBytes(bytes + 12),
             WordFromBytes(bytes + 16)}};
}
void RecordToBytes(const SampleRecord& record, unsigned char* bytes);
