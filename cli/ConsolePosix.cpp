/*
 * Gives the POSIX build its console behaviour: arguments pass through as they are, SIGXFSZ is
 * ignored, and standard input is read in 64 KiB chunks until end of file.
 */
#include "cli/Console.h"

#include <cerrno>
#include <csignal>
#include <unistd.h>

std::vector<std::string> ProcessArguments(int argc, char** argv)
{
    return {argv, argv + argc};
}

void PrepareProcess()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

bool StandardErrorIsTerminal()
{
    return isatty(STDERR_FILENO);
}

bool ReadStandardInput(std::string& bytes)
{
    char chunk[1 << 16];
    for (;;) {
        const ssize_t got = read(STDIN_FILENO, chunk, sizeof chunk);
        if (got == 0)
            return true;
        // A read that a signal interrupted is tried again.
        if (got < 0 && errno != EINTR)
            return false;
        if (got > 0)
            bytes.append(chunk, static_cast<std::size_t>(got));
    }
}
