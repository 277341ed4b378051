#include "web/core/RangeSource.h"

#include <algorithm>

RangeSource::RangeSource(emscripten::val read, double size, std::size_t bufferSize)
    : m_read(std::move(read)), m_size(size > 0 ? static_cast<std::uint64_t>(size) : 0), m_buffer(bufferSize)
{
    setg(nullptr, nullptr, nullptr);
}

std::size_t RangeSource::ReadAt(std::uint64_t position, char* into, std::size_t count)
{
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, m_size - std::min(position, m_size)));
    if (count == 0)
        return 0;
    const emscripten::val target(emscripten::typed_memory_view(count, reinterpret_cast<unsigned char*>(into)));
    const double got = m_read(static_cast<double>(position), target).as<double>();
    return got > 0 ? std::min(count, static_cast<std::size_t>(got)) : 0;
}

RangeSource::int_type RangeSource::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    const std::size_t got = ReadAt(m_end, m_buffer.data(), m_buffer.size());
    if (got == 0)
        return traits_type::eof();
    m_end += got;
    setg(m_buffer.data(), m_buffer.data(), m_buffer.data() + got);
    return traits_type::to_int_type(*gptr());
}

// Large reads go straight into the caller's memory.
std::streamsize RangeSource::xsgetn(char* out, std::streamsize count)
{
    std::streamsize done = 0;
    while (done < count) {
        if (gptr() < egptr()) {
            const std::streamsize buffered = std::min<std::streamsize>(egptr() - gptr(), count - done);
            std::copy(gptr(), gptr() + buffered, out + done);
            gbump(static_cast<int>(buffered));
            done += buffered;
        } else if (count - done >= static_cast<std::streamsize>(m_buffer.size())) {
            const std::size_t got = ReadAt(m_end, out + done, static_cast<std::size_t>(count - done));
            if (got == 0)
                break;
            m_end += got;
            done += static_cast<std::streamsize>(got);
        } else if (underflow() == traits_type::eof()) {
            break;
        }
    }
    return done;
}

RangeSource::pos_type RangeSource::seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode)
{
    const auto current = static_cast<off_type>(m_end) - (egptr() - gptr());
    const off_type base = direction == std::ios_base::beg ? 0
                        : direction == std::ios_base::cur ? current
                                                          : static_cast<off_type>(m_size);
    const off_type position = base + offset;
    if (position < 0 || position > static_cast<off_type>(m_size))
        return pos_type(off_type(-1));
    if (position != current) {
        m_end = static_cast<std::uint64_t>(position);
        setg(nullptr, nullptr, nullptr);
    }
    return pos_type(position);
}

RangeSource::pos_type RangeSource::seekpos(pos_type position, std::ios_base::openmode which)
{
    return seekoff(off_type(position), std::ios_base::beg, which);
}
