/*
 * Runs one table function over every recording the arguments stand for, through RunInOrder. Each
 * job writes its recording's part into its own TableWriter and keeps its warnings. The write
 * callback passes the parts on, with separators between them. The done callback reports a
 * recording's warnings after its part, and the last callback redraws the progress line. The status
 * stays Success only when every folder was read whole and every table call returned true.
 */
#include "cli/RecordingsRun.h"

#include "cli/CliOutput.h"
#include "cli/Command.h"
#include "cli/OrderedRuns.h"
#include "cli/ProgressLine.h"
#include "cli/RecordingPaths.h"
#include "cli/SessionArguments.h"
#include "recording/SampleRecord.h"

#include <atomic>
#include <vector>

int RunOverRecordings(const SessionArguments& arguments, std::span<const std::string_view> columns,
                      RecordingTable table, CliOutput& out)
{
    const RecordingPaths list = ListRecordings(arguments.files);
    const std::vector<std::string>& paths = list.paths;
    // A folder counts as many even when it holds one recording, so the File column and the "files"
    // array appear whenever a folder is given.
    const bool many = paths.size() > 1 || list.folderGiven;
    TableWriter document(out, arguments.format);
    if (many)
        document.BeginMany(columns);

    ProgressLine progress(paths, !arguments.quiet);
    // It is atomic because jobs set it to false from the threads RunInOrder runs them on.
    std::atomic<bool> allUsed = list.complete;
    // Each recording's messages, written in the recordings' order as their tables are.
    std::vector<std::vector<std::string>> messages(paths.size());
    const auto job = [&](std::size_t i, const CliOutput::Writer& write) {
        MessageCapture capture;
        CliOutput partOut(write);
        TableWriter part(partOut, arguments.format, {many, paths[i]});
        // told holds the samples already reported, so each report adds only the new ones: reports
        // of 100 and then 250 done add 100 and then 150 samples, times SampleRecord::Size bytes.
        std::int64_t told = 0;
        const RecordingJob job{paths[i], part, many, [&](std::int64_t done, std::int64_t) {
                                   progress.AddBytes((done - told) * SampleRecord::Size);
                                   told = done;
                                   return true;
                               }};
        if (!table(job))
            allUsed = false;
        partOut.Flush();
        progress.AddRecording();
        messages[i] = std::move(capture.messages);
    };
    // It starts at paths.size(), which is no part's index, so the first text always begins a new
    // part; a separator goes only before later parts, and only when many.
    std::size_t lastPart = paths.size();
    bool anyPart = false;
    const auto write = [&](std::size_t part, std::string_view text) {
        if (part != lastPart) {
            if (anyPart && many)
                document.SeparatePart();
            lastPart = part;
            anyPart = true;
        }
        out.Pending() += text;
        out.LineDone();
    };
    const auto done = [&](std::size_t i) {
        for (const std::string& message : messages[i])
            ReportWarning(message);
    };
    RunInOrder(paths.size(), job, write, done, [&] { progress.Show(); });
    progress.Remove();
    if (many)
        document.EndMany();
    return allUsed ? ExitStatus::Success : ExitStatus::Failure;
}
