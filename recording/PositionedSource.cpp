/*
 * A read buffer over positioned reads. m_end is the file position just past the buffered bytes, so
 * the read position is m_end less the unread bytes. Seeking only moves m_end and drops the buffer,
 * and the next read fetches from there.
 */
#include "recording/PositionedSource.h"

#include <algorithm>

PositionedSource::PositionedSource(std::size_t bufferSize) : m_buffer(bufferSize)
{
    // An empty get area makes the first read call underflow.
    setg(nullptr, nullptr, nullptr);
}

PositionedSource::int_type PositionedSource::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    // Reads at m_end, which is right after the last buffered byte or at a seek's target.
    const std::size_t got = ReadAt(m_end, m_buffer.data(), m_buffer.size());
    if (got == 0)
        return traits_type::eof();
    m_end += got;
    setg(m_buffer.data(), m_buffer.data(), m_buffer.data() + got);
    return traits_type::to_int_type(*gptr());
}

std::streamsize PositionedSource::xsgetn(char* out, std::streamsize count)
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

PositionedSource::pos_type PositionedSource::seekoff(off_type offset, std::ios_base::seekdir direction,
                                                     std::ios_base::openmode)
{
    // With m_end 8192 and 100 unread bytes, the position is 8092.
    const auto current = static_cast<off_type>(m_end) - (egptr() - gptr());
    off_type base = current;
    if (direction == std::ios_base::beg) {
        base = 0;
    } else if (direction == std::ios_base::end) {
        const std::int64_t size = Size();
        // A seek from the end fails when the size cannot be told.
        if (size < 0)
            return pos_type(off_type(-1));
        base = static_cast<off_type>(size);
    }
    const off_type position = base + offset;
    if (position < 0)
        return pos_type(off_type(-1));
    // Seeking to the current position keeps the buffer; any other position drops it without
    // reading.
    if (position != current) {
        m_end = static_cast<std::uint64_t>(position);
        setg(nullptr, nullptr, nullptr);
    }
    return pos_type(position);
}

PositionedSource::pos_type PositionedSource::seekpos(pos_type position, std::ios_base::openmode which)
{
    return seekoff(off_type(position), std::ios_base::beg, which);
}
