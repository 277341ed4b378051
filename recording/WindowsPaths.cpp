#include "recording/WindowsPaths.h"

#include <windows.h>

namespace {

// A folder's plain path leaves room for a name of 8.3 characters under MAX_PATH.
constexpr std::size_t LongestPlainPath = MAX_PATH - 12;

const std::wstring LongPrefix = L"\\\\?\\";
const std::wstring DevicePrefix = L"\\\\.\\";

// The full path of a plain one, with the working folder, "." and ".." resolved and slashes
// made backslashes; a device's name becomes \\.\NAME. Empty when it cannot be made.
std::wstring FullPath(const std::wstring& path)
{
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        // A result that fits returns its length without the NUL; a result that does not fit
        // returns the size it needs with the NUL. For a 300-character path, the first call returns
        // 301, and the retry writes 300 and returns 300.
        const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0)
            return {};
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.resize(length);
    }
}

} // namespace

std::wstring WideText(const std::string& text)
{
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    // With no buffer, the call returns the number of UTF-16 units needed. The empty check above
    // keeps a zero-length input away from these calls.
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

std::string Utf8Text(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr);
    return utf8;
}

std::wstring WidePath(const std::string& path)
{
    const std::wstring wide = WideText(path);
    // The system would read such a path only up to its first NUL and so name another file; an
    // empty result names nothing.
    if (wide.find(L'\0') != std::wstring::npos)
        return {};
    if (wide.starts_with(LongPrefix))
        return wide;
    const std::wstring full = FullPath(wide);
    // When no full form can be made, the converted path is passed on as it stands.
    if (full.empty())
        return wide;
    if (full.size() <= LongestPlainPath || full.starts_with(DevicePrefix))
        return full;
    // \\server\share\f becomes \\?\UNC\server\share\f: substr(1) drops one of the two leading
    // backslashes.
    if (full.starts_with(L"\\\\"))
        return LongPrefix + L"UNC" + full.substr(1);
    return LongPrefix + full;
}

std::wstring FinalPath(const std::string& path)
{
    const HANDLE handle =
        CreateFileW(WidePath(path).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {};
    std::wstring final(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()), VOLUME_NAME_DOS);
    // A buffer that is too small makes the call return the size it needs, so the buffer is grown
    // and the call repeated. A length that still does not fit, or zero on failure, leaves final
    // empty.
    if (length >= final.size()) {
        final.resize(length);
        length = GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()), VOLUME_NAME_DOS);
    }
    CloseHandle(handle);
    final.resize(length < final.size() ? length : 0);
    return final;
}

bool IsDevicePath(const std::string& path)
{
    const std::wstring wide = WideText(path);
    return wide.starts_with(DevicePrefix) || FullPath(wide).starts_with(DevicePrefix);
}
