#include "files/WriterSystem.h"

#include "files/WindowsFiles.h"
#include "recording/WindowsPaths.h"

#include <algorithm>

// Writing a file on Windows: the temporary file is put in place by ReplaceFileW (or MoveFileExW
// where there is none); standard output and devices (NUL, CON, a pipe) are written into as
// they are.

namespace {

// The most WriteFile is handed at once.
constexpr std::size_t LargestWrite = 1 << 30;

} // namespace

// When there is none, the first write fails.
SystemFile StandardOutputFile()
{
    return GetStdHandle(STD_OUTPUT_HANDLE);
}

SystemFile OpenStreamToWrite(const std::string& path)
{
    return CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

SystemFile OpenFileToWrite(const std::string& path)
{
    return OpenExistingToWrite(path);
}

// A replacement keeps the target's attributes and ACL when it is put in place.
SystemFile CreateReplacement(const std::string& target, SystemFile, std::string& temporary, bool& takesNoFile)
{
    const HANDLE handle = CreateTemporaryBeside(target, temporary);
    takesNoFile = handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED;
    return handle;
}

bool WriteAllTo(SystemFile file, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        const auto count = static_cast<DWORD>(std::min(bytes.size() - done, LargestWrite));
        if (!WriteFile(file, bytes.data() + done, count, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

bool SyncToDisk(SystemFile file)
{
    return FlushFileBuffers(file);
}

bool EmptyFile(SystemFile file)
{
    return SetFilePointerEx(file, {}, nullptr, FILE_BEGIN) && SetEndOfFile(file);
}

bool CloseFile(SystemFile file)
{
    return CloseHandle(file);
}

bool PutInPlace(std::string& temporary, const std::string& target)
{
    return PlaceTemporary(temporary, target);
}

void RemoveTemporaryFile(const std::string& temporary)
{
    RemoveTemporary(temporary);
}
