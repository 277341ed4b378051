#include "cli/FileSystem.h"

#include "recording/WindowsPaths.h"

#include <windows.h>

namespace {

// The separator to join a folder's path and a name with: none after one, or after a drive's
// colon; else a backslash where the folder's path has one, a slash where it has not.
std::string Separator(const std::string& folder)
{
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\' || (folder.size() == 2 && folder[1] == ':'))
        return {};
    return folder.find('\\') != std::string::npos ? "\\" : "/";
}

// A folder that the system reports as a link, or whose final path is not its own: Wine shows
// a POSIX link to a folder as a plain folder, and a walk into it could loop. (Wine tells no
// final path longer than MAX_PATH; such a folder is taken as it is reported.)
EntryKind KindOf(const WIN32_FIND_DATAW& entry, const std::string& path, const std::wstring& folderFinal)
{
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return EntryKind::Other;
    const bool link = (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
                   && (entry.dwReserved0 == IO_REPARSE_TAG_SYMLINK || entry.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
    if (link)
        return EntryKind::LinkToFolder;
    const std::wstring final = FinalPath(path);
    return final.empty() || final == folderFinal + L"\\" + entry.cFileName ? EntryKind::Folder
                                                                              : EntryKind::LinkToFolder;
}

} // namespace

bool PathExists(const std::string& path)
{
    return GetFileAttributesW(WidePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::uint64_t> FileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool ListFolder(const std::string& folder,
                const std::function<void(const std::string& name, std::string path, EntryKind kind)>& take)
{
    const std::string separator = Separator(folder);
    std::wstring folderFinal = FinalPath(folder);
    if (!folderFinal.empty() && folderFinal.back() == L'\\')
        folderFinal.pop_back();
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileExW(WidePath(folder + (separator.empty() ? "" : "\\") + "*").c_str(),
                                           FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr,
                                           FIND_FIRST_EX_LARGE_FETCH);
    // Only a drive's root can have no entry at all, not even "." and "..".
    if (search == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        const std::wstring wide = entry.cFileName;
        if (wide == L"." || wide == L"..")
            continue;
        const std::string name = Utf8Text(wide);
        std::string path = folder + separator + name;
        const EntryKind kind = KindOf(entry, path, folderFinal);
        take(name, std::move(path), kind);
    } while (FindNextFileW(search, &entry));
    const bool complete = GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(search);
    return complete;
}
