#pragma once

#include "cli/CliOutput.h"

#include <cstddef>
#include <functional>
#include <string_view>

// Runs job(i, write) for each i from 0 to count, on every core where the build has threads
// and one after the other where it has none; what each job writes reaches output in the order
// of i, as it comes, and done(i) follows the last of it. tick is called meanwhile: about five
// times a second with threads, after each job without.
using OrderedJob = std::function<void(std::size_t i, const CliOutput::Writer& write)>;
using OrderedOutput = std::function<void(std::size_t i, std::string_view text)>;
void RunInOrder(std::size_t count, const OrderedJob& job, const OrderedOutput& output,
                const std::function<void(std::size_t i)>& done, const std::function<void()>& tick);
