#include "recording/RecordingFile.h"

#include "recording/Messages.h"

#include <ext/stdio_filebuf.h>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A descriptor for reading the regular file at path, with its status, or -1. The open does not
// wait on a FIFO, and nothing but a regular file is kept.
int OpenRegularFile(const std::string& path, struct stat& status)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::int64_t ModifiedNanoseconds(const struct stat& status)
{
    return static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
}

bool Attach(OpenedRecording& opened, const std::string& name, OpenedRecording& out, std::string& error)
{
    opened.stream = std::make_unique<std::istream>(opened.source.get());
    if (!opened.file.Attach(*opened.stream)) {
        error = opened.file.RefusalText();
        return false;
    }
    opened.file.Path = name;
    out = std::move(opened);
    return true;
}

} // namespace

OpenedRecording& OpenedRecording::operator=(OpenedRecording&& other)
{
    stream = std::move(other.stream);
    source = std::move(other.source);
    file = other.file;
    device = other.device;
    inode = other.inode;
    modified = other.modified;
    return *this;
}

bool OpenRecording(const std::string& path, OpenedRecording& out, std::string& error)
{
    struct stat status;
    const int fd = OpenRegularFile(path, status);
    if (fd < 0) {
        error = Messages::WithPath(Messages::ErrorOpening, path);
        return false;
    }
    OpenedRecording opened;
    opened.device = status.st_dev;
    opened.inode = status.st_ino;
    opened.modified = ModifiedNanoseconds(status);
    opened.source = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(fd, std::ios::in | std::ios::binary,
                                                                      OpenedRecording::BufferSize);
    return Attach(opened, path, out, error);
}

bool OpenRecordingBytes(std::string bytes, const std::string& name, OpenedRecording& out, std::string& error)
{
    OpenedRecording opened;
    opened.source = std::make_unique<std::stringbuf>(std::move(bytes), std::ios::in | std::ios::binary);
    return Attach(opened, name, out, error);
}

bool RecordingChanged(const OpenedRecording& opened)
{
    if (opened.inode == 0 || !opened.source)
        return false;
    // A file's source is the descriptor's buffer that OpenRecording made.
    auto* source = static_cast<__gnu_cxx::stdio_filebuf<char>*>(opened.source.get());
    struct stat status;
    if (fstat(source->fd(), &status) != 0)
        return true;
    return static_cast<std::uint64_t>(status.st_size) != opened.file.FileSize
        || ModifiedNanoseconds(status) != opened.modified;
}
