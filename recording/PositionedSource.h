#pragma once

#include <cstdint>
#include <streambuf>
#include <vector>

// A stream buffer over bytes read at positions, a buffer at a time: large reads go straight
// into the caller's memory, and a seek anywhere within the size costs nothing until the next
// read. What differs from one source to another is how it reads and how large it is.
class PositionedSource : public std::streambuf
{
protected:
    explicit PositionedSource(std::size_t bufferSize);

    // Reads up to count bytes at the position into memory; how many were read, 0 at the end
    // or on a failure.
    virtual std::size_t ReadAt(std::uint64_t position, char* into, std::size_t count) = 0;
    // The size; negative when it cannot be told.
    virtual std::int64_t Size() const = 0;

    int_type underflow() override;
    std::streamsize xsgetn(char* out, std::streamsize count) override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

private:
    std::uint64_t m_end = 0;   // the position of the buffer's end
    std::vector<char> m_buffer;
};
