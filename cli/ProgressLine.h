#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// The line on a terminal's standard error that tells how far a call over recordings has
// come: recordings and bytes read, and the rate. Shown once the call has run for a second,
// and only when standard error is a terminal.
class ProgressLine
{
public:
    ProgressLine(const std::vector<std::string>& paths, bool wanted);

    // From any thread.
    void AddBytes(std::int64_t bytes) { m_bytes += bytes; }
    void AddRecording() { ++m_recordings; }

    // Shows the line as it stands now, once a second has passed.
    void Show();
    void Remove();

private:
    bool m_enabled;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    std::size_t m_recordingCount;
    std::int64_t m_totalBytes = 0;
    std::atomic<std::int64_t> m_bytes = 0;
    std::atomic<std::size_t> m_recordings = 0;
    bool m_shown = false;
};

// "12 of 1000 recordings, 35.2 of 480.0 MB, 410.3 MB/s", from the figures given.
std::string ProgressText(std::size_t recordings, std::size_t recordingCount, std::int64_t bytes,
                         std::int64_t totalBytes, double seconds);
