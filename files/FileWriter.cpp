#include "files/FileWriter.h"

#include "files/TemporaryFile.h"
#include "files/WriteTarget.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t BufferSize = 1 << 20;

bool WriteAll(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// The permissions a newly created file gets.
mode_t NewFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The errors of a folder that takes no new file while its files may still be written.
bool FolderTakesNoFile(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

} // namespace

FileWriter::FileWriter(std::string target) : m_target(std::move(target))
{
}

FileWriter::~FileWriter()
{
    Discard();
}

bool FileWriter::Open()
{
    const WriteTarget target = FindWriteTarget(m_target);
    m_buffer.reserve(BufferSize);
    switch (target.kind) {
    case TargetKind::StandardOutput: return OpenStandardOutput();
    case TargetKind::Stream: return OpenStream(target.path);
    case TargetKind::File: return OpenFile(target.path, true);
    case TargetKind::FileInPlace: return OpenFile(target.path, false);
    case TargetKind::NewFile: return OpenNewFile(target.path);
    case TargetKind::Unusable: break;
    }
    return false;
}

bool FileWriter::OpenStandardOutput()
{
    m_method = Method::Stream;
    m_file = STDOUT_FILENO;
    m_ownsFile = false;
    return true;
}

bool FileWriter::OpenStream(const std::string& path)
{
    m_method = Method::Stream;
    m_file = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    return m_file >= 0;
}

// Opening the file to write, without emptying it, tells whether it may be written at all.
bool FileWriter::OpenFile(const std::string& path, bool replaceable)
{
    const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status;
    if (replaceable && fstat(fd, &status) == 0) {
        m_file = CreateTemporaryBeside(path, status.st_mode & 07777, m_temporary);
        if (m_file >= 0 || !FolderTakesNoFile(errno)) {
            close(fd);
            m_method = Method::Replace;
            m_replaced = path;
            return m_file >= 0;
        }
    }
    m_method = Method::InPlace;
    m_file = fd;
    m_emptied = false;
    return true;
}

bool FileWriter::OpenNewFile(const std::string& path)
{
    m_method = Method::Replace;
    m_replaced = path;
    m_file = CreateTemporaryBeside(path, NewFileMode(), m_temporary);
    return m_file >= 0;
}

bool FileWriter::Write(std::string_view bytes)
{
    if (m_failed || m_file < 0)
        return false;
    if (m_buffer.size() + bytes.size() > BufferSize && !Flush())
        return false;
    if (bytes.size() >= BufferSize)
        return Send(bytes);
    m_buffer.append(bytes);
    return true;
}

bool FileWriter::Commit()
{
    if (m_file < 0)
        return false;
    bool done = Flush() && EmptyInPlaceFile();
    if (done && m_method != Method::Stream)
        done = fsync(m_file) == 0;
    done = Close() && done;
    if (done && m_method == Method::Replace)
        done = std::rename(m_temporary.c_str(), m_replaced.c_str()) == 0;
    if (!done) {
        m_failed = true;
        Discard();
        return false;
    }
    m_temporary.clear();
    return true;
}

bool FileWriter::Flush()
{
    const bool sent = m_buffer.empty() || Send(m_buffer);
    m_buffer.clear();
    return sent && !m_failed;
}

bool FileWriter::Send(std::string_view bytes)
{
    if (!m_failed)
        m_failed = !EmptyInPlaceFile() || !WriteAll(m_file, bytes);
    return !m_failed;
}

// A file rewritten in place keeps its content until the first bytes arrive, so that a producer
// may still read it.
bool FileWriter::EmptyInPlaceFile()
{
    if (m_emptied)
        return true;
    m_emptied = true;
    return ftruncate(m_file, 0) == 0;
}

bool FileWriter::Close()
{
    const bool closed = !m_ownsFile || close(m_file) == 0;
    m_file = NoFile;
    return closed;
}

void FileWriter::Discard()
{
    if (m_file >= 0)
        Close();
    if (!m_temporary.empty()) {
        unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}
