#include "files/WriteTarget.h"

#include "files/StandardOutput.h"
#include "recording/WindowsPaths.h"

#include <windows.h>

// What a path names on Windows. A file is known by the path the system opens it at, so that a
// file behind a symbolic link is written at the link's end and the link kept; a link that leads
// nowhere is refused rather than replaced.

namespace {

bool SameFile(HANDLE handle, std::uint64_t device, std::uint64_t inode)
{
    BY_HANDLE_FILE_INFORMATION info;
    return GetFileInformationByHandle(handle, &info) && info.dwVolumeSerialNumber == device
        && ((static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow) == inode;
}

} // namespace

WriteTarget FindWriteTarget(const std::string& path)
{
    if (path == StandardOutputName)
        return {TargetKind::StandardOutput, path};
    // An empty name is no file, not the working folder.
    if (path.empty())
        return {TargetKind::Unusable, path};
    if (IsDevicePath(path))
        return {TargetKind::Stream, path};
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data)) {
        const DWORD error = GetLastError();
        const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return {missing ? TargetKind::NewFile : TargetKind::Unusable, path};
    }
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return {TargetKind::Unusable, path};
    if (const std::wstring final = FinalPath(path); !final.empty())
        return {TargetKind::File, Utf8Text(final)};
    const bool link = data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
    return {link ? TargetKind::Unusable : TargetKind::File, path};
}

bool WritesInto(const std::string& path, std::uint64_t device, std::uint64_t inode)
{
    if (path == StandardOutputName)
        return SameFile(GetStdHandle(STD_OUTPUT_HANDLE), device, inode);
    if (path.empty() || IsDevicePath(path))
        return false;
    const HANDLE handle = CreateFileW(WidePath(path).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const bool same = SameFile(handle, device, inode);
    CloseHandle(handle);
    return same;
}
