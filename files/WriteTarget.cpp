#include "files/WriteTarget.h"

#include "files/StandardOutput.h"
#include "files/SymbolicLinks.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool SameFile(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// A regular file by the path at the end of its links, unless those links are not paths
// (the descriptor links of /proc) and lead elsewhere.
WriteTarget RegularFile(const std::string& path, const struct stat& status)
{
    const std::optional<std::string> final = FollowLinks(path);
    struct stat finalStatus;
    if (final && lstat(final->c_str(), &finalStatus) == 0 && SameFile(finalStatus, status))
        return {TargetKind::File, *final};
    return {TargetKind::FileInPlace, path};
}

} // namespace

WriteTarget FindWriteTarget(const std::string& path)
{
    if (path == StandardOutputName)
        return {TargetKind::StandardOutput, path};
    // An empty name is no file, not the working folder.
    if (path.empty())
        return {TargetKind::Unusable, path};
    struct stat status;
    if (stat(path.c_str(), &status) != 0) {
        if (errno != ENOENT)
            return {TargetKind::Unusable, path};
        const std::optional<std::string> final = FollowLinks(path);
        return final ? WriteTarget{TargetKind::NewFile, *final} : WriteTarget{TargetKind::Unusable, path};
    }
    if (S_ISDIR(status.st_mode))
        return {TargetKind::Unusable, path};
    if (!S_ISREG(status.st_mode))
        return {TargetKind::Stream, path};
    return RegularFile(path, status);
}

bool WritesInto(const std::string& path, std::uint64_t device, std::uint64_t inode)
{
    struct stat status;
    const int found = path == StandardOutputName ? fstat(STDOUT_FILENO, &status) : stat(path.c_str(), &status);
    return found == 0 && status.st_dev == device && status.st_ino == inode;
}
