#include "recording/ReadableFile.h"

#include "recording/WindowsPaths.h"

#include <algorithm>
#include <windows.h>

// Reading a file on Windows: a handle read at positions. The file is shared for reading,
// writing and deletion, so that a recording another program still writes, or will move, can
// be read.

namespace {

// The most ReadFile is asked for at once.
constexpr std::size_t LargestRead = 1 << 30;

// 100-nanosecond steps from 1601 to the epoch of 1970.
constexpr std::int64_t EpochInFileTime = 116'444'736'000'000'000;

std::uint64_t Join(DWORD high, DWORD low)
{
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

class HandleFile : public ReadableFile
{
public:
    HandleFile(HANDLE handle, std::size_t bufferSize) : ReadableFile(bufferSize), m_handle(handle) {}
    ~HandleFile() override { CloseHandle(m_handle); }
    HandleFile(const HandleFile&) = delete;
    HandleFile& operator=(const HandleFile&) = delete;

    bool Identify(FileIdentity& identity) const override
    {
        BY_HANDLE_FILE_INFORMATION info;
        if (!GetFileInformationByHandle(m_handle, &info))
            return false;
        const auto written =
            static_cast<std::int64_t>(Join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime));
        identity = {info.dwVolumeSerialNumber, Join(info.nFileIndexHigh, info.nFileIndexLow),
                    Join(info.nFileSizeHigh, info.nFileSizeLow), (written - EpochInFileTime) * 100};
        return true;
    }

protected:
    std::size_t ReadAt(std::uint64_t position, char* into, std::size_t count) override
    {
        OVERLAPPED at = {};
        at.Offset = static_cast<DWORD>(position);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        DWORD got = 0;
        if (!ReadFile(m_handle, into, static_cast<DWORD>(std::min(count, LargestRead)), &got, &at))
            return 0;
        return got;
    }

    std::int64_t Size() const override
    {
        LARGE_INTEGER size;
        return GetFileSizeEx(m_handle, &size) ? static_cast<std::int64_t>(size.QuadPart) : -1;
    }

private:
    HANDLE m_handle;
};

} // namespace

std::unique_ptr<ReadableFile> OpenReadableFile(const std::string& path, std::size_t bufferSize)
{
    // A device is never opened: opening a pipe would take one of its server's instances.
    if (IsDevicePath(path))
        return nullptr;
    const HANDLE handle =
        CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info)
        || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CloseHandle(handle);
        return nullptr;
    }
    return std::make_unique<HandleFile>(handle, bufferSize);
}
