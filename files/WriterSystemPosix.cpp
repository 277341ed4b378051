/*
 * Implements the writer's system calls for POSIX with plain descriptors. A replacement file is
 * created beside the target with the existing file's permission bits, or those a new file would
 * get, and is later renamed over the target. When the folder refuses the new file, takesNoFile
 * tells the caller to rewrite the existing file in place instead.
 */
#include "files/WriterSystem.h"

#include "files/TemporaryFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The permissions a newly created file gets.
mode_t NewFileMode()
{
    // The umask can be read only by setting it, so it is set to 0 and put back at once. With a
    // mask of 022 the mode is 0644.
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

SystemFile StandardOutputFile()
{
    return STDOUT_FILENO;
}

SystemFile OpenStreamToWrite(const std::string& path)
{
    return open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
}

SystemFile OpenFileToWrite(const std::string& path)
{
    return OpenStreamToWrite(path);
}

SystemFile CreateReplacement(const std::string& target, SystemFile existing, std::string& temporary,
                             bool& takesNoFile)
{
    mode_t mode = NewFileMode();
    if (existing != NoFile) {
        struct stat status;
        if (fstat(existing, &status) != 0) {
            takesNoFile = true;
            return NoFile;
        }
        // Keeps the setuid, setgid and sticky bits along with the permissions, and drops the
        // file-type bits.
        mode = status.st_mode & 07777;
    }
    const int fd = CreateTemporaryBeside(target, mode, temporary);
    // errno is read straight after the call that set it, before anything else can change it.
    takesNoFile = fd < 0 && FolderTakesNoFile(errno);
    return fd;
}

bool WriteAllTo(SystemFile file, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = write(file, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        // A write that returns zero counts as a failure, so the loop cannot spin without making
        // progress.
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

bool SyncToDisk(SystemFile file)
{
    return fsync(file) == 0;
}

bool EmptyFile(SystemFile file)
{
    return ftruncate(file, 0) == 0;
}

bool CloseFile(SystemFile file)
{
    return close(file) == 0;
}

bool PutInPlace(std::string& temporary, const std::string& target)
{
    return std::rename(temporary.c_str(), target.c_str()) == 0;
}

void RemoveTemporaryFile(const std::string& temporary)
{
    unlink(temporary.c_str());
}
