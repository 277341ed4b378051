#include "cli/RecordingsRun.h"

#include "cli/CliOutput.h"
#include "cli/Command.h"
#include "cli/OrderedParts.h"
#include "cli/ProgressLine.h"
#include "cli/RecordingPaths.h"
#include "cli/SessionArguments.h"
#include "recording/SampleRecord.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

std::size_t WorkerCount(std::size_t recordings)
{
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::max<std::size_t>(1, std::min(cores, recordings));
}

} // namespace

int RunOverRecordings(const SessionArguments& arguments, std::span<const std::string_view> columns,
                      RecordingTable table, CliOutput& out)
{
    const RecordingPaths list = ListRecordings(arguments.files);
    const std::vector<std::string>& paths = list.paths;
    const bool many = paths.size() > 1 || list.folderGiven;
    TableWriter document(out, arguments.format);
    if (many)
        document.BeginMany(columns);

    ProgressLine progress(paths, !arguments.quiet);
    OrderedParts parts(paths.size());
    std::atomic<std::size_t> next = 0;
    std::atomic<bool> allUsed = list.complete;
    const auto work = [&] {
        for (std::size_t i; (i = next++) < paths.size();) {
            CliOutput partOut([&parts, i](std::string_view text) {
                parts.Append(i, std::string(text));
                return true;
            });
            TableWriter part(partOut, arguments.format, {many, paths[i]});
            std::int64_t told = 0;
            const RecordingJob job{paths[i], part, many, [&](std::int64_t done, std::int64_t) {
                                       progress.AddBytes((done - told) * SampleRecord::Size);
                                       told = done;
                                       return true;
                                   }};
            if (!table(job))
                allUsed = false;
            partOut.Flush();
            parts.Close(i);
            progress.AddRecording();
        }
    };
    std::vector<std::jthread> workers;
    for (std::size_t w = 0; w < WorkerCount(paths.size()); ++w)
        workers.emplace_back(work);

    std::size_t lastPart = paths.size();
    bool anyPart = false;
    parts.Drain(
        [&](std::size_t part, std::string_view text) {
            if (part != lastPart) {
                if (anyPart && many)
                    document.SeparatePart();
                lastPart = part;
                anyPart = true;
            }
            out.Pending() += text;
            out.LineDone();
        },
        [&] { progress.Show(); });
    workers.clear();
    progress.Remove();
    if (many)
        document.EndMany();
    return allUsed ? ExitStatus::Success : ExitStatus::Failure;
}
