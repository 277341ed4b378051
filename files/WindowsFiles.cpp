#include "files/WindowsFiles.h"

#include "files/PathFolder.h"
#include "recording/WindowsPaths.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>

namespace {

// The temporary files that writers hold, by their paths for the system.
std::mutex Mutex;
std::set<std::wstring> Temporaries;

// Pauses between tries at placing a temporary file, in milliseconds: a virus scanner or an
// indexer that opened a file a moment ago holds it only for so long.
constexpr DWORD PlacementPauses[] = {20, 40, 80, 160, 320};

// Six letters or digits that make a name of its own, in a folder whose names ignore case.
std::string UniqueSuffix()
{
    static std::atomic<std::uint64_t> counter = 0;
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    std::uint64_t bits = static_cast<std::uint64_t>(now.QuadPart) ^ (std::uint64_t{GetCurrentProcessId()} << 32)
                       ^ (++counter * 0x9E3779B97F4A7C15);
    bits = (bits ^ (bits >> 30)) * 0xBF58476D1CE4E5B9;
    bits = (bits ^ (bits >> 27)) * 0x94D049BB133111EB;
    bits ^= bits >> 31;
    std::string suffix;
    for (int i = 0; i < 6; ++i, bits /= 36)
        suffix += "abcdefghijklmnopqrstuvwxyz0123456789"[bits % 36];
    return suffix;
}

// The errors of a file that another program holds for a moment.
bool HeldForAMoment(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED || error == ERROR_LOCK_VIOLATION
        || error == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

// Replaces the target, keeping its attributes and ACL; where there is none, or a failed
// replacement took it away (and says so in tookTarget), the temporary file is renamed to it.
bool ReplaceOrMove(const std::wstring& temporary, const std::wstring& target, DWORD& error, bool& tookTarget)
{
    if (ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                     REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr, nullptr))
        return true;
    error = GetLastError();
    tookTarget = tookTarget || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT;
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_UNABLE_TO_MOVE_REPLACEMENT)
        return false;
    if (MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    error = GetLastError();
    return false;
}

} // namespace

HANDLE OpenExistingToWrite(const std::string& path)
{
    const std::wstring wide = WidePath(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

HANDLE CreateTemporaryBeside(const std::string& target, std::string& name)
{
    std::lock_guard lock(Mutex);
    for (;;) {
        name = FolderPrefix(target) + ".kovelo-" + UniqueSuffix();
        std::wstring wide = WidePath(name);
        // Shared for deletion, so that Ctrl+C can remove it while it is written.
        const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            Temporaries.insert(std::move(wide));
            return handle;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            name.clear();
            SetLastError(error);
            return INVALID_HANDLE_VALUE;
        }
    }
}

bool PlaceTemporary(std::string& temporary, const std::string& target)
{
    std::lock_guard lock(Mutex);
    const std::wstring from = WidePath(temporary);
    const std::wstring to = WidePath(target);
    DWORD error = ERROR_SUCCESS;
    bool tookTarget = false;
    bool placed = ReplaceOrMove(from, to, error, tookTarget);
    for (const DWORD pause : PlacementPauses) {
        if (placed || !HeldForAMoment(error))
            break;
        Sleep(pause);
        placed = ReplaceOrMove(from, to, error, tookTarget);
    }
    const bool keep = !placed && tookTarget && GetFileAttributesW(to.c_str()) == INVALID_FILE_ATTRIBUTES;
    if (placed || keep)
        Temporaries.erase(from);
    if (keep)
        temporary.clear();
    return placed;
}

void RemoveTemporary(const std::string& temporary)
{
    std::lock_guard lock(Mutex);
    std::wstring wide = WidePath(temporary);
    DeleteFileW(wide.c_str());
    Temporaries.erase(wide);
}

void RemoveTemporariesForExit()
{
    // Never unlocked: the process ends holding it, so that no writer makes or places another.
    Mutex.lock();
    for (const std::wstring& name : Temporaries)
        DeleteFileW(name.c_str());
    Temporaries.clear();
}
