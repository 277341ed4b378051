/*
 * Keeps a path up to and including its last slash; a path with no slash gives an empty prefix.
 */
#include "files/PathFolder.h"

std::string FolderPrefix(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
