/*
 * Passes the text of parts made concurrently to one reader in part order. Producers queue text per
 * part under one mutex, and Drain, on the reader's thread, empties the head part and moves past it
 * only once it is closed. One condition variable serves both sides, so every change notifies all
 * waiters.
 */
#include "cli/OrderedParts.h"

#include <chrono>

namespace {

// Append waits while a part already holds 4 MiB or more not yet drained; the check comes before
// adding, so one large text can take a part past this.
constexpr std::size_t HeldBytes = std::size_t{4} << 20;

} // namespace

OrderedParts::OrderedParts(std::size_t count) : m_parts(count)
{
}

void OrderedParts::Append(std::size_t part, std::string text)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_parts[part].bytes < HeldBytes; });
    m_parts[part].bytes += text.size();
    m_parts[part].texts.push_back(std::move(text));
    m_changed.notify_all();
}

void OrderedParts::Close(std::size_t part)
{
    std::lock_guard lock(m_mutex);
    m_parts[part].closed = true;
    m_changed.notify_all();
}

void OrderedParts::Drain(const std::function<void(std::size_t part, std::string_view text)>& write,
                         const std::function<void(std::size_t part)>& done, const std::function<void()>& tick)
{
    using Clock = std::chrono::steady_clock;
    constexpr auto TickPeriod = std::chrono::milliseconds(200);
    Clock::time_point nextTick = Clock::now() + TickPeriod;
    std::unique_lock lock(m_mutex);
    while (m_head < m_parts.size()) {
        if (Clock::now() >= nextTick) {
            // tick and the other callbacks run with the lock released, so producers keep appending
            // while they work.
            lock.unlock();
            tick();
            lock.lock();
            nextTick = Clock::now() + TickPeriod;
        }
        Part& part = m_parts[m_head];
        if (!part.texts.empty()) {
            std::string text = std::move(part.texts.front());
            part.texts.pop_front();
            part.bytes -= text.size();
            m_changed.notify_all();
            lock.unlock();
            write(m_head, text);
            lock.lock();
        } else if (part.closed) {
            lock.unlock();
            done(m_head);
            lock.lock();
            ++m_head;
            m_changed.notify_all();
        } else {
            m_changed.wait_until(lock, nextTick, [&] { return !part.texts.empty() || part.closed; });
        }
    }
}
