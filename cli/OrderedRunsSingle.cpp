#include "cli/OrderedRuns.h"

// Without threads: each job in turn, its text handed on as it is written.
void RunInOrder(std::size_t count, const OrderedJob& job, const OrderedOutput& output,
                const std::function<void(std::size_t i)>& done, const std::function<void()>& tick)
{
    for (std::size_t i = 0; i < count; ++i) {
        job(i, [&output, i](std::string_view text) {
            output(i, text);
            return true;
        });
        done(i);
        tick();
    }
}
