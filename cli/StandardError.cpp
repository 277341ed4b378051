/*
 * Serialises every write to standard error under one mutex. A message first clears any progress
 * line, and a new progress line replaces the old one in place.
 */
#include "cli/StandardError.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex Mutex;
bool LineShown = false;

// Moves to the start of the progress line and clears it.
void ClearLine()
{
    if (LineShown)
        std::fputs("\r\033[K", stderr);
    LineShown = false;
}

} // namespace

void WriteStandardError(const std::string& text)
{
    std::lock_guard lock(Mutex);
    ClearLine();
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

void ShowProgressLine(const std::string& line)
{
    std::lock_guard lock(Mutex);
    ClearLine();
    if (!line.empty()) {
        std::fputs(line.c_str(), stderr);
        LineShown = true;
    }
    std::fflush(stderr);
}
