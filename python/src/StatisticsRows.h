#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A block of recordings' part of kovelo-cli stats --format csv, as kovelo-cli writes it: their
// rows in order (each led by the File column when it is one of many), made by a thread of its
// own and handed on in parts of about PartSize bytes, at most partsAhead (2 or more) parts ahead
// of the reader, so that memory stays bounded whatever the recordings hold. The thread never
// needs the Python interpreter; Stop or the destructor ends it.
class StatisticsRows
{
public:
    static constexpr std::size_t PartSize = 1 << 20;

    StatisticsRows(std::vector<std::string> paths, bool many, std::size_t partsAhead);
    ~StatisticsRows();
    StatisticsRows(const StatisticsRows&) = delete;
    StatisticsRows& operator=(const StatisticsRows&) = delete;

    struct Part
    {
        std::string text;   // empty when no part is left
        bool last;
    };
    // The next part, waiting for it and for what follows it, so that the last says so.
    Part NextPart();
    // Once NextPart gave the last: the messages kovelo-cli writes to standard error about the
    // recordings, and whether every one could be used and read whole.
    std::vector<std::string> Messages();
    bool AllUsed();

    // Ends the work: no part follows.
    void Stop();

private:
    void Make(const std::vector<std::string>& paths, bool many);
    // Waits while partsAhead parts wait; false once stopped.
    bool HandOn(std::string part);
    bool Stopped();

    const std::size_t m_partsAhead;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::string> m_parts;
    std::vector<std::string> m_messages;
    bool m_allUsed = true;
    bool m_finished = false;
    bool m_stopped = false;
    std::thread m_thread;
};
