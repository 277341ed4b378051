// Holds a file open as another Windows program would, until its standard input closes:
//   hold-file.exe PATH ACCESS SHARE
// ACCESS is r, w or rw; SHARE the letters of what it lets others do meanwhile: r (read),
// w (write), d (delete or rename), or - for nothing. Says "held" once the file is open.
#include <cstdio>
#include <cstring>
#include <windows.h>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fputs("usage: hold-file PATH ACCESS SHARE\n", stderr);
        return 2;
    }
    const auto has = [](const char* letters, char letter) { return std::strchr(letters, letter) != nullptr; };
    const DWORD access = (has(argv[2], 'r') ? GENERIC_READ : 0) | (has(argv[2], 'w') ? GENERIC_WRITE : 0);
    const DWORD share = (has(argv[3], 'r') ? FILE_SHARE_READ : 0) | (has(argv[3], 'w') ? FILE_SHARE_WRITE : 0)
                      | (has(argv[3], 'd') ? FILE_SHARE_DELETE : 0);
    const HANDLE file = CreateFileA(argv[1], access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::printf("failed %lu\n", GetLastError());
        return 1;
    }
    std::puts("held");
    std::fflush(stdout);
    char byte;
    DWORD got;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &got, nullptr) && got > 0) {
    }
    CloseHandle(file);
    return 0;
}
