/*
 * Resolves a chain of symbolic links one step at a time, with lstat and readlink on each path, so
 * that the end of the chain is found even when nothing exists there yet. A link whose text is
 * relative is read from the folder of the link that holds it.
 */
#include "files/SymbolicLinks.h"

#include "files/PathFolder.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many links as the system itself follows before it calls the chain a loop.
constexpr int MostLinks = 40;

std::optional<std::string> ReadLink(const std::string& link)
{
    std::string text(PATH_MAX, '\0');
    const ssize_t length = readlink(link.c_str(), text.data(), text.size());
    // A result that fills the whole buffer may have been cut short, so it is refused rather than
    // taken as the complete link text.
    if (length < 0 || static_cast<std::size_t>(length) == text.size())
        return std::nullopt;
    text.resize(static_cast<std::size_t>(length));
    return text;
}

} // namespace

std::optional<std::string> FollowLinks(std::string path)
{
    // At most MostLinks + 1 paths are looked at. With 40, a chain of 40 links that ends at a
    // non-link still resolves, while a 41st link ends the loop with nothing.
    for (int followed = 0; followed <= MostLinks; ++followed) {
        struct stat status;
        // A failing lstat also ends the chain here, which is how a path that does not exist yet is
        // returned as it stands.
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        const std::optional<std::string> to = ReadLink(path);
        if (!to)
            return std::nullopt;
        // An absolute link text replaces the whole path. A relative one is put after FolderPrefix
        // of the link's own path, not of the path the chain started at.
        path = !to->empty() && (*to)[0] == '/' ? *to : FolderPrefix(path) + *to;
    }
    return std::nullopt;
}
