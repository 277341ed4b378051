#pragma once

#include <emscripten/val.h>

#include <cstdint>
#include <streambuf>
#include <vector>

// The bytes of a file that the page holds (a Blob), read a range at a time through a function
// of the page: read(offset, target) fills the Uint8Array target with the file's bytes from
// offset on and gives how many it put there. Nothing of the file is held but the buffer.
class RangeSource : public std::streambuf
{
public:
    RangeSource(emscripten::val read, double size, std::size_t bufferSize);

protected:
    int_type underflow() override;
    std::streamsize xsgetn(char* out, std::streamsize count) override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

private:
    // Reads up to count bytes at the position into memory; gives how many were read.
    std::size_t ReadAt(std::uint64_t position, char* into, std::size_t count);

    emscripten::val m_read;
    std::uint64_t m_size;
    std::uint64_t m_end = 0;   // the position of the buffer's end in the file
    std::vector<char> m_buffer;
};
