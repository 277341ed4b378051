/*
 * Opens a path as a regular file on a POSIX system and reads it at given positions through pread,
 * so no shared file offset moves. OpenReadableFile checks the descriptor's type before wrapping it
 * in DescriptorFile, which owns it from then on. The base class's buffering calls ReadAt and Size,
 * and Identify reports device, inode, size and modification time.
 */
#include "recording/ReadableFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Reading a file on a POSIX system: a descriptor read at positions.

namespace {

class DescriptorFile : public ReadableFile
{
public:
    DescriptorFile(int fd, std::size_t bufferSize) : ReadableFile(bufferSize), m_fd(fd) {}
    // Each object closes its own descriptor once; copying is deleted so that no second owner
    // closes it again.
    ~DescriptorFile() override { close(m_fd); }
    DescriptorFile(const DescriptorFile&) = delete;
    DescriptorFile& operator=(const DescriptorFile&) = delete;

    bool Identify(FileIdentity& identity) const override
    {
        struct stat status;
        if (fstat(m_fd, &status) != 0)
            return false;
        // The modification time becomes one nanosecond count, e.g. 5 s and 7 ns give 5000000007.
        identity = {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                    static_cast<std::uint64_t>(status.st_size),
                    static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
        return true;
    }

protected:
    std::size_t ReadAt(std::uint64_t position, char* into, std::size_t count) override
    {
        ssize_t got;
        // A read interrupted by a signal is retried; an error and the end of the file both give 0.
        do
            got = pread(m_fd, into, count, static_cast<off_t>(position));
        while (got < 0 && errno == EINTR);
        return got > 0 ? static_cast<std::size_t>(got) : 0;
    }

    std::int64_t Size() const override
    {
        struct stat status;
        return fstat(m_fd, &status) == 0 ? static_cast<std::int64_t>(status.st_size) : -1;
    }

private:
    int m_fd;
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
    // With the file known to be regular, O_NONBLOCK is cleared so later reads run in blocking
    // mode.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return std::make_unique<DescriptorFile>(fd, bufferSize);
}
