/*
 * Lets PositionedSource read a file the page holds, by calling the page's read function for each
 * range it needs.
 */
#include "web/core/RangeSource.h"

#include <algorithm>

RangeSource::RangeSource(emscripten::val read, double size, std::size_t bufferSize)
    : PositionedSource(bufferSize), m_read(std::move(read)), m_size(size > 0 ? static_cast<std::uint64_t>(size) : 0)
{
}

std::size_t RangeSource::ReadAt(std::uint64_t position, char* into, std::size_t count)
{
    // The count is cut to the bytes left: size 100, position 90 and count 64 read 10. At or past
    // the end, nothing is asked of the page.
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, m_size - std::min(position, m_size)));
    if (count == 0)
        return 0;
    const emscripten::val target(emscripten::typed_memory_view(count, reinterpret_cast<unsigned char*>(into)));
    const double got = m_read(static_cast<double>(position), target).as<double>();
    return got > 0 ? std::min(count, static_cast<std::size_t>(got)) : 0;
}
