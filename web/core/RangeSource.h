#pragma once

#include "recording/PositionedSource.h"

#include <emscripten/val.h>

#include <cstdint>

// The bytes of a file that the page holds (a Blob), read a range at a time through a function
// of the page: read(offset, target) fills the Uint8Array target with the file's bytes from
// offset on and gives how many it put there. Nothing of the file is held but the buffer.
class RangeSource : public PositionedSource
{
public:
    RangeSource(emscripten::val read, double size, std::size_t bufferSize);

protected:
    std::size_t ReadAt(std::uint64_t position, char* into, std::size_t count) override;
    std::int64_t Size() const override { return static_cast<std::int64_t>(m_size); }

private:
    emscripten::val m_read;
    std::uint64_t m_size;
};
