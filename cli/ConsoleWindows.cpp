#include "cli/Console.h"

#include "files/WindowsFiles.h"
#include "recording/WindowsPaths.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#include <windows.h>

namespace {

// The status a POSIX shell gives a call that Ctrl+C ended, which scripts on any system test.
constexpr UINT InterruptedStatus = 130;

// The console as it was found, put back at the end.
UINT OriginalOutputPage = 0;
DWORD OriginalErrorMode = 0;
bool ErrorModeChanged = false;
// Whether standard error is a console that takes the progress line's escape sequences.
bool ProgressConsole = false;

void RestoreConsole()
{
    if (OriginalOutputPage != 0)
        SetConsoleOutputCP(OriginalOutputPage);
    if (ErrorModeChanged)
        SetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), OriginalErrorMode);
}

bool IsConsole(HANDLE handle)
{
    DWORD mode;
    return GetConsoleMode(handle, &mode);
}

// Ctrl+C, Ctrl+Break or a closed console window end the call at once, leaving no temporary file.
BOOL WINAPI EndOnInterrupt(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    RemoveTemporariesForExit();
    RestoreConsole();
    // Nothing of the C runtime runs after this: another thread may hold its locks.
    TerminateProcess(GetCurrentProcess(), InterruptedStatus);
    return TRUE;
}

} // namespace

std::vector<std::string> ProcessArguments(int argc, char** argv)
{
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide)
        return {argv, argv + argc};
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(Utf8Text(wide[i]));
    LocalFree(wide);
    return arguments;
}

void PrepareProcess()
{
    // Bytes as they are: a table ends its lines with \n, as on every other system.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    if (IsConsole(GetStdHandle(STD_OUTPUT_HANDLE)) || IsConsole(GetStdHandle(STD_ERROR_HANDLE))) {
        OriginalOutputPage = GetConsoleOutputCP();
        SetConsoleOutputCP(CP_UTF8);
    }
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (GetConsoleMode(error, &OriginalErrorMode)) {
        ErrorModeChanged = SetConsoleMode(error, OriginalErrorMode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
        ProgressConsole = ErrorModeChanged;
    }
    std::atexit(RestoreConsole);
    SetConsoleCtrlHandler(EndOnInterrupt, TRUE);
}

bool StandardErrorIsTerminal()
{
    return ProgressConsole;
}

bool ReadStandardInput(std::string& bytes)
{
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    char chunk[1 << 16];
    for (;;) {
        DWORD got = 0;
        // A pipe whose writer closed it has been read whole.
        if (!ReadFile(input, chunk, sizeof chunk, &got, nullptr))
            return GetLastError() == ERROR_BROKEN_PIPE;
        if (got == 0)
            return true;
        bytes.append(chunk, got);
    }
}
