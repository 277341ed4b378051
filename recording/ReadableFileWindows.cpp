#include "recording/ReadableFile.h"

#include "recording/WindowsPaths.h"

#include <algorithm>
#include <vector>
#include <windows.h>

// Reading a file on Windows: a handle and its buffer. The file is shared for reading, writing
// and deletion, so that a recording another program still writes, or will move, can be read.

namespace {

// The most ReadFile is asked for at once.
constexpr std::streamsize LargestRead = 1 << 30;

// 100-nanosecond steps from 1601 to the epoch of 1970.
constexpr std::int64_t EpochInFileTime = 116'444'736'000'000'000;

class HandleFile : public ReadableFile
{
public:
    HandleFile(HANDLE handle, std::size_t bufferSize) : m_handle(handle), m_buffer(bufferSize)
    {
        setg(nullptr, nullptr, nullptr);
    }
    ~HandleFile() override { CloseHandle(m_handle); }
    HandleFile(const HandleFile&) = delete;
    HandleFile& operator=(const HandleFile&) = delete;

    bool Identify(FileIdentity& identity) const override
    {
        BY_HANDLE_FILE_INFORMATION info;
        if (!GetFileInformationByHandle(m_handle, &info))
            return false;
        const auto join = [](DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; };
        const auto written = static_cast<std::int64_t>(join(info.ftLastWriteTime.dwHighDateTime,
                                                            info.ftLastWriteTime.dwLowDateTime));
        identity = {info.dwVolumeSerialNumber, join(info.nFileIndexHigh, info.nFileIndexLow),
                    join(info.nFileSizeHigh, info.nFileSizeLow), (written - EpochInFileTime) * 100};
        return true;
    }

protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        const std::streamsize got = Read(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
        if (got <= 0)
            return traits_type::eof();
        setg(m_buffer.data(), m_buffer.data(), m_buffer.data() + got);
        return traits_type::to_int_type(*gptr());
    }

    // Large reads go straight into the caller's memory.
    std::streamsize xsgetn(char* out, std::streamsize count) override
    {
        std::streamsize done = 0;
        while (done < count) {
            if (gptr() < egptr()) {
                const std::streamsize buffered = std::min<std::streamsize>(egptr() - gptr(), count - done);
                std::copy(gptr(), gptr() + buffered, out + done);
                gbump(static_cast<int>(buffered));
                done += buffered;
            } else if (count - done >= static_cast<std::streamsize>(m_buffer.size())) {
                const std::streamsize got = Read(out + done, count - done);
                if (got <= 0)
                    break;
                done += got;
            } else if (underflow() == traits_type::eof()) {
                break;
            }
        }
        return done;
    }

    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode) override
    {
        // The file's position is that of the buffer's end; a position from the current one
        // counts from where reading stands. Asking where that is keeps the buffer.
        LARGE_INTEGER position;
        if (direction == std::ios_base::cur) {
            if (offset == 0) {
                if (!SetFilePointerEx(m_handle, {}, &position, FILE_CURRENT))
                    return pos_type(off_type(-1));
                return pos_type(static_cast<off_type>(position.QuadPart - (egptr() - gptr())));
            }
            offset -= egptr() - gptr();
        }
        const DWORD method = direction == std::ios_base::beg ? FILE_BEGIN
                           : direction == std::ios_base::cur ? FILE_CURRENT
                                                             : FILE_END;
        LARGE_INTEGER distance;
        distance.QuadPart = offset;
        const bool moved = SetFilePointerEx(m_handle, distance, &position, method);
        setg(nullptr, nullptr, nullptr);
        return moved ? pos_type(static_cast<off_type>(position.QuadPart)) : pos_type(off_type(-1));
    }

    pos_type seekpos(pos_type position, std::ios_base::openmode which) override
    {
        return seekoff(off_type(position), std::ios_base::beg, which);
    }

private:
    // The bytes read into out, up to count; 0 at the end, -1 on failure.
    std::streamsize Read(char* out, std::streamsize count)
    {
        DWORD got = 0;
        if (!ReadFile(m_handle, out, static_cast<DWORD>(std::min(count, LargestRead)), &got, nullptr))
            return -1;
        return got;
    }

    HANDLE m_handle;
    std::vector<char> m_buffer;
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
