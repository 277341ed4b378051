/*
 * Answers the file system queries with the error_code overloads of std::filesystem, so nothing
 * throws and a failure reads as false or none.
 */
#include "cli/FileSystem.h"

#include <filesystem>

namespace fs = std::filesystem;

bool PathExists(const std::string& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

bool IsFolder(const std::string& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

std::optional<std::uint64_t> FileSize(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    return error ? std::nullopt : std::optional<std::uint64_t>(size);
}

bool ListFolder(const std::string& folder,
                const std::function<void(const std::string& name, std::string path, EntryKind kind)>& take)
{
    std::error_code error;
    fs::directory_iterator it(folder, error);
    // Stops at the first error in opening or advancing, and false is returned; entries handed on
    // before that stay handed on.
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code ignored;
        const bool link = it->is_symlink(ignored);
        const bool isFolder = it->is_directory(ignored);
        // is_directory follows links, so a link to a folder is both link and folder, while a link
        // that leads nowhere is neither and falls to Other.
        const EntryKind kind = !isFolder ? EntryKind::Other : link ? EntryKind::LinkToFolder : EntryKind::Folder;
        take(it->path().filename().string(), it->path().string(), kind);
    }
    return !error;
}
