/*
 * Runs a stats table writer on a thread of its own and hands its CSV text to a reader through a
 * bounded queue. Make, started by the constructor, is the producer: it writes each path's table
 * through a CliOutput whose sink gathers text into parts and queues them with HandOn. NextPart is
 * the consumer. One mutex and one condition variable guard the queue and the flags. Each change
 * wakes all waiters, since producer and consumer wait on the same variable for different
 * conditions.
 */
#include "StatisticsRows.h"

#include "cli/CliOutput.h"
#include "cli/Command.h"
#include "cli/StatisticsTable.h"
#include "cli/TableWriter.h"

#include <cstdint>
#include <utility>

StatisticsRows::StatisticsRows(std::vector<std::string> paths, bool many, std::size_t partsAhead)
    : m_partsAhead(partsAhead)
{
    // Started in the body, after every member is built, because Make uses them from its first
    // step.
    m_thread = std::thread([this, paths = std::move(paths), many] { Make(paths, many); });
}

StatisticsRows::~StatisticsRows()
{
    // Stop comes first so that a HandOn waiting for room returns false and Make ends; otherwise
    // join would wait forever on a reader that stopped reading.
    Stop();
    m_thread.join();
}

void StatisticsRows::Stop()
{
    const std::lock_guard lock(m_mutex);
    m_stopped = true;
    m_parts.clear();
    m_changed.notify_all();
}

bool StatisticsRows::Stopped()
{
    const std::lock_guard lock(m_mutex);
    return m_stopped;
}

StatisticsRows::Part StatisticsRows::NextPart()
{
    std::unique_lock lock(m_mutex);
    // Waits for two parts, not one, so it can tell whether the part it returns is the last: with
    // just {A} queued and Make running, it waits until a second part comes or Make finishes, which
    // marks A last.
    m_changed.wait(lock, [this] { return m_parts.size() > 1 || m_finished || m_stopped; });
    // Empty only once stopped, or when Make finished without producing text.
    if (m_parts.empty())
        return {{}, true};
    std::string text = std::move(m_parts.front());
    m_parts.pop_front();
    // Wakes a HandOn waiting for room.
    m_changed.notify_all();
    return {std::move(text), m_finished && m_parts.empty()};
}

std::vector<std::string> StatisticsRows::Messages()
{
    const std::lock_guard lock(m_mutex);
    return m_messages;
}

bool StatisticsRows::AllUsed()
{
    const std::lock_guard lock(m_mutex);
    return m_allUsed;
}

bool StatisticsRows::HandOn(std::string part)
{
    std::unique_lock lock(m_mutex);
    // Holds at most m_partsAhead parts; because NextPart waits for two, this needs m_partsAhead of
    // at least 2 or both sides wait forever.
    m_changed.wait(lock, [this] { return m_parts.size() < m_partsAhead || m_stopped; });
    if (m_stopped)
        return false;
    m_parts.push_back(std::move(part));
    m_changed.notify_all();
    return true;
}

void StatisticsRows::Make(const std::vector<std::string>& paths, bool many)
{
    MessageCapture capture;
    std::string part;
    CliOutput out([&](std::string_view text) {
        part += text;
        // Text gathers until it reaches PartSize, so a part can exceed PartSize by the last chunk
        // written.
        if (part.size() < PartSize)
            return true;
        return HandOn(std::exchange(part, {}));
    });
    const auto going = [this](std::int64_t, std::int64_t) { return !Stopped(); };
    bool allUsed = true;
    for (std::size_t i = 0; i < paths.size() && !Stopped(); ++i) {
        TableWriter table(out, TableFormat::Csv, {many, paths[i]});
        // The call comes before && so every path is still written after one fails.
        allUsed = WriteStatisticsTable({paths[i], table, many, going}) && allUsed;
    }
    // The tail shorter than PartSize.
    if (out.Flush() && !part.empty())
        HandOn(std::move(part));
    // Results are set together with m_finished, under the lock, so a reader that got the last part
    // sees them.
    const std::lock_guard lock(m_mutex);
    m_messages = std::move(capture.messages);
    m_allUsed = allUsed;
    m_finished = true;
    m_changed.notify_all();
}
