// Benchmarks of CSV export and session extraction on one simulated session of a million
// samples, each against writing the same number of bytes that are already at hand. Every
// file goes through a temporary file that is synced and renamed into place, as the commands
// write them. The closing table gives the pairs as ratios and the aims they are held to.

#include "export/SessionFiles.h"
#include "export/StreamedExport.h"
#include "files/FileWriter.h"
#include "recording/RecordingFile.h"
#include "recording/Segmentation.h"
#include "recording/SessionSamples.h"
#include "tools/RecordBuilder.h"
#include "tools/Simulator.h"

#include <benchmark/benchmark.h>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Every benchmark reports its items as this many samples per iteration, and the constructor
// refuses a session whose sample count differs from it.
constexpr std::size_t SessionSamples = 1'000'000;

// The session read into memory as a session window holds it, with the bytes of its CSV and
// of its records; made once, its folder removed when the program ends.
class PreparedSession
{
public:
    // A function-local static, so the session is simulated, written and read only on the first
    // call and destroyed with the other statics at exit; if the constructor throws, the next call
    // tries again.
    static const PreparedSession& Get()
    {
        static const PreparedSession session;
        return session;
    }

    ~PreparedSession()
    {
        // The error code keeps a failed removal from throwing out of the destructor during exit.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::string Target(const char* name) const { return (folder / name).string(); }

    std::filesystem::path folder;
    // Mutable so it can be handed on through the const reference Get returns.
    mutable OpenedRecording recording;   // read by the exports straight from it
    SessionPtr session;
    std::vector<SamplePtr> samples;
    std::string csvBytes;
    std::string recordBytes;

private:
    PreparedSession()
    {
        // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable buffer, and the
        // folder name is read back from it.
        std::string pattern = (std::filesystem::temp_directory_path() / "kovelo-bench-export-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder");
        folder = pattern;

        const boost::posix_time::ptime start(boost::gregorian::date(2016, 3, 7));
        recordBytes = RecordBytes(SimulateSession(2016, SessionSamples, start));
        const std::string path = Target("session.kvd");
        // The stream is a temporary, so it is closed and flushed at the end of this statement,
        // before OpenRecording reads the file.
        std::ofstream(path, std::ios::binary).write(recordBytes.data(), static_cast<std::streamsize>(recordBytes.size()));

        std::string error;
        if (!OpenRecording(path, recording, error))
            throw std::runtime_error(error);
        // Each session found overwrites the last, so the one kept is the final one reported.
        SegmentSessions(recording.file, [&](const SessionPtr& found) { session = found; });
        if (!session || static_cast<std::size_t>(session->SampleCount) != SessionSamples
            || !ReadSessionSamples(recording.file, *session, samples))
            throw std::runtime_error("the simulated session could not be read whole");

        // Gathering every chunk gives the exact CSV that the export benchmarks write, and its size
        // is their reported byte count.
        StreamCsv(samples.begin(), samples.end(), [this](std::string_view bytes) {
            csvBytes.append(bytes);
            return true;
        });
    }
};

// Items are samples and bytes the output size, each times the iterations run: 3 iterations of a 40
// MB file report 120 MB.
void Report(benchmark::State& state, std::size_t bytes)
{
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * SessionSamples));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// The bytes in one write through the file writer.
void WriteBytes(benchmark::State& state, const std::string& target, const std::string& bytes)
{
    // A fresh writer each iteration, so every pass opens, writes and commits a whole file; the
    // first failing step stops the run, and returning skips Report so it shows no rates.
    for (auto _ : state) {
        FileWriter writer(target);
        if (!writer.Open() || !writer.Write(bytes) || !writer.Commit()) {
            state.SkipWithError("the write failed");
            return;
        }
    }
    Report(state, bytes.size());
}

void BM_BufferedWrite(benchmark::State& state)
{
    const PreparedSession& session = PreparedSession::Get();
    WriteBytes(state, session.Target("buffered.csv"), session.csvBytes);
}

void BM_ExportCsv(benchmark::State& state)
{
    const PreparedSession& session = PreparedSession::Get();
    const std::string target = session.Target("export.csv");
    for (auto _ : state) {
        // Formats from the in-memory samples and writes through the same commit path, so its ratio
        // to BM_BufferedWrite shows what formatting adds.
        if (WriteCsvFile(target, session.samples.begin(), session.samples.end()) != WriteOutcome::Written) {
            state.SkipWithError("the export failed");
            return;
        }
    }
    Report(state, session.csvBytes.size());
}

void BM_FormatCsvOnly(benchmark::State& state)
{
    const PreparedSession& session = PreparedSession::Get();
    for (auto _ : state) {
        std::size_t size = 0;
        StreamCsv(session.samples.begin(), session.samples.end(), [&size](std::string_view bytes) {
            size += bytes.size();
            return true;
        });
        // Keeps the summed size observable so the formatting loop cannot be dropped as dead code.
        benchmark::DoNotOptimize(size);
    }
    Report(state, session.csvBytes.size());
}

// As kovelo-cli export writes it: read from the recording as it is written.
void BM_ExportSession(benchmark::State& state)
{
    const PreparedSession& prepared = PreparedSession::Get();
    const std::string target = prepared.Target("streamed.csv");
    for (auto _ : state) {
        std::string failure;
        // Unlike BM_ExportCsv, the prepared sample vector is not used, so reading the recording
        // falls inside the timed loop.
        if (!ExportSession(prepared.recording, *prepared.session, {}, false, target, failure)) {
            state.SkipWithError(failure.c_str());
            return;
        }
    }
    Report(state, prepared.csvBytes.size());
}

void BM_CopyRecordingBytes(benchmark::State& state)
{
    const PreparedSession& session = PreparedSession::Get();
    WriteBytes(state, session.Target("copy.kvd"), session.recordBytes);
}

void BM_ExtractRecording(benchmark::State& state)
{
    const PreparedSession& session = PreparedSession::Get();
    const std::string target = session.Target("extract.kvd");
    for (auto _ : state) {
        if (WriteRecordingFile(target, session.samples.begin(), session.samples.end()) != WriteOutcome::Written) {
            state.SkipWithError("the extraction failed");
            return;
        }
    }
    Report(state, session.recordBytes.size());
}

// The console report, then each measured benchmark against its baseline and the aim.
class AimReporter : public benchmark::ConsoleReporter
{
public:
    using ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Failed runs and aggregates other than the mean are left out, so only single runs and
            // means are recorded.
            if (run.error_occurred || (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean"))
                continue;
            // Stored in seconds: GetAdjustedRealTime is in the milliseconds every benchmark is
            // registered with, so 750 ms becomes 0.75.
            if (run.iterations > 0)
                m_seconds[run.run_name.function_name] = run.GetAdjustedRealTime() / 1e3;   // reported in ms
        }
    }

    void Finalize() override
    {
        struct Aim
        {
            const char* measured;
            const char* baseline;
            double ratio;     // at most this multiple of the baseline; 0: no aim
            double seconds;   // at most this long; 0: no aim
        };
        // BM_FormatCsvOnly has no limits, so its row shows only the ratio; BM_ExportCsv must meet
        // both its ratio and its time.
        const Aim aims[] = {
            {"BM_ExportCsv", "BM_BufferedWrite", 5.0, 1.5},
            {"BM_ExportSession", "BM_BufferedWrite", 2.5, 0.0},
            {"BM_FormatCsvOnly", "BM_BufferedWrite", 0.0, 0.0},
            {"BM_ExtractRecording", "BM_CopyRecordingBytes", 2.0, 0.0},
        };
        std::ostream& out = GetOutputStream();
        out << std::fixed << std::setprecision(2) << "\nAgainst the baselines (one session of " << SessionSamples
            << " samples):\n";
        for (const Aim& aim : aims) {
            const auto measured = m_seconds.find(aim.measured);
            const auto baseline = m_seconds.find(aim.baseline);
            // Rows whose benchmarks did not run or failed, as when a filter excludes them, are
            // left out.
            if (measured == m_seconds.end() || baseline == m_seconds.end())
                continue;
            // An export of 1.20 s against a 0.30 s write gives 4.00x, which meets the 5.0x and 1.5
            // s aims.
            const double ratio = measured->second / baseline->second;
            out << "  " << std::left << std::setw(22) << aim.measured << std::right << std::setw(8)
                << measured->second << " s " << std::setw(7) << ratio << "x " << aim.baseline;
            if (aim.ratio > 0 || aim.seconds > 0) {
                // A zero limit counts as met, so only the limits that are set decide.
                const bool met = (aim.ratio == 0 || ratio <= aim.ratio)
                              && (aim.seconds == 0 || measured->second <= aim.seconds);
                out << "   aim";
                // Precision drops to one place for the limits and returns to two at the row's end,
                // since it stays set on the stream.
                if (aim.ratio > 0)
                    out << " <= " << std::setprecision(1) << aim.ratio << "x";
                if (aim.seconds > 0)
                    out << ", <= " << std::setprecision(1) << aim.seconds << " s";
                out << std::setprecision(2) << (met ? ": met" : ": MISSED");
            }
            out << '\n';
        }
    }

private:
    std::map<std::string, double> m_seconds;   // real time per iteration, by benchmark
};

} // namespace

// Real time, since syncing and renaming files waits on the disk; the millisecond unit is what
// ReportRuns divides by a thousand.
BENCHMARK(BM_BufferedWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportSession)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FormatCsvOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyRecordingBytes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExtractRecording)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Colour only when standard output is a terminal, so redirected output stays plain.
    AimReporter reporter(isatty(fileno(stdout)) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
