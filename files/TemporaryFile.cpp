/*
 * Creates the temporary file with mkostemp, which fills in the X's and opens the file with mode
 * 0600, so fchmod then gives it the mode asked for.
 */
#include "files/TemporaryFile.h"

#include "files/PathFolder.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>

int CreateTemporaryBeside(const std::string& target, mode_t mode, std::string& name)
{
    name = FolderPrefix(target) + ".kovelo-XXXXXX";
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        name.clear();
        return -1;
    }
    fchmod(fd, mode);
    return fd;
}
