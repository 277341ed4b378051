#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// The output of many parts made at once on several threads, handed on in the parts' order:
// the first unfinished part as it comes, each later one once those before it are done. A part
// waits in Append() while it holds more than a few megabytes not handed on yet, so memory
// stays bounded however large the parts are and however slow the reader.
class OrderedParts
{
public:
    explicit OrderedParts(std::size_t count);

    // For the thread that makes the part.
    void Append(std::size_t part, std::string text);
    void Close(std::size_t part);

    // Hands on the text of every part, in order, each closed part's end to done, until all
    // are closed; tick is called about five times a second meanwhile.
    void Drain(const std::function<void(std::size_t part, std::string_view text)>& write,
               const std::function<void(std::size_t part)>& done, const std::function<void()>& tick);

private:
    struct Part
    {
        std::deque<std::string> texts;
        std::size_t bytes = 0;
        bool closed = false;
    };

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Part> m_parts;
    std::size_t m_head = 0;   // the part handed on now
};
