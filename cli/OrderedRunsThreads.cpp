/*
 * Runs the jobs on a pool of threads that take indices from a shared atomic counter. Each job's
 * writes are queued in OrderedParts while the calling thread drains them in index order.
 */
#include "cli/OrderedRuns.h"

#include "cli/OrderedParts.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

std::size_t WorkerCount(std::size_t jobs)
{
    // hardware_concurrency may report 0, hence the floor of 1; with 10 jobs on 4 cores, 4 workers
    // run.
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::max<std::size_t>(1, std::min(cores, jobs));
}

} // namespace

void RunInOrder(std::size_t count, const OrderedJob& job, const OrderedOutput& output,
                const std::function<void(std::size_t i)>& done, const std::function<void()>& tick)
{
    OrderedParts parts(count);
    std::atomic<std::size_t> next = 0;
    const auto work = [&] {
        for (std::size_t i; (i = next++) < count;) {
            job(i, [&parts, i](std::string_view text) {
                parts.Append(i, std::string(text));
                return true;
            });
            parts.Close(i);
        }
    };
    std::vector<std::jthread> workers;
    for (std::size_t w = 0; w < WorkerCount(count); ++w)
        workers.emplace_back(work);
    // Drain returns once every part is closed; the jthreads then join as workers is destroyed.
    parts.Drain(output, done, tick);
}
