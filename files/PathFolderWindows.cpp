#include "files/PathFolder.h"

// On Windows a folder ends at a slash or a backslash, or at the colon of a drive ("C:out.csv").
std::string FolderPrefix(const std::string& path)
{
    const std::size_t separator = path.find_last_of("/\\");
    if (separator != std::string::npos)
        return path.substr(0, separator + 1);
    if (path.size() >= 2 && path[1] == ':')
        return path.substr(0, 2);
    return {};
}
