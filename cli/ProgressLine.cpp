/*
 * Keeps the counts a progress line draws and turns them into its text. The constructor sizes the
 * files once, and threads add bytes and recordings through the header's atomics. Show() draws the
 * line through ShowProgressLine, and Remove() clears it again.
 */
#include "cli/ProgressLine.h"

#include "cli/Command.h"
#include "cli/Console.h"
#include "cli/FileSystem.h"
#include "cli/StandardError.h"

#include <cstdio>

namespace {

// Show() stays silent for this long after construction, so a short call leaves standard error
// untouched.
constexpr auto QuietPeriod = std::chrono::seconds(1);

// Gives bytes as decimal megabytes with one decimal: 35200000 gives "35.2".
std::string Megabytes(std::int64_t bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / 1e6);
    return text;
}

// A file whose size cannot be read counts as 0 bytes, so the total can fall short instead of
// failing.
std::int64_t TotalBytes(const std::vector<std::string>& paths)
{
    std::int64_t total = 0;
    for (const std::string& path : paths)
        total += static_cast<std::int64_t>(FileSize(path).value_or(0));
    return total;
}

} // namespace

ProgressLine::ProgressLine(const std::vector<std::string>& paths, bool wanted)
    : m_enabled(wanted && StandardErrorIsTerminal()), m_recordingCount(paths.size())
{
    // Sizes are looked up only when the line can be shown, so a quiet or redirected run reads none
    // of them.
    if (m_enabled)
        m_totalBytes = TotalBytes(paths);
}

void ProgressLine::Show()
{
    if (!m_enabled)
        return;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - m_start;
    if (elapsed < QuietPeriod)
        return;
    ShowProgressLine(std::string(ToolName) + ": "
                     + ProgressText(m_recordings, m_recordingCount, m_bytes, m_totalBytes, elapsed.count()));
    m_shown = true;
}

void ProgressLine::Remove()
{
    if (m_shown)
        ShowProgressLine("");
    m_shown = false;
}

std::string ProgressText(std::size_t recordings, std::size_t recordingCount, std::int64_t bytes,
                         std::int64_t totalBytes, double seconds)
{
    // Zero elapsed seconds gives a rate of 0 instead of a division by zero.
    const double rate = seconds > 0 ? static_cast<double>(bytes) / seconds : 0;
    return std::to_string(recordings) + " of " + std::to_string(recordingCount)
        + (recordingCount == 1 ? " recording, " : " recordings, ") + Megabytes(bytes) + " of "
        + Megabytes(totalBytes) + " MB, " + Megabytes(static_cast<std::int64_t>(rate)) + " MB/s";
}
