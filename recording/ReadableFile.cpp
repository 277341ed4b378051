#include "recording/ReadableFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Reading a file on a POSIX system: a descriptor and its buffer.

namespace {

class DescriptorFile : public ReadableFile
{
public:
    DescriptorFile(int fd, std::size_t bufferSize) : m_fd(fd), m_buffer(bufferSize) { setg(nullptr, nullptr, nullptr); }
    ~DescriptorFile() override { close(m_fd); }
    DescriptorFile(const DescriptorFile&) = delete;
    DescriptorFile& operator=(const DescriptorFile&) = delete;

    bool Identify(FileIdentity& identity) const override
    {
        struct stat status;
        if (fstat(m_fd, &status) != 0)
            return false;
        identity = {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                    static_cast<std::uint64_t>(status.st_size),
                    static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
        return true;
    }

protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        ssize_t got;
        do
            got = read(m_fd, m_buffer.data(), m_buffer.size());
        while (got < 0 && errno == EINTR);
        if (got <= 0)
            return traits_type::eof();
        setg(m_buffer.data(), m_buffer.data(), m_buffer.data() + got);
        return traits_type::to_int_type(*gptr());
    }

    // Large reads go straight into the caller's memory.
    std::streamsize xsgetn(char* out, std::streamsize count) override
    {
        std::streamsize done = 0;
        while (done < count) {
            if (gptr() < egptr()) {
                const std::streamsize buffered = std::min<std::streamsize>(egptr() - gptr(), count - done);
                std::copy(gptr(), gptr() + buffered, out + done);
                gbump(static_cast<int>(buffered));
                done += buffered;
            } else if (count - done >= static_cast<std::streamsize>(m_buffer.size())) {
                const ssize_t got = read(m_fd, out + done, static_cast<std::size_t>(count - done));
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0)
                    break;
                done += got;
            } else if (underflow() == traits_type::eof()) {
                break;
            }
        }
        return done;
    }

    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode) override
    {
        // The file's position is that of the buffer's end; a position from the current one
        // counts from where reading stands. Asking where that is keeps the buffer.
        if (direction == std::ios_base::cur) {
            if (offset == 0) {
                const off_t end = lseek(m_fd, 0, SEEK_CUR);
                return end < 0 ? pos_type(off_type(-1)) : pos_type(static_cast<off_type>(end - (egptr() - gptr())));
            }
            offset -= egptr() - gptr();
        }
        const int whence = direction == std::ios_base::beg ? SEEK_SET : direction == std::ios_base::cur ? SEEK_CUR : SEEK_END;
        const off_t position = lseek(m_fd, static_cast<off_t>(offset), whence);
        setg(nullptr, nullptr, nullptr);
        return position < 0 ? pos_type(off_type(-1)) : pos_type(static_cast<off_type>(position));
    }

    pos_type seekpos(pos_type position, std::ios_base::openmode which) override
    {
        return seekoff(off_type(position), std::ios_base::beg, which);
    }

private:
    int m_fd;
    std::vector<char> m_buffer;
};

} // namespace

std::unique_ptr<ReadableFile> OpenReadableFile(const std::string& path, std::size_t bufferSize)
{
    // Not waiting on a FIFO while it opens, and keeping nothing but a regular file.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return std::make_unique<DescriptorFile>(fd, bufferSize);
}
