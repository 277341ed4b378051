#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// What kovelo-cli asks of the file system besides reading recordings and writing files, with
// paths as kovelo-cli holds them (UTF-8 on Windows).

// Whether anything is found at path.
bool PathExists(const std::string& path);

// Whether path names a folder, links followed.
bool IsFolder(const std::string& path);

// The size of the file at path; none when it cannot be told.
std::optional<std::uint64_t> FileSize(const std::string& path);

enum class EntryKind
{
    Folder,         // a folder that is no link
    LinkToFolder,   // a link to a folder, which a walk neither enters nor lists
    Other,          // anything else: files, devices, links to files and links that lead nowhere
};

// Reads the folder whole, then closes it, handing take each entry's name, its path (the folder's
// joined to the name) and its kind; false when the folder cannot be read.
bool ListFolder(const std::string& folder,
                const std::function<void(const std::string& name, std::string path, EntryKind kind)>& take);
