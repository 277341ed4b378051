/*
 * End-to-end tests of kovelo-cli, run as a child process through the shell, plus unit tests of
 * TableWriter and ProgressText. RunCli builds one quoted shell command, sends the child's standard
 * output and standard error to the files "stdout" and "stderr" in a TempDir, and returns the exit
 * status with both texts. RunCliReading pipes a file into standard input instead, and
 * PeakResidentKib measures peak memory through GNU time. Recordings come from RecordFields lists
 * (TwoSessions, LongSession, RangeRecording) or from the simulator. Expected output is either
 * written out by hand or rebuilt in process from the same library (AnalyseFromSamples,
 * StatisticsJson, StreamCsv, BuildSummaries), so the tool and the library must agree byte for
 * byte.
 */
#include "analysis/SessionAnalysis.h"
#include "cli/CliOutput.h"
#include "cli/ProgressLine.h"
#include "cli/TableWriter.h"
#include "export/SessionFiles.h"
#include "recording/RecordingFile.h"
#include "recording/SampleText.h"
#include "recording/Segmentation.h"
#include "recording/SessionSamples.h"
#include "recording/SummaryBuilder.h"
#include "test_recordings.h"
#include "tools/Simulator.h"
#include "support/FileChecks.h"
#include "support/LongText.h"
#include "support/NormalUser.h"
#include "support/WriteTargets.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// The outcome of one run: status is the child's exit code, or -1 when the child did not exit
// normally (for example, killed by a signal), which no test expects.
struct CliResult
{
    int status;
    // The whole of the "stdout" file after the run, or empty when the run left no such file.
    std::string out;
    std::string err;
};

// Makes text one POSIX shell word by wrapping it in single quotes, inside which nothing is
// special. Each embedded quote becomes '\'' (close the quote, an escaped quote, reopen), so it's
// becomes 'it'\''s'.
std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Reads the file's bytes unchanged. A file that cannot be opened gives an empty string, because
// inserting the unopened buffer writes nothing; RunCli relies on this for runs whose standard
// output never reaches "stdout".
std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// How kovelo-cli runs besides its arguments.
struct CliRun
{
    int fileSizeBlocks = 0;       // above 0: every file it writes is limited to that many KiB
    bool asNormalUser = false;    // as nobody when the test runs as root
    std::string folder = {};      // the working folder, when not the test's
    std::string redirect = {};    // where standard output goes instead of the file "stdout": ">&-" closes it
};

// Runs kovelo-cli with standard output and standard error in the files "stdout" and "stderr".
CliResult RunCli(const TempDir& dir, const std::vector<std::string>& arguments, const CliRun& run = {})
{
    // The layers are built from the inside out: the program, then the ulimit wrapper, then the
    // user switch, then the cd. The arguments and redirections are appended last, so they reach
    // kovelo-cli itself.
    std::string command = Quoted(KOVELO_CLI);
    // bash gets the program as $0, and the arguments appended later become "$@". The limit
    // therefore binds only this run, and exec replaces bash, so the exit status is kovelo-cli's
    // own.
    if (run.fileSizeBlocks > 0)
        command = "bash -c " + Quoted("ulimit -f " + std::to_string(run.fileSizeBlocks) + "; exec \"$0\" \"$@\"")
                + " " + command;
    if (run.asNormalUser)
        command = NormalUserCommandPrefix() + command;
    if (!run.folder.empty())
        command = "cd " + Quoted(run.folder) + " && " + command;
    for (const std::string& argument : arguments)
        command += " " + Quoted(argument);
    // Removed first so that a run whose standard output is closed or sent elsewhere reads as empty
    // rather than as the previous run's text, and so that folder-listing checks see no leftover
    // "stdout".
    std::filesystem::remove(dir.path / "stdout");
    // A custom redirect replaces the file: ">&-" closes descriptor 1, ">/dev/full" makes every
    // write fail, and "1<>" opens a file read-write on descriptor 1 without truncating it.
    command += " " + (run.redirect.empty() ? ">" + Quoted((dir.path / "stdout").string()) : run.redirect);
    command += " 2>" + Quoted((dir.path / "stderr").string());
    // std::system returns a wait status, not an exit code, so the macros unpack it.
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, FileText(dir.path / "stdout"), FileText(dir.path / "stderr")};
}

// Runs kovelo-cli with standard input read from the file.
CliResult RunCliReading(const TempDir& dir, const std::string& input, const std::vector<std::string>& arguments)
{
    // Standard input is a pipe here, not a seekable file, so reading "-" is exercised on a stream;
    // the pipeline's status is that of its last command, kovelo-cli.
    std::string command = "cat " + Quoted(input) + " | " + Quoted(KOVELO_CLI);
    for (const std::string& argument : arguments)
        command += " " + Quoted(argument);
    command += " >" + Quoted((dir.path / "stdout").string()) + " 2>" + Quoted((dir.path / "stderr").string());
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, FileText(dir.path / "stdout"), FileText(dir.path / "stderr")};
}

// The largest resident size in KiB that kovelo-cli reached, run with its output discarded.
// GNU time starts it: a process started straight from this one would count this one's own
// resident size, which exec carries over, as its peak.
long PeakResidentKib(const std::vector<std::string>& arguments)
{
    const TempDir dir;
    const std::filesystem::path report = dir.path / "peak";
    // %M makes GNU time report the maximum resident set size in KiB, and -o writes the report to
    // its own file, so the tool's standard error cannot mix into the number.
    std::string command = "/usr/bin/time -f %M -o " + Quoted(report.string()) + " " + Quoted(KOVELO_CLI);
    for (const std::string& argument : arguments)
        command += " " + Quoted(argument);
    command += " >/dev/null";
    // A failed run gives -1, which callers reject with ASSERT_GT before comparing it with the
    // limit.
    if (std::system(command.c_str()) != 0)
        return -1;
    // The report holds just the number; std::stol stops at its trailing newline.
    return std::stol(FileText(report));
}

// Session 1: records 0-2, session 2: records 3-4.
std::vector<RecordFields> TwoSessions()
{
    // Every record lies at 10:00:xx. The jump from 10:00:02 to 10:00:10 separates the sessions,
    // and the field values feed the hand-worked expectations in
    // StatsAndEventsOfAHandBuiltRecording.
    RecordFields first = At(10, 0, 0);
    // OC mask 0x1 on records 0 and 1 and 0x2 on record 2: OC cell A is on from record 0 until
    // record 2, where cell B comes on.
    first.ocMask = 0x1;
    first.flagI = true;
    // Charge rates 5, -3 and -1024 give the session its minimum -1024, its maximum 5 and a mean of
    // (5 - 3 - 1024) / 3.
    first.chargeRate = 5;
    RecordFields second = At(10, 0, 1);
    second.ocMask = 0x1;
    second.flagB = true;
    second.tempValue = 522;
    second.tempReference = 500;
    second.stackRaw = 31;
    second.chargeRate = -3;
    RecordFields third = At(10, 0, 2);
    third.ocMask = 0x2;
    // Bit 19 of the ODC mask, which the outputs show as cell T ('A' + 19).
    third.odcMask = 0x80000;
    third.stackRaw = 1023;
    third.chargeRate = -1024;
    return {first, second, third, At(10, 0, 10), At(10, 0, 11)};
}

// A sanitized kovelo-cli holds shadow memory and a quarantine: its resident size says nothing.
#ifdef KOVELO_SANITIZED
constexpr bool Sanitized = true;
#else
// When true, the resident-size tests skip themselves.
constexpr bool Sanitized = false;
#endif

// Whether the build has plot's drawing program; a build of the Qt-free core alone has not.
#ifdef KOVELO_DRAWS_PLOTS
constexpr bool DrawsPlots = true;
#else
// Gates the plot cases; without them the remaining cases still run.
constexpr bool DrawsPlots = false;
#endif

// The header of a single recording's sessions table; tables over several recordings add a File
// column in front.
const std::string SessionsHeader = "#\tStart\tEnd\tSamples\n";
const std::string SamplesHeader = "Time\tF\tOC\tODC\tTemp\tStack\tCharge\tCount\n";
// One character position per cell, 20 in all (A to T), each blank when the cell is off. A set cell
// shows its letter at its own position, as cellA, cellB and cellT in SamplesRawAndFiltered show.
const std::string NoCells = "                    ";
const std::string CsvHeader = "Time,Flags,OCA,OCB,OCC,OCD,OCE,OCF,OCG,OCH,OCI,OCJ,OCK,OCL,OCM,OCN,OCO,OCP,OCQ,OCR,OCS,"
                              "OCT,ODCA,ODCB,ODCC,ODCD,ODCE,ODCF,ODCG,ODCH,ODCI,ODCJ,ODCK,ODCL,ODCM,ODCN,ODCO,ODCP,"
                              "ODCQ,ODCR,ODCS,ODCT,Temp,Stack,Charge Rate\n";
// Twenty zeros: one CSV column per cell of a mask with no bit set, matching the OCA to OCT or ODCA
// to ODCT columns of CsvHeader.
const std::string NoCsvCells = "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";

// A session of count samples one second apart from 10:00:00.
std::vector<RecordFields> LongSession(int count)
{
    // Each index becomes hours, minutes and seconds from 10:00:00. For example, i = 4999 gives 10
    // + 1, 4999 / 60 % 60 = 23 and 4999 % 60 = 19, that is 11:23:19.
    std::vector<RecordFields> records;
    for (int i = 0; i < count; ++i)
        records.push_back(At(10 + i / 3600, i / 60 % 60, i % 60));
    return records;
}

} // namespace

TEST(Cli, SessionsListsEverySession)
{
    TempDir dir;
    std::vector<RecordFields> records = TwoSessions();
    // A one-record third session: it gets no row, only the warning on standard error, and the
    // status stays 0.
    records.push_back(At(11, 0, 0));
    const CliResult result = RunCli(dir, {"sessions", dir.Write("r.kvd", RecordingBytes(records))});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, SessionsHeader
                              + "1\t2016-Mar-07 10:00:00\t2016-Mar-07 10:00:02\t3\n"
                                "2\t2016-Mar-07 10:00:10\t2016-Mar-07 10:00:11\t2\n");
    EXPECT_EQ(result.err, "kovelo-cli: Last session contains just one sample\n");
}

TEST(Cli, SessionsOfAnEmptyFile)
{
    TempDir dir;
    // An empty recording is valid: header only, no warning, status 0.
    const CliResult result = RunCli(dir, {"sessions", dir.Write("empty.kvd", "")});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, SessionsHeader);
    EXPECT_EQ(result.err, "");
}

TEST(Cli, SamplesRawAndFiltered)
{
    TempDir dir;
    const std::string path = dir.Write("r.kvd", RecordingBytes(TwoSessions()));
    // Layouts of a 20-position cell column with only A, only B or only T set.
    const std::string cellA = "A" + std::string(19, ' ');
    const std::string cellB = " B" + std::string(18, ' ');
    const std::string cellT = std::string(19, ' ') + "T";
    // The third record's row is the same raw and filtered. Its Flags field is empty, so two tabs
    // follow the time.
    const std::string third = "2016-Mar-07 10:00:02\t\t" + cellB + "\t" + cellT + "\t25.00\t 0.0\t-1024\t1\n";

    const CliResult raw = RunCli(dir, {"samples", path, "1"});
    EXPECT_EQ(raw.status, 0);
    EXPECT_EQ(raw.err, "");
    EXPECT_EQ(raw.out, SamplesHeader
                           + "2016-Mar-07 10:00:00\tI\t" + cellA + "\t" + NoCells + "\t25.00\t33.0\t5\t1\n"
                           + "2016-Mar-07 10:00:01\tB\t" + cellA + "\t" + NoCells + "\t23.04\t32.0\t-3\t1\n"
                           + third);

    // --filter merges the first two samples into one row with Count 2: flags IB, temperature
    // (25.00 + 23.04) / 2 = 24.02, stack (33.0 + 32.0) / 2 = 32.5 and charge rate (5 - 3) / 2 = 1.
    const CliResult filtered = RunCli(dir, {"samples", path, "1", "--filter"});
    EXPECT_EQ(filtered.status, 0);
    EXPECT_EQ(filtered.out, SamplesHeader
                                + "2016-Mar-07 10:00:00\tIB\t" + cellA + "\t" + NoCells + "\t24.02\t32.5\t1\t2\n"
                                + third);
    // Options may come before the positional arguments with the same result.
    EXPECT_EQ(RunCli(dir, {"samples", "--filter", path, "1"}).out, filtered.out);
}

TEST(Cli, SamplesOfALongSessionAreWrittenWhole)
{
    TempDir dir;
    std::vector<RecordFields> records;
    // From 00:00:00 the 5000th record, i = 4999, falls at 01:23:19, the time of the last expected
    // line.
    for (int i = 0; i < 5000; ++i)
        records.push_back(At(i / 3600, i / 60 % 60, i % 60));
    const CliResult result = RunCli(dir, {"samples", dir.Write("long.kvd", RecordingBytes(records)), "1"});
    EXPECT_EQ(result.status, 0);
    // A header plus one line for every one of the 5000 samples, so no buffered tail is lost.
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 5001);
    const std::string last =
        "2016-Mar-07 01:23:19\t\t" + NoCells + "\t" + NoCells + "\t25.00\t33.0\t0\t1\n";
    ASSERT_GE(result.out.size(), last.size());
    EXPECT_EQ(result.out.substr(result.out.size() - last.size()), last);
}

TEST(Cli, UnusableFilesAndSessionNumbersFailWithAMessage)
{
    TempDir dir;
    const std::string good = dir.Write("r.kvd", RecordingBytes(TwoSessions()));
    // Records take 20 bytes (session 2 sits at byte offsets 60 to 99 in the extract test), so 41
    // bytes is no whole number of records.
    const std::string odd = dir.Write("odd.kvd", std::string(41, '\0'));
    const std::string missing = (dir.path / "missing.kvd").string();
    const std::string fifo = (dir.path / "fifo.kvd").string();
    // Nothing ever writes to the fifo, so opening and reading it would wait; the expected result
    // is an opening error instead.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Each case gives the arguments and the message expected after "kovelo-cli: ".
    const struct {
        std::vector<std::string> arguments;
        std::string err;
    } cases[] = {
        {{"sessions", missing}, "Error opening " + missing + "\n"},
        {{"samples", missing, "1"}, "Error opening " + missing + "\n"},
        {{"sessions", odd}, "File size is not a multiple of sample size\n"},
        {{"samples", odd, "1"}, "File size is not a multiple of sample size\n"},
        {{"samples", good, "0"}, "No session 0: the file holds 2 sessions\n"},
        {{"samples", good, "3"}, "No session 3: the file holds 2 sessions\n"},
        {{"samples", good, "99999999999999999999999"},
         "No session 99999999999999999999999: the file holds 2 sessions\n"},
        {{"samples", good, "x"}, "Not a session number: x\n"},
        {{"samples", good, "-1"}, "Not a session number: -1\n"},
        {{"samples", good, "1x"}, "Not a session number: 1x\n"},
        {{"samples", good, ""}, "Not a session number: \n"},
        {{"sessions", fifo}, "Error opening " + fifo + "\n"},
        {{"samples", "/dev/zero", "1"}, "Error opening /dev/zero\n"},
        {{"export", missing, "1"}, "Error opening " + missing + "\n"},
        {{"extract", missing, "1", "-o", (dir.path / "out.kvd").string()}, "Error opening " + missing + "\n"},
        {{"export", good, "3"}, "No session 3: the file holds 2 sessions\n"},
        {{"extract", good, "0", "-o", (dir.path / "out.kvd").string()}, "No session 0: the file holds 2 sessions\n"},
        {{"stats", missing}, "Error opening " + missing + "\n"},
        {{"stats", missing, "1"}, "Error opening " + missing + "\n"},
        {{"stats", odd}, "File size is not a multiple of sample size\n"},
        {{"stats", good, "3"}, "No session 3: the file holds 2 sessions\n"},
        {{"stats", good, "x", "--format", "json"}, "Not a session number: x\n"},
        {{"events", missing, "1"}, "Error opening " + missing + "\n"},
        {{"events", good, "0"}, "No session 0: the file holds 2 sessions\n"},
        {{"events", good, "3", "--format", "csv"}, "No session 3: the file holds 2 sessions\n"},
    };
    // Every failure in this table has status 2 and writes nothing to standard output.
    for (const auto& c : cases) {
        const CliResult result = RunCli(dir, c.arguments);
        EXPECT_EQ(result.status, 2) << c.err;
        EXPECT_EQ(result.out, "") << c.err;
        EXPECT_EQ(result.err, "kovelo-cli: " + c.err);
    }
}

// Each wrong command line gives one line on standard error that names the help to read.
TEST(Cli, UsageErrors)
{
    // Each case pairs a wrong command line with the help command its message must point to.
    TempDir dir;
    const std::string good = dir.Write("r.kvd", RecordingBytes(TwoSessions()));
    const struct {
        std::vector<std::string> arguments;
        std::string help;
    } cases[] = {
        {{}, "kovelo-cli --help"},
        {{"bogus"}, "kovelo-cli --help"},
        {{"--bogus"}, "kovelo-cli --help"},
        {{"sessions"}, "kovelo-cli sessions --help"},
        {{"sessions", good, "--filter"}, "kovelo-cli sessions --help"},
        {{"samples", good}, "kovelo-cli samples --help"},
        {{"samples", good, "1", "2"}, "kovelo-cli samples --help"},
        {{"samples", good, "1", "--fast"}, "kovelo-cli samples --help"},
        {{"samples", good, "1", "-o", "out.csv"}, "kovelo-cli samples --help"},
        {{"samples", good, "1", "--format", "xml"}, "kovelo-cli samples --help"},
        {{"export", good}, "kovelo-cli export --help"},
        {{"export", good, "1", "-o"}, "kovelo-cli export --help"},
        {{"export", good, "1", "--format", "csv"}, "kovelo-cli export --help"},
        {{"extract", good, "1"}, "kovelo-cli extract --help"},
        {{"extract", good, "1", "--filter", "-o", "out.kvd"}, "kovelo-cli extract --help"},
        {{"stats"}, "kovelo-cli stats --help"},
        {{"stats", good, "--format"}, "kovelo-cli stats --help"},
        {{"stats", good, "--format", "xml"}, "kovelo-cli stats --help"},
        {{"stats", good, "--format", "JSON"}, "kovelo-cli stats --help"},
        {{"stats", good, "--filter"}, "kovelo-cli stats --help"},
        {{"events", good}, "kovelo-cli events --help"},
        {{"events", good, "1", "--format", "tsv", "2"}, "kovelo-cli events --help"},
        {{"events", good, "1", "--format"}, "kovelo-cli events --help"},
        {{"events", good, "1", "-o", "out.tsv"}, "kovelo-cli events --help"},
        {{"plot", good, "1"}, "kovelo-cli plot --help"},
    };
    for (const auto& c : cases) {
        const CliResult result = RunCli(dir, c.arguments);
        EXPECT_EQ(result.status, 2) << result.err;
        EXPECT_EQ(result.out, "");
        // rfind from position 0 tests only for a match at the start, that is, whether the text
        // begins with the prefix.
        EXPECT_EQ(result.err.rfind("kovelo-cli: ", 0), 0u) << result.err;
        // Exactly one newline: the message fits on one line.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_NE(result.err.find("(see '" + c.help + "')"), std::string::npos) << result.err;
    }
}

// The tool's help lists every command; each command's help gives its arguments, every
// option it takes and what it writes.
TEST(Cli, HelpDocumentsEveryCommand)
{
    TempDir dir;
    for (const char* option : {"--help", "-h"}) {
        const CliResult result = RunCli(dir, {option});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        for (const char* command : {"sessions", "samples", "stats", "events", "export", "extract", "plot"})
            EXPECT_NE(result.out.find(std::string("  ") + command + " "), std::string::npos) << command;
        // Topics the top-level help must mention, among them the formats, the leading File column,
        // the exit status and the -- separator.
        for (const char* topic : {"--format", "tsv", "csv", "json", "leading File", "exit status", "--quiet", " -- "})
            EXPECT_NE(result.out.find(topic), std::string::npos) << topic;
    }
    // Each command's help must show its synopsis, its options and, for table commands, a column
    // name.
    const struct {
        std::string command;
        std::vector<std::string> texts;
    } commands[] = {
        {"sessions", {"sessions [OPTIONS] FILE...", "--format", "--quiet", "Samples"}},
        {"samples", {"samples [OPTIONS] FILE N", "--filter", "--format", "--from", "--to", "Count"}},
        {"stats", {"stats [OPTIONS] FILE...", "one recording and N", "--format", "--from", "--to", "--quiet", "odc_on_s"}},
        {"events", {"events [OPTIONS] FILE N", "--format", "--from", "--to", "clear_index"}},
        {"export", {"export [OPTIONS] FILE N", "--filter", "-o OUT", "--from", "--to"}},
        {"extract", {"extract [OPTIONS] FILE N", "-o OUT", "--from", "--to"}},
        {"plot", {"plot [OPTIONS] FILE N", "--filter", "-o OUT", "--size", "--from", "--to"}},
    };
    for (const auto& c : commands) {
        for (const char* option : {"--help", "-h"}) {
            const CliResult result = RunCli(dir, {c.command, option});
            EXPECT_EQ(result.status, 0) << c.command;
            EXPECT_EQ(result.err, "") << c.command;
            for (const std::string& text : c.texts)
                EXPECT_NE(result.out.find(text), std::string::npos) << c.command << ": " << text << "\n" << result.out;
        }
    }
}

TEST(Cli, VersionNamesTheToolAndItsVersion)
{
    TempDir dir;
    const CliResult result = RunCli(dir, {"--version"});
    EXPECT_EQ(result.status, 0);
    // KOVELO_VERSION comes from the build, so the test follows whatever version is built.
    EXPECT_EQ(result.out, std::string("kovelo-cli ") + KOVELO_VERSION + "\n");
    EXPECT_EQ(result.err, "");
}

TEST(Cli, ExportWritesTheCsvToStandardOutputOrAFile)
{
    TempDir dir;
    const std::string path = dir.Write("r.kvd", RecordingBytes(TwoSessions()));
    // OCA set, the other 19 OC columns 0.
    const std::string cellA = "1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
    // OCB is the second cell column and ODCT the last ODC column; the Flags field is empty.
    const std::string third = "2016-Mar-07 10:00:02,,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"
                              "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,25.00, 0.0,-1024\n";
    const std::string raw = CsvHeader + "2016-Mar-07 10:00:00,I," + cellA + "," + NoCsvCells + ",25.00,33.0,5\n"
                          + "2016-Mar-07 10:00:01,B," + cellA + "," + NoCsvCells + ",23.04,32.0,-3\n" + third;
    // The same merge as in SamplesRawAndFiltered: the first two records averaged into one row.
    const std::string filtered =
        CsvHeader + "2016-Mar-07 10:00:00,IB," + cellA + "," + NoCsvCells + ",24.02,32.5,1\n" + third;
    const std::string out = (dir.path / "out.csv").string();
    const struct {
        std::vector<std::string> arguments;
        std::string csv;
    } cases[] = {
        {{"export", path, "1"}, raw},
        {{"export", path, "1", "--filter"}, filtered},
        {{"export", "--filter", path, "1"}, filtered},
        {{"export", path, "1", "-o", out}, raw},
        {{"export", path, "1", "--filter", "-o", out}, filtered},
    };
    for (const auto& c : cases) {
        // Removed before each case so a file left by an earlier case cannot satisfy the check.
        std::filesystem::remove(out);
        const CliResult result = RunCli(dir, c.arguments);
        EXPECT_EQ(result.status, 0) << c.arguments.size();
        EXPECT_EQ(result.err, "");
        // Cases naming -o have it as the next-to-last argument: standard output must then stay
        // empty and the file must hold the CSV.
        if (c.arguments[c.arguments.size() - 2] == "-o") {
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(FileText(out), c.csv);
        } else {
            EXPECT_EQ(result.out, c.csv);
        }
    }
}

TEST(Cli, ExtractWritesTheSessionsRecordsEvenOverItsOwnFile)
{
    TempDir dir;
    std::vector<RecordFields> records = TwoSessions();
    // Set on session 2's records, which the extract copies byte for byte.
    records[3].spareWord3 = 0xFFFFFFFF;   // undecoded bits travel unchanged
    records[4].odcMask = 0xFFF00000;
    const std::string bytes = RecordingBytes(records);
    const std::string path = dir.Write("r.kvd", bytes);
    const std::string out = (dir.path / "out.kvd").string();
    // The target starts as 1000 bytes, so a 40-byte result proves it is replaced wholly rather
    // than overwritten at its start.
    dir.Write("out.kvd", std::string(1000, 'x'));

    CliResult result = RunCli(dir, {"extract", path, "2", "-o", out});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    // Session 2 is records 3 and 4: 20-byte records starting at byte 3 * 20 = 60, 40 bytes long.
    EXPECT_EQ(FileText(out), bytes.substr(60, 40));

    // The input is also the target: the result must be session 1 as it was read, its first three
    // records.
    result = RunCli(dir, {"extract", path, "1", "-o", path});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(FileText(path), bytes.substr(0, 60));
    // The shortened file reads back as one valid session.
    const CliResult sessions = RunCli(dir, {"sessions", path});
    EXPECT_EQ(sessions.out, SessionsHeader + "1\t2016-Mar-07 10:00:00\t2016-Mar-07 10:00:02\t3\n");
}

TEST(Cli, DashIsStandardOutputForEveryCommand)
{
    TempDir dir;
    const std::string bytes = RecordingBytes(TwoSessions());
    const std::string path = dir.Write("r.kvd", bytes);
    // The CSV of a plain run, the reference for the "-o -" cases.
    const std::string csv = RunCli(dir, {"export", path, "1"}).out;
    ASSERT_NE(csv, "");
    // Qt warns on standard error without a runtime folder of the user's own.
    const TempDir runtime;
    // The value is copied before setenv, because the pointer getenv returns may not survive a
    // later change of the variable.
    const char* const savedRuntime = std::getenv("XDG_RUNTIME_DIR");
    const std::string earlierRuntime = savedRuntime ? savedRuntime : "";
    // The child inherits the changed environment through std::system.
    setenv("XDG_RUNTIME_DIR", runtime.path.c_str(), 1);
    struct Case
    {
        std::vector<std::string> arguments;
        std::string out;   // the whole output, or for plot its start
    };
    std::vector<Case> cases = {
        {{"export", path, "1"}, csv},
        {{"export", path, "1", "-o", "-"}, csv},
        {{"extract", path, "1", "-o", "-"}, bytes.substr(0, 60)},
    };
    if (DrawsPlots)
        cases.push_back({{"plot", path, "1", "-o", "-", "--size", "300x300"}, "\x89PNG\r\n\x1a\n"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments.back());
        // Run in dir so that a file literally named "-" would land there, which the entries check
        // forbids.
        const CliResult result = RunCli(dir, c.arguments, {.folder = dir.path.string()});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(c.arguments[0] == "plot" ? result.out.substr(0, c.out.size()) : result.out, c.out);
        // Only the recording and the two capture files: nothing else was created.
        EXPECT_EQ(FolderEntries(dir.path), (std::set<std::string>{"r.kvd", "stdout", "stderr"}));
        // A closed descriptor and a device on which every write fails: both must end in status 2
        // with the message, on every command.
        for (const char* broken : {">&-", ">/dev/full"}) {
            SCOPED_TRACE(broken);
            const CliResult failed = RunCli(dir, c.arguments, {.folder = dir.path.string(), .redirect = broken});
            EXPECT_EQ(failed.status, 2);
            EXPECT_EQ(failed.err, "kovelo-cli: Error writing standard output\n");
            // "stdout" is absent because RunCli removed it and these redirects never create it.
            EXPECT_EQ(FolderEntries(dir.path), (std::set<std::string>{"r.kvd", "stderr"}));
        }
    }
    // Put back as it was so later tests see the original environment.
    if (savedRuntime)
        setenv("XDG_RUNTIME_DIR", earlierRuntime.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

TEST(Cli, UnwritableTargetsFailAndLeaveTheEarlierFile)
{
    TempDir dir;
    // LongSession(5000) ends at 11:23:19.
    const std::string path = dir.Write("r.kvd", RecordingBytes(LongSession(5000)));   // 100 KB, 585 KB of CSV
    const std::string missing = (dir.path / "missing" / "out").string();
    // With fileSizeBlocks 1 the child cannot write past 1 KiB, so the CSV and the records overflow
    // the limit part way through.
    const std::string full = (dir.path / "full").string();
    struct Case
    {
        std::vector<std::string> arguments;
        int fileSizeBlocks;
        std::string err;
    };
    std::vector<Case> cases = {
        {{"export", path, "1", "-o", missing}, 0, "Error opening " + missing + "\n"},
        {{"extract", path, "1", "-o", missing}, 0, "Error opening " + missing + "\n"},
        {{"export", path, "1", "-o", full}, 1, "Error writing " + full + "\n"},
        {{"extract", path, "1", "-o", full}, 1, "Error writing " + full + "\n"},
        {{"extract", path, "1", "-o", path}, 1, "Error writing " + path + "\n"},
        // An empty name, as from an empty shell variable, is no file: not standard output, not
        // a file in the working folder.
        {{"export", path, "1", "-o", ""}, 0, "Error opening ''\n"},
        {{"extract", path, "1", "-o", ""}, 0, "Error opening ''\n"},
    };
    if (DrawsPlots)
        cases.push_back({{"plot", path, "1", "-o", ""}, 0, "Error opening ''\n"});
    const std::string recording = FileText(path);
    for (const auto& c : cases) {
        const std::string& target = c.arguments.back();
        // Prefilled so that the check below proves a failed write leaves the earlier content, not
        // a truncated or partly written file.
        if (target == full)
            dir.Write("full", "earlier");
        const CliResult result =
            RunCli(dir, c.arguments, {.fileSizeBlocks = c.fileSizeBlocks, .folder = dir.path.string()});
        EXPECT_EQ(result.status, 2) << c.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "kovelo-cli: " + c.err);
        if (target == full) {
            EXPECT_EQ(FileText(full), "earlier");
        }
        // The recording is unchanged in every case, including the one that targets it.
        EXPECT_EQ(FileText(path), recording);
        std::set<std::string> expected = {"r.kvd", "stdout", "stderr"};
        if (target == full)
            expected.insert("full");
        // No temporary or partial file is left in the folder.
        EXPECT_EQ(FolderEntries(dir.path), expected) << c.err;
        // So the next case starts without the file.
        std::filesystem::remove(full);
    }
}

TEST(Cli, MinusReadsTheRecordingFromStandardInput)
{
    TempDir dir;
    const std::string good = dir.Write("r.kvd", RecordingBytes(TwoSessions()));
    CliResult result = RunCliReading(dir, good, {"sessions", "-"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, SessionsHeader
                              + "1\t2016-Mar-07 10:00:00\t2016-Mar-07 10:00:02\t3\n"
                                "2\t2016-Mar-07 10:00:10\t2016-Mar-07 10:00:11\t2\n");
    EXPECT_EQ(RunCliReading(dir, good, {"export", "-", "2"}).out, RunCli(dir, {"export", good, "2"}).out);
    EXPECT_EQ(RunCliReading(dir, good, {"stats", "-"}).out, RunCli(dir, {"stats", good}).out);
    const std::string fromInput = "{\"file\":\"-\",\"session\":1,";
    EXPECT_EQ(RunCliReading(dir, good, {"events", "-", "1", "--format", "json"}).out.substr(0, fromInput.size()),
              fromInput);

    result = RunCliReading(dir, dir.Write("odd.kvd", std::string(41, '\0')), {"sessions", "-"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "kovelo-cli: File size is not a multiple of sample size\n");
}

// 600,000 sessions of two invalid-time records each are listed as they are found.
TEST(Cli, SessionsAreListedInConstantMemory)
{
    if (Sanitized)
        GTEST_SKIP() << "resident sizes are not measured under the sanitizers";
    TempDir dir;
    const std::string path = (dir.path / "zeros.kvd").string();
    // Creates an empty file, and resize_file then extends it with zero bytes: 1,200,000 records of
    // 20 bytes, 24 MB.
    std::ofstream(path).close();
    std::filesystem::resize_file(path, 1'200'000 * 20);
    const long peak = PeakResidentKib({"sessions", path});
    ASSERT_GT(peak, 0);
    // 32 MiB, under the 24 MB file plus what listing 600,000 sessions at once would cost.
    EXPECT_LT(peak, 32 * 1024);
}

// A session of five million samples at one time is exported and extracted as it is read: its
// samples alone, or their one summary holding them all, would take hundreds of megabytes.
TEST(Cli, ExportAndExtractOfALongSessionRunInConstantMemory)
{
    if (Sanitized)
        GTEST_SKIP() << "resident sizes are not measured under the sanitizers";
    TempDir dir;
    const std::string path = (dir.path / "long.kvd").string();
    {
        // 50,000 identical 20-byte records make exactly 1,000,000 bytes; written 100 times, that
        // is 5 million records at 10:00:00.
        std::string megabyte;
        for (int i = 0; i < 50'000; ++i)
            megabyte += RecordingBytes({At(10, 0, 0)});
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < 100; ++i)
            out << megabyte;
    }
    // A range covering that one second, its ends written in the two accepted forms.
    const std::string range[] = {"--from", "2016-Mar-07 10:00:00", "--to", "2016-03-07T10:00:00"};
    const std::vector<std::string> commands[] = {
        {"export", path, "1"},
        {"export", path, "1", "--filter"},
        {"export", path, "1", "--filter", range[0], range[1], range[2], range[3]},
        {"extract", path, "1", "-o", "/dev/null"},
        {"extract", path, "1", "-o", "/dev/null", range[0], range[1]},
    };
    for (const std::vector<std::string>& arguments : commands) {
        SCOPED_TRACE(arguments[0] + " " + std::to_string(arguments.size()));
        const long peak = PeakResidentKib(arguments);
        ASSERT_GT(peak, 0);
        EXPECT_LT(peak, 32 * 1024);
    }
}

// A target that is the recording itself, by any name, gets the session as it stood: also where
// the file is written into in place, as in a folder that takes no new file or through a
// standard output open on it, which would otherwise overwrite records before they are read.
TEST(Cli, ExportAndExtractOntoTheirOwnRecordingReadTheSessionFirst)
{
    namespace fs = std::filesystem;
    std::vector<RecordFields> records = {At(9, 0, 0), At(9, 0, 1)};
    // The records at 09:00:00 and 09:00:01 are session 1, and the gap to 10:00:00 makes the 60,000
    // long records session 2.
    for (const RecordFields& record : LongSession(60000))   // 1.2 MB, 7 MB of CSV
        records.push_back(record);
    const std::string bytes = RecordingBytes(records);
    const struct {
        const char* name;
        const char* command;
        const char* target;   // in the recording's folder, or "-": standard output open on the recording
        bool readOnlyFolder;
    } cases[] = {
        {"the recording", "extract", "r.kvd", false},
        {"the recording in a read-only folder", "extract", "r.kvd", true},
        {"a symbolic link to it in a read-only folder", "extract", "link", true},
        {"a hard link to it in a read-only folder", "export", "hard", true},
        {"standard output", "export", "-", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path folder = dir.path / "folder";
        fs::create_directory(folder);
        const std::string path = dir.Write("folder/r.kvd", bytes);
        // The expected CSV comes from an untouched copy, before any case writes over the
        // recording.
        const std::string csv = RunCli(dir, {"export", dir.Write("copy.kvd", bytes), "2"}).out;
        // Relative, so the link resolves inside the folder to r.kvd.
        fs::create_symlink("r.kvd", folder / "link");
        // A second name for the same file, so writing through it changes the recording.
        fs::create_hard_link(path, folder / "hard");
        // The files pass to the user the tool runs as, so the read-only folder binds the tool even
        // when the test runs as root.
        ASSERT_TRUE(HandToNormalUser(dir.path));
        // In a folder that takes no new file, no file can be made beside the target, so the target
        // must be written in place.
        if (c.readOnlyFolder)
            fs::permissions(folder, write_targets::ReadOnlyFolder);
        const bool toOutput = std::string(c.target) == "-";

        // For "-", standard output is the recording opened read-write without truncation, so every
        // byte written lands on the input file itself.
        const CliResult result =
            RunCli(dir, {c.command, path, "2", "-o", toOutput ? "-" : (folder / c.target).string()},
                   {.asNormalUser = true, .redirect = toOutput ? "1<>" + Quoted(path) : ""});

        // Write permission is restored so the TempDir can be removed.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        // Extract leaves session 2's records, the bytes after the first two 20-byte records;
        // export leaves session 2's CSV.
        EXPECT_TRUE(SameText(FileText(path), std::string(c.command) == "export" ? csv : bytes.substr(40)));
    }
}

namespace {

const std::string StatsHeader =
    "number\tstart\tend\tsamples\tduration_s\ttemperature_min\ttemperature_mean\ttemperature_max\tstack_min\t"
    "stack_mean\tstack_max\tcharge_rate_min\tcharge_rate_mean\tcharge_rate_max\tcharging_s\tdischarging_s\tidle_s\t"
    "flag_i_samples\tflag_b_samples\toc_events\toc_on_s\todc_events\todc_on_s\tgap_s\tundated_samples\n";
const std::string EventsHeader = "mask\tcell\tset\tset_index\tclear\tclear_index\tduration_s\n";

// Turns a TSV expectation into CSV. This holds only because these fields contain no commas or
// quotes that CSV would need to quote.
std::string Tabs(std::string text, char separator)
{
    std::replace(text.begin(), text.end(), '\t', separator);
    return text;
}

// The shortest text that reads back as the same double.
std::string Number(double value)
{
    // std::to_chars without a format writes the shortest text that reads back as the same double:
    // 25.0 gives "25" and 73.04 / 3 gives 24.346666666666668. Thirty-two characters hold any
    // double.
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string Number(std::int64_t value)
{
    return std::to_string(value);
}

// A key and a text that needs no escapes.
std::string Pair(const std::string& key, const std::string& text)
{
    // Nothing is escaped, so it suits only texts without quotes, backslashes or control
    // characters.
    return "\"" + key + "\":\"" + text + "\"";
}

std::string Pair(const std::string& key, std::int64_t value)
{
    return "\"" + key + "\":" + Number(value);
}

std::string RangeJson(const std::string& key, const ValueRange& range)
{
    return "\"" + key + "\":{\"min\":" + Number(range.min) + ",\"mean\":" + Number(range.mean)
         + ",\"max\":" + Number(range.max) + "}";
}

// A session of stats --format json, written out from the output's definition.
std::string StatisticsJson(std::int64_t number, const CSession& session, const SessionStatistics& s)
{
    std::string json = "{" + Pair("number", number) + "," + Pair("start", TimeText(session.StartTime)) + ","
                     + Pair("end", TimeText(session.EndTime)) + "," + Pair("samples", s.samples) + ","
                     + Pair("duration_s", s.durationSeconds) + "," + RangeJson("temperature", s.temperature) + ","
                     + RangeJson("stack", s.stack) + "," + RangeJson("charge_rate", s.chargeRate) + ","
                     + Pair("charging_s", s.chargingSeconds) + "," + Pair("discharging_s", s.dischargingSeconds) + ","
                     + Pair("idle_s", s.idleSeconds) + "," + Pair("gap_s", s.gapSeconds) + ","
                     + Pair("undated_samples", s.undatedSamples) + "," + Pair("flag_i_samples", s.flagISamples) + ","
                     + Pair("flag_b_samples", s.flagBSamples) + ",\"cells\":{";
    // Mask 0 is labelled OC and every later mask ODC; each mask's cells are keyed by letter from
    // 'A'.
    for (int mask = 0; mask < MaskKindCount; ++mask) {
        json += mask == 0 ? "\"OC\":{" : ",\"ODC\":{";
        for (int cell = 0; cell < AnalysisCellCount; ++cell) {
            const CellActivity& activity = s.cells[mask][cell];
            json += (cell > 0 ? ",\"" : "\"") + std::string(1, static_cast<char>('A' + cell)) + "\":{"
                  + Pair("events", activity.events) + "," + Pair("on_s", activity.onSeconds) + "}";
        }
        json += "}";
    }
    return json + "}}";
}

// An open event, one not cleared within the session, gets JSON nulls for clear and clear_index;
// clearIndex is dereferenced only when the event is not open.
std::string EventJson(const CellEvent& e)
{
    return "{" + Pair("mask", e.mask == MaskKind::OC ? "OC" : "ODC") + ","
         + Pair("cell", std::string(1, static_cast<char>('A' + e.cell))) + "," + Pair("set", TimeText(e.setTime))
         + "," + Pair("set_index", e.setIndex) + ","
         + (e.Open() ? "\"clear\":null,\"clear_index\":null"
                     : Pair("clear", TimeText(e.clearTime)) + "," + Pair("clear_index", *e.clearIndex))
         + "," + Pair("duration_s", e.durationSeconds) + "}";
}

// {"file": path, KEY: [rows]} with a row a line.
std::string Document(const std::string& leading, const std::string& key, const std::vector<std::string>& rows)
{
    std::string json = "{" + leading + ",\"" + key + "\":[";
    for (std::size_t i = 0; i < rows.size(); ++i)
        json += (i > 0 ? ",\n" : "\n") + rows[i];
    return json + (rows.empty() ? "]}\n" : "\n]}\n");
}

// A session paired with the analysis of its samples.
struct AnalysedSession
{
    SessionPtr session;
    SessionAnalysis analysis;
};

// The sessions of the recording, each analysed from its samples.
std::vector<AnalysedSession> AnalyseFromSamples(const std::string& path)
{
    OpenedRecording opened;
    std::string error;
    if (!OpenRecording(path, opened, error))
        return {};
    std::vector<SessionPtr> sessions;
    // All sessions are found first; each one's samples are then read and analysed on their own.
    SegmentSessions(opened.file, [&](const SessionPtr& s) { sessions.push_back(s); });
    std::vector<AnalysedSession> analysed;
    for (const SessionPtr& session : sessions) {
        std::vector<SamplePtr> samples;
        if (!ReadSessionSamples(opened.file, *session, samples))
            return {};
        analysed.push_back({session, AnalyzeSamples(samples.begin(), samples.end())});
    }
    return analysed;
}

// Runs python on a file, as python3 -c SCRIPT FILE ARGUMENT; true when it exits with 0.
bool PythonAccepts(const std::string& script, const std::string& file, const std::string& argument)
{
    // 2>&1 sends Python's errors, such as a failed assert, to the test's own output; any failed
    // assert or parse error gives a non-zero status.
    const std::string command =
        "/usr/bin/python3 -c " + Quoted(script) + " " + Quoted(file) + " " + Quoted(argument) + " 2>&1";
    return std::system(command.c_str()) == 0;
}

} // namespace

// The two sessions of TwoSessions(), worked out by hand: session 1 has OC A from record 0 to
// 2, and OC B and ODC T set at its last sample; session 2 has no events.
TEST(Cli, StatsAndEventsOfAHandBuiltRecording)
{
    TempDir dir;
    const std::string path = dir.Write("r.kvd", RecordingBytes(TwoSessions()));
    // Session 1's expected row, worked by hand. Its temperature mean is (25 + 23.04 + 25) / 3, its
    // stack mean (33 + 32 + 0) / 3 and its charge-rate mean (5 - 3 - 1024) / 3. There are 2 OC
    // events (A and B) with 2 s on, and 1 ODC event with 0 s on.
    const std::string first = "1\t2016-Mar-07 10:00:00\t2016-Mar-07 10:00:02\t3\t2\t23.04\t24.346666666666668\t25\t"
                              "0\t21.666666666666668\t33\t-1024\t-340.6666666666667\t5\t1\t1\t0\t1\t1\t2\t2\t1\t0\t0\t0\n";
    // Session 2 has two plain records one second apart: duration 1, idle 1, constant values and no
    // events.
    const std::string second = "2\t2016-Mar-07 10:00:10\t2016-Mar-07 10:00:11\t2\t1\t25\t25\t25\t33\t33\t33\t0\t0\t0\t0\t0"
                               "\t1\t0\t0\t0\t0\t0\t0\t0\t0\n";
    // OC A runs from index 0 to 2 for 2 s. OC B and ODC T are set at index 2, the last sample, so
    // they are open: clear and clear_index are empty and the duration is 0.
    const std::string events = "OC\tA\t2016-Mar-07 10:00:00\t0\t2016-Mar-07 10:00:02\t2\t2\n"
                               "OC\tB\t2016-Mar-07 10:00:02\t2\t\t\t0\n"
                               "ODC\tT\t2016-Mar-07 10:00:02\t2\t\t\t0\n";
    SessionStatistics s;
    s.samples = 3;
    s.durationSeconds = 2;
    s.chargingSeconds = 1;
    s.dischargingSeconds = 1;
    // 7304 / 300 is 73.04 / 3 written with exact operands, so this mean rounds only once, as the
    // tool's must.
    s.temperature = {23.04, 7304.0 / 300, 25};   // the exact mean, rounded once
    s.stack = {0, (33.0 + 32.0 + 0.0) / 3, 33};
    s.chargeRate = {-1024, (5 - 3 - 1024) / 3.0, 5};
    s.flagISamples = 1;
    s.flagBSamples = 1;
    // Indexed by mask, then cell: OC A has one event, on for 2 s; OC B and ODC T (19) have one
    // event each, on for 0 s.
    s.cells[0][0] = {1, 2};
    s.cells[0][1] = {1, 0};
    s.cells[1][19] = {1, 0};
    // The session bounds from its first and last samples, with their record indexes 0 and 2.
    const CSession session1(MakeSample(At(10, 0, 0), 0), MakeSample(At(10, 0, 2), 2));
    const std::string eventsJson =
        Document("\"file\":\"" + path + "\",\"session\":1", "events",
                 {"{\"mask\":\"OC\",\"cell\":\"A\",\"set\":\"2016-Mar-07 10:00:00\",\"set_index\":0,"
                  "\"clear\":\"2016-Mar-07 10:00:02\",\"clear_index\":2,\"duration_s\":2}",
                  "{\"mask\":\"OC\",\"cell\":\"B\",\"set\":\"2016-Mar-07 10:00:02\",\"set_index\":2,"
                  "\"clear\":null,\"clear_index\":null,\"duration_s\":0}",
                  "{\"mask\":\"ODC\",\"cell\":\"T\",\"set\":\"2016-Mar-07 10:00:02\",\"set_index\":2,"
                  "\"clear\":null,\"clear_index\":null,\"duration_s\":0}"});
    const struct {
        std::vector<std::string> arguments;
        std::string out;
    } cases[] = {
        {{"stats", path}, StatsHeader + first + second},
        {{"stats", path, "--format", "tsv"}, StatsHeader + first + second},
        {{"stats", "--format", "csv", path}, Tabs(StatsHeader + first + second, ',')},
        {{"stats", path, "2"}, StatsHeader + second},
        {{"stats", path, "1", "--format", "json"},
         Document("\"file\":\"" + path + "\"", "sessions", {StatisticsJson(1, session1, s)})},
        {{"events", path, "1"}, EventsHeader + events},
        {{"events", path, "1", "--format", "csv"}, Tabs(EventsHeader + events, ',')},
        {{"events", path, "1", "--format", "json"}, eventsJson},
        {{"events", path, "2"}, EventsHeader},
        {{"events", path, "2", "--format", "json"}, "{\"file\":\"" + path + "\",\"session\":2,\"events\":[]}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments.back());
        const CliResult result = RunCli(dir, c.arguments);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.out, c.out);
    }
}

// A gap of an hour and a record whose time does not decode: left out of the figures, and
// told in gap_s and undated_samples, at the end of a tsv or csv row and beside idle_s in JSON.
TEST(Cli, StatsTellGapsAndUndatedSamples)
{
    TempDir dir;
    RecordFields undated = At(10, 0, 0);
    // Day 0 gives the record a time that does not decode.
    undated.day = 0;
    const std::string path = dir.Write(
        "r.kvd", RecordingBytes({At(9, 0, 0), At(10, 0, 0), At(10, 0, 1), At(10, 0, 2), undated, At(10, 0, 5)}));
    const CliResult tsv = RunCli(dir, {"stats", path});
    ASSERT_EQ(tsv.status, 0) << tsv.err;
    const std::vector<std::string> lines = Lines(tsv.out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[1].starts_with("1\t2016-Mar-07 09:00:00\t2016-Mar-07 10:00:02\t4\t2\t")) << lines[1];
    EXPECT_TRUE(lines[1].ends_with("\t3600\t0")) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("2\tnot-a-date-time\t2016-Mar-07 10:00:05\t2\t0\t")) << lines[2];
    EXPECT_TRUE(lines[2].ends_with("\t0\t1")) << lines[2];
    const std::string json = RunCli(dir, {"stats", path, "--format", "json"}).out;
    // Session 1 in JSON: idle_s 2, then gap_s 3600 and no undated samples.
    EXPECT_NE(json.find("\"idle_s\":2,\"gap_s\":3600,\"undated_samples\":0,\"flag_i_samples\""), std::string::npos)
        << json;
    EXPECT_NE(json.find("\"gap_s\":0,\"undated_samples\":1,"), std::string::npos) << json;
}

// The JSON of stats (every session) and of events (each session) is that of the analysis of
// each session's samples, on the simulator's recordings.
TEST(Cli, StatsAndEventsJsonAgreeWithTheAnalysisOfSimulatedRecordings)
{
    TempDir dir;
    for (const std::uint64_t seed : {2u, 5u}) {
        SCOPED_TRACE(seed);
        const std::string path =
            dir.Write("sim" + std::to_string(seed) + ".kvd", RecordBytes(SimulateRecording(seed, 3000)));
        const std::vector<AnalysedSession> sessions = AnalyseFromSamples(path);
        // More than two sessions, which also shows the in-process analysis did not fail.
        ASSERT_GT(sessions.size(), 2u);
        std::vector<std::string> rows;
        for (std::size_t i = 0; i < sessions.size(); ++i)
            rows.push_back(StatisticsJson(static_cast<std::int64_t>(i + 1), *sessions[i].session,
                                          sessions[i].analysis.statistics));
        EXPECT_EQ(RunCli(dir, {"stats", path, "--format", "json"}).out,
                  Document("\"file\":\"" + path + "\"", "sessions", rows));
        std::size_t events = 0;
        for (std::size_t i = 0; i < sessions.size(); ++i) {
            const std::string number = std::to_string(i + 1);
            std::vector<std::string> eventRows;
            for (const CellEvent& event : sessions[i].analysis.events)
                eventRows.push_back(EventJson(event));
            events += eventRows.size();
            // Each session's events command must match that session's analysed events.
            EXPECT_EQ(RunCli(dir, {"events", path, number, "--format", "json"}).out,
                      Document("\"file\":\"" + path + "\",\"session\":" + number, "events", eventRows));
        }
        // At least one event was compared, so the event rows did not all pass vacuously.
        EXPECT_GT(events, 0u);
    }
}

// Python reads the JSON back, the file's path included, whatever its characters.
TEST(Cli, JsonOutputReadsBack)
{
    TempDir dir;
    // A comma, space, quotes, a backslash and a tab in the name exercise escaping of the file
    // field.
    const std::string path = dir.Write("a,b \"c\" \\d\t.kvd", RecordBytes(SimulateRecording(3, 2000)));
    const std::string empty = dir.Write("empty.kvd", "");
    // The capture file RunCli just wrote, which the Python check reads.
    const std::string output = (dir.path / "stdout").string();
    const struct {
        std::vector<std::string> arguments;
        const char* check;   // of the document d
    } cases[] = {
        {{"stats", path, "--format", "json"}, "len(d['sessions']) > 2 and d['sessions'][0]['number'] == 1"},
        {{"stats", empty, "--format", "json"}, "d['sessions'] == []"},
        {{"events", path, "2", "--format", "json"}, "d['session'] == 2 and len(d['events']) > 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[1]);
        ASSERT_EQ(RunCli(dir, c.arguments).status, 0);
        // The script loads the captured JSON, checks that its file field equals the path given,
        // and asserts the case's check on d.
        EXPECT_TRUE(PythonAccepts(std::string("import json, sys\n"
                                              "d = json.load(open(sys.argv[1], encoding='utf-8'))\n"
                                              "assert d['file'] == sys.argv[2]\n"
                                              "assert ")
                                      + c.check,
                                  output, c.arguments[1]));
    }
}

// 300,000 sessions of two invalid-time records each are analysed and written as they are
// found: their sessions alone, or their JSON, would take more.
TEST(Cli, StatsOfEverySessionRunInConstantMemory)
{
    if (Sanitized)
        GTEST_SKIP() << "resident sizes are not measured under the sanitizers";
    TempDir dir;
    const std::string path = (dir.path / "zeros.kvd").string();
    std::ofstream(path).close();
    // 600,000 zero-filled 20-byte records, in pairs making 300,000 sessions.
    std::filesystem::resize_file(path, 600'000 * 20);
    const long peak = PeakResidentKib({"stats", path, "--format", "json"});
    ASSERT_GT(peak, 0);
    EXPECT_LT(peak, 32 * 1024);
}

TEST(TableWriter, QuotesAndEscapesTextsAsTheFormatNeeds)
{
    const struct {
        TableFormat format;
        std::string text;
        std::string field;
    } cases[] = {
        {TableFormat::Csv, "2015-Feb-09 20:49:25", "2015-Feb-09 20:49:25"},
        {TableFormat::Csv, "a,b", "\"a,b\""},
        {TableFormat::Csv, "say \"hi\"", "\"say \"\"hi\"\"\""},
        {TableFormat::Csv, "two\nlines", "\"two\nlines\""},
        {TableFormat::Csv, "", ""},
        {TableFormat::Tsv, "a,b \"c\"", "a,b \"c\""},
        {TableFormat::Tsv, "a\tb\nc", "a b c"},
        {TableFormat::Json, "a\"b\\c/d", "\"a\\\"b\\\\c/d\""},
        {TableFormat::Json, "\t\n\x01\x1f", "\"\\t\\n\\u0001\\u001f\""},
        {TableFormat::Json, "caf\xc3\xa9", "\"caf\xc3\xa9\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The row goes to a CliOutput, and Pending shows the text it holds afterwards.
        CliOutput out;
        TableWriter table(out, c.format);
        table.BeginRow();
        table.Field("k", c.text);
        table.Field("n", std::int64_t{-7});
        table.EndRow();
        const std::string separator = c.format == TableFormat::Tsv ? "\t" : ",";
        // A JSON row is led by a newline and has no trailing one; a TSV or CSV row ends with one.
        // CSV quotes a field holding a comma, a quote or a newline and doubles its quotes. TSV
        // turns tabs and newlines into spaces. JSON escapes quotes, backslashes and control
        // characters, leaving / and UTF-8 bytes as they are.
        EXPECT_EQ(out.Pending(), c.format == TableFormat::Json ? "\n{\"k\":" + c.field + ",\"n\":-7}"
                                                               : c.field + separator + "-7\n");
    }
}

namespace {

// A fixture parameterised over write_targets::WriteTargetCases().
class CliTargetTest : public ::testing::TestWithParam<write_targets::WriteTargetCase>
{
};

// The table of the writer's targets, met by kovelo-cli export -o.
TEST_P(CliTargetTest, ExportWritesThroughOrFailsAndLeavesNoTemporaryFile)
{
    using namespace write_targets;
    const WriteTargetCase& c = GetParam();
    TempDir dir;
    TargetFolder folder;
    const std::string recording = dir.Write("r.kvd", RecordingBytes(TwoSessions()));
    // The reference CSV from a plain run to standard output.
    const CliResult expected = RunCli(dir, {"export", recording, "1"});
    ASSERT_EQ(expected.status, 0);
    // Sets up the case's target inside the folder and returns the name to pass after -o.
    const std::string target = c.prepare(folder.target());
    if (c.asNormalUser) {
        ASSERT_TRUE(HandToNormalUser(dir.path));
        ASSERT_TRUE(HandToNormalUser(folder.root));
    }
    // -1 is a failure. Since the check further down reads only from a descriptor of 0 or more, any
    // other negative value means the case streams through no fifo.
    const int reader = OpenFifoReader(c, folder);
    ASSERT_NE(reader, -1);
    // The regular files in /dev before the run: writing to a device target must create or replace
    // nothing there.
    const std::set<std::string> deviceFiles = RegularFilesIn("/dev");

    const CliResult result = RunCli(dir, {"export", recording, "1", "-o", target},
                                    {.asNormalUser = c.asNormalUser,
                                     .folder = folder.target().string(),
                                     .redirect = c.stream == Stream::ClosedStandardOutput ? ">&-" : ""});

    // What reached the stream target: the captured standard output, or else what the fifo's reader
    // drains below.
    std::string streamed = c.stream == Stream::StandardOutput ? result.out : std::string();
    if (reader >= 0) {
        streamed = Drain(reader);
        close(reader);
    }
    // Written cases exit 0, all others 2.
    EXPECT_EQ(result.status, c.outcome == WriteOutcome::Written ? 0 : 2);
    EXPECT_EQ(result.err, c.message.empty() ? "" : "kovelo-cli: " + MessageFor(c, target) + "\n");
    EXPECT_EQ(streamed, StreamedFor(c, expected.out));
    if (c.stream != Stream::StandardOutput) {
        EXPECT_EQ(result.out, "");
    }
    // Write permission comes back before the entries are checked and the folder is removed.
    fs::permissions(folder.target(), fs::perms::owner_all, fs::perm_options::add);
    ExpectEntries(folder.target(), c.after, expected.out);
    EXPECT_EQ(RegularFilesIn("/dev"), deviceFiles);
    // /dev/null must still be the character device, not replaced by a file or a link.
    EXPECT_EQ(fs::symlink_status("/dev/null").type(), fs::file_type::character);
}

INSTANTIATE_TEST_SUITE_P(Cli, CliTargetTest, ::testing::ValuesIn(write_targets::WriteTargetCases()),
                         write_targets::CaseName);

} // namespace

namespace {

// Session 1: records 0-7 from 10:00:00 to 10:00:05, OC A in 0-2, OC B in 3-5 (all at
// 10:00:03), ODC A in 6-7; session 2: records 8-9 at 10:00:20 and 10:00:21.
std::vector<RecordFields> RangeRecording()
{
    // Records 3 to 5 share 10:00:03, and the jump to 10:00:20 begins session 2.
    const int seconds[] = {0, 1, 2, 3, 3, 3, 4, 5, 20, 21};
    std::vector<RecordFields> records;
    for (int i = 0; i < 10; ++i) {
        RecordFields record = At(10, 0, seconds[i]);
        // OC A (0x1) for records 0 to 2, OC B (0x2) for 3 to 5, and neither afterwards.
        record.ocMask = i <= 2 ? 0x1 : i <= 5 ? 0x2 : 0;
        record.odcMask = i == 6 || i == 7 ? 0x1 : 0;
        // Charge rate and stack differ for every record, so a range shifted by even one record
        // changes the output.
        record.chargeRate = 10 * i - 30;
        record.stackRaw = 100 + 7 * i;
        record.flagI = i == 1;
        records.push_back(record);
    }
    return records;
}

std::string StreamedCsv(const std::vector<SamplePtr>& samples)
{
    std::string csv;
    // The sink collects every chunk and returns true each time to keep the stream going.
    StreamCsv(samples.begin(), samples.end(), [&](std::string_view bytes) {
        csv += bytes;
        return true;
    });
    return csv;
}

// The events table with its record numbers less offset, as a recording starting there has them.
std::string ShiftedEventIndexes(const std::string& table, std::int64_t offset)
{
    std::istringstream lines(table);
    std::string shifted;
    std::string line;
    for (bool header = true; std::getline(lines, line); header = false) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');)
            fields.push_back(field);
        for (const std::size_t column : {3u, 5u})
            if (!header && column < fields.size() && !fields[column].empty())
                fields[column] = std::to_string(std::stoll(fields[column]) - offset);
        for (std::size_t i = 0; i < fields.size(); ++i)
            shifted += (i ? "\t" : "") + fields[i];
        shifted += '\n';
    }
    return shifted;
}

} // namespace

TEST(Cli, RangesKeepTheSessionsSamplesBetweenTheirTimes)
{
    TempDir dir;
    const std::vector<RecordFields> records = RangeRecording();
    const std::string path = dir.Write("r.kvd", RecordingBytes(records));
    const struct {
        const char* name;
        std::vector<std::string> range;
        // Both ends of a range are inclusive: 10:00:01 to 10:00:04 keeps records 1 through 6, the
        // three records at 10:00:03 among them.
        int first;   // the records kept, first to last
        int last;
        // The summary count is compared as well, so each expectation in this table is checked
        // against BuildSummaries too.
        std::size_t summaries;
    } cases[] = {
        {"inside one run", {"--from", "2016-Mar-07 10:00:00", "--to", "2016-Mar-07 10:00:01"}, 0, 1, 1},
        {"from and to mid-run", {"--from", "2016-Mar-07 10:00:01", "--to", "2016-Mar-07 10:00:04"}, 1, 6, 3},
        {"ends beyond the samples", {"--from", "2016-Mar-07 09:59:59", "--to", "2016-Mar-07 10:00:19"}, 0, 7, 3},
        {"several samples in one second", {"--from", "2016-Mar-07 10:00:03", "--to", "2016-Mar-07 10:00:03"}, 3, 5, 1},
        {"ISO 8601 forms", {"--from", "2016-03-07T10:00:01", "--to", "2016-03-07 10:00:04"}, 1, 6, 3},
        {"only --from", {"--from", "2016-Mar-07 10:00:04"}, 6, 7, 1},
        {"only --to", {"--to", "2016-03-07T10:00:03"}, 0, 5, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SamplePtr> expected;
        for (int i = c.first; i <= c.last; ++i)
            expected.push_back(MakeSample(records[i], i));
        const auto run = [&](std::vector<std::string> arguments) {
            arguments.insert(arguments.end(), c.range.begin(), c.range.end());
            return RunCli(dir, arguments);
        };

        const CliResult raw = run({"export", path, "1"});
        EXPECT_EQ(raw.status, 0);
        EXPECT_EQ(raw.err, "");
        EXPECT_EQ(raw.out, StreamedCsv(expected));
        const std::vector<SamplePtr> summaries = BuildSummaries(expected);
        EXPECT_EQ(summaries.size(), c.summaries);
        EXPECT_EQ(run({"export", path, "1", "--filter"}).out, StreamedCsv(summaries));
        const CliResult listed = run({"samples", path, "1", "--filter"});
        // Header plus one line for each summary.
        EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 1 + c.summaries);

        // The range's records make a recording of one session, which the other commands read
        // as they read the range.
        const std::string extracted = (dir.path / "range.kvd").string();
        ASSERT_EQ(run({"extract", path, "1", "-o", extracted}).status, 0);
        // Exactly the kept records' bytes, from the first through the last.
        EXPECT_EQ(FileText(extracted),
                  RecordingBytes({records.begin() + c.first, records.begin() + c.last + 1}));
        EXPECT_EQ(run({"export", path, "1"}).out, RunCli(dir, {"export", extracted, "1"}).out);
        EXPECT_EQ(run({"stats", path, "1"}).out, RunCli(dir, {"stats", extracted, "1"}).out);
        EXPECT_EQ(run({"stats", path, "1", "--format", "csv"}).out,
                  RunCli(dir, {"stats", extracted, "1", "--format", "csv"}).out);
        const CliResult events = run({"events", path, "1"});
        EXPECT_EQ(events.status, 0);
        // Indexes count from the whole recording in the original and from 0 in the extract, so
        // subtracting first aligns them.
        EXPECT_EQ(ShiftedEventIndexes(events.out, c.first), RunCli(dir, {"events", extracted, "1"}).out);
    }
}

TEST(Cli, RangeErrorsWriteNothing)
{
    TempDir dir;
    const std::string bytes = RecordingBytes(RangeRecording());
    const std::string path = dir.Write("r.kvd", bytes);
    const std::string target = (dir.path / "out").string();
    const struct {
        std::vector<std::string> range;
        // Only this prefix is compared, since some messages go on with the help to read.
        std::string err;   // its first line
    } cases[] = {
        {{"--from", "10:00:00"},
         "kovelo-cli: Not a time: 10:00:00 (write 2015-Feb-09 20:49:25 or 2015-02-09T20:49:25)\n"},
        {{"--to", "2016-Mar-32 10:00:00"},
         "kovelo-cli: Not a time: 2016-Mar-32 10:00:00 (write 2015-Feb-09 20:49:25 or 2015-02-09T20:49:25)\n"},
        // A line break from a shell variable, and an escape: shown escaped, the message on one line.
        {{"--from", "2016-03-07 10:00:00\n"},
         "kovelo-cli: Not a time: 2016-03-07 10:00:00\\x0a (write 2015-Feb-09 20:49:25 or 2015-02-09T20:49:25)\n"},
        {{"--to", "\x1b[2J2016-03-07 10:00:00"},
         "kovelo-cli: Not a time: \\x1b[2J2016-03-07 10:00:00 (write 2015-Feb-09 20:49:25 or 2015-02-09T20:49:25)\n"},
        {{"--to"}, "kovelo-cli: --to: 1 required TIME missing (see 'kovelo-cli "},
        {{"--from", "2016-Mar-07 10:00:02", "--to", "2016-03-07T10:00:01"},
         "kovelo-cli: --from 2016-Mar-07 10:00:02 is after --to 2016-Mar-07 10:00:01\n"},
        {{"--from", "2016-03-07 10:00:06", "--to", "2016-03-07 10:00:19"},
         "kovelo-cli: No samples between 2016-Mar-07 10:00:06 and 2016-Mar-07 10:00:19\n"},
        {{"--from", "2016-Mar-07 10:00:20"}, "kovelo-cli: No samples between 2016-Mar-07 10:00:20 and 2016-Mar-07 10:00:05\n"},
        {{"--to", "2016-Mar-07 09:59:59"}, "kovelo-cli: No samples between 2016-Mar-07 10:00:00 and 2016-Mar-07 09:59:59\n"},
    };
    std::vector<std::vector<std::string>> commands = {
        {"samples", path, "1"},
        {"export", path, "1", "-o", target},
        {"export", path, "1", "--filter", "-o", "-"},
        {"extract", path, "1", "-o", target},
        {"stats", path, "1"},
        {"events", path, "1", "--format", "json"},
    };
    if (DrawsPlots)
        commands.push_back({"plot", path, "1", "-o", target});
    for (const auto& c : cases) {
        for (std::vector<std::string> arguments : commands) {
            SCOPED_TRACE(arguments[0] + " " + c.err);
            arguments.insert(arguments.end(), c.range.begin(), c.range.end());
            const CliResult result = RunCli(dir, arguments);
            EXPECT_EQ(result.status, 2);
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err.substr(0, c.err.size()), c.err);
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
            // No command leaves even an empty target behind after a range error.
            EXPECT_FALSE(std::filesystem::exists(target));
        }
    }

    // An extraction over its own file leaves it as it was.
    EXPECT_EQ(RunCli(dir, {"extract", path, "2", "-o", path, "--to", "2016-Mar-07 10:00:05"}).status, 2);
    EXPECT_EQ(FileText(path), bytes);
    // Every session at once takes no range.
    const CliResult every = RunCli(dir, {"stats", path, "--from", "2016-Mar-07 10:00:00"});
    EXPECT_EQ(every.status, 2);
    EXPECT_EQ(every.out, "");
    // Only the first line is compared; any lines after it are not checked here.
    EXPECT_EQ(every.err.substr(0, every.err.find('\n') + 1), "kovelo-cli: --from and --to need a session number\n");
}

namespace {

// The rows of a table after its header line, each led by the File field.
std::string RowsWithFile(const std::string& table, const std::string& file)
{
    std::string rows;
    std::size_t start = table.find('\n') + 1;
    while (start < table.size()) {
        const std::size_t end = table.find('\n', start);
        rows += file + table.substr(start, end + 1 - start);
        start = end + 1;
    }
    return rows;
}

// A tree of recordings: their paths as kovelo-cli finds them, in sorted order, a broken
// recording among them and files it passes by.
struct Fleet
{
    std::string root;
    std::vector<std::string> recordings;   // the usable ones, in sorted path order
    std::string broken;
};

// Builds the tree under dir/fleet. Upper-case .KVD counts as a recording; notes.txt is passed
// over; broken.kvd is 30 bytes, not a whole number of 20-byte records; and b/loop is a folder link
// back to a.
Fleet MakeFleet(const TempDir& dir)
{
    const std::filesystem::path root = dir.path / "fleet";
    for (const char* folder : {"b", "a/sub", "c,d"})
        std::filesystem::create_directories(root / folder);
    Fleet fleet{root.string(), {}, (root / "b" / "broken.kvd").string()};
    const struct {
        const char* name;
        std::uint64_t seed;
    } files[] = {{"b/two.kvd", 2}, {"a/one.kvd", 1}, {"a/sub/three.KVD", 3}, {"c,d/four.kvd", 4}, {"a/z.kvd", 5}};
    for (const auto& file : files)
        fleet.recordings.push_back(dir.Write("fleet/" + std::string(file.name), RecordBytes(SimulateRecording(file.seed, 900))));
    // Plain string order: a/one.kvd, a/sub/three.KVD, a/z.kvd, b/two.kvd, c,d/four.kvd, since 's'
    // sorts before 'z'.
    std::sort(fleet.recordings.begin(), fleet.recordings.end());
    dir.Write("fleet/b/broken.kvd", std::string(30, '\0'));
    dir.Write("fleet/a/notes.txt", "not a recording");
    std::filesystem::create_directory_symlink(root / "a", root / "b" / "loop");
    return fleet;
}

} // namespace

// sessions and stats over a folder tree and several files: every recording's rows in sorted
// path order under one header, led by the File column, each as kovelo-cli writes it alone; a
// broken recording is named on standard error and the others are still written.
TEST(Cli, ManyRecordingsAndFoldersAreReadInSortedOrder)
{
    TempDir dir;
    const Fleet fleet = MakeFleet(dir);
    const std::string brokenMessage = "kovelo-cli: " + fleet.broken + ": File size is not a multiple of sample size\n";
    for (const std::string command : {"sessions", "stats"}) {
        for (const TableFormat format : {TableFormat::Tsv, TableFormat::Csv, TableFormat::Json}) {
            const std::string name = format == TableFormat::Tsv ? "tsv" : format == TableFormat::Csv ? "csv" : "json";
            SCOPED_TRACE(command + " " + name);
            std::string header;
            std::string rows;
            std::vector<std::string> parts;
            for (const std::string& path : fleet.recordings) {
                // Each recording alone gives the rows that the folder run must reproduce.
                const CliResult alone = RunCli(dir, {command, path, "--format", name});
                ASSERT_EQ(alone.status, 0) << alone.err;
                header = alone.out.substr(0, alone.out.find('\n') + 1);
                // CSV quotes a File field holding a comma, as for the c,d folder.
                rows += RowsWithFile(alone.out, format == TableFormat::Csv && path.find(',') != std::string::npos
                                                    ? "\"" + path + "\","
                                                    : path + (format == TableFormat::Tsv ? "\t" : ","));
                // The single-recording JSON without its trailing newline, to be joined inside the
                // files array.
                parts.push_back(alone.out.substr(0, alone.out.size() - 1));
            }
            std::string expected = (format == TableFormat::Tsv ? "File\t" : "File,") + header + rows;
            if (format == TableFormat::Json) {
                expected = "{\"files\":[\n";
                for (std::size_t i = 0; i < parts.size(); ++i)
                    expected += (i > 0 ? ",\n" : "") + parts[i];
                expected += "\n]}\n";
            }
            const CliResult all = RunCli(dir, {command, "--format", name, fleet.root});
            // Status 2 because of the broken recording, with every usable recording's rows still
            // written.
            EXPECT_EQ(all.status, 2);
            EXPECT_EQ(all.out, expected);
            EXPECT_EQ(all.err, brokenMessage);

            // Files and folders as given, each folder's recordings sorted.
            const std::string last = fleet.recordings.back();
            // The file comes first, then the folder's sorted contents: given order wins over path
            // order.
            const CliResult given = RunCli(dir, {command, last, (std::filesystem::path(fleet.root) / "a").string(),
                                                 "--format", name});
            EXPECT_EQ(given.status, 0) << given.err;
            EXPECT_EQ(given.err, "");
            // The c,d recording, named first, appears before a/one.kvd.
            EXPECT_LT(given.out.find(last), given.out.find(fleet.recordings.front()));
        }
    }
}

// Several recordings that are unusable or warned about: their messages in the recordings'
// order, however long each takes to read, and status 2; of unusable ones alone, no rows. A
// folder without recordings is an empty table.
TEST(Cli, ManyRecordingsWithNothingToRead)
{
    TempDir dir;
    const std::string missing = (dir.path / "missing.kvd").string();
    const std::string odd = dir.Write("odd.kvd", std::string(21, '\0'));
    // Read for a while before its warning.
    const std::string lone =
        dir.Write("lone.kvd", RecordBytes(SimulateRecording(1, 2'000'000)) + RecordingBytes({At(9, 0, 0)}));
    std::filesystem::create_directory(dir.path / "empty");
    const struct {
        std::vector<std::string> arguments;
        int status;
        // An empty expectation here means the output is not compared.
        std::string out;
        std::string err;
    } cases[] = {
        {{"sessions", missing, odd},
         2,
         "File\t#\tStart\tEnd\tSamples\n",
         "kovelo-cli: Error opening " + missing + "\nkovelo-cli: " + odd
             + ": File size is not a multiple of sample size\n"},
        {{"stats", "--format", "csv", lone, odd, missing},
         2,
         "",
         "kovelo-cli: " + lone + ": Last session contains just one sample\nkovelo-cli: " + odd
             + ": File size is not a multiple of sample size\nkovelo-cli: Error opening " + missing + "\n"},
        {{"stats", "--format", "json", (dir.path / "empty").string()}, 0, "{\"files\":[\n\n]}\n", ""},
        {{"sessions", "--format", "csv", (dir.path / "empty").string()}, 0, "File,#,Start,End,Samples\n", ""},
    };
    for (const auto& c : cases) {
        const CliResult result = RunCli(dir, c.arguments);
        EXPECT_EQ(result.status, c.status);
        if (!c.out.empty()) {
            EXPECT_EQ(result.out, c.out);
        }
        EXPECT_EQ(result.err, c.err);
    }
}

// A folder beneath the one given that cannot be read is named, and the rest is still read.
TEST(Cli, AnUnreadableFolderIsNamedAndTheOthersRead)
{
    TempDir dir;
    for (const char* folder : {"fleet/ok", "fleet/closed"})
        std::filesystem::create_directories(dir.path / folder);
    const std::string good = dir.Write("fleet/ok/a.kvd", RecordingBytes(TwoSessions()));
    dir.Write("fleet/closed/b.kvd", RecordingBytes(TwoSessions()));
    // The tree passes to the user the tool runs as, so the closed folder's permissions bind the
    // tool even when the test runs as root.
    ASSERT_TRUE(HandToNormalUser(dir.path));
    const std::filesystem::path closed = dir.path / "fleet" / "closed";
    std::filesystem::permissions(closed, std::filesystem::perms::none);
    const CliResult result = RunCli(dir, {"sessions", (dir.path / "fleet").string()}, {.asNormalUser = true});
    // Opened again so the TempDir can be removed.
    std::filesystem::permissions(closed, std::filesystem::perms::owner_all);
    EXPECT_EQ(result.status, 2);
    // Only a.kvd's rows appear, under the File header.
    EXPECT_EQ(result.out, "File\t#\tStart\tEnd\tSamples\n" + RowsWithFile(RunCli(dir, {"sessions", good}).out, good + "\t"));
    EXPECT_EQ(result.err, "kovelo-cli: Error opening " + closed.string() + "\n");
}

// Links beneath a folder that lead nowhere, to themselves or to each other are named as they
// are when given by name, and fail the call; a link to a recording is read, a link to a
// folder neither entered nor named.
TEST(Cli, BrokenLinksBeneathAFolderAreNamedAsWhenGiven)
{
    TempDir dir;
    const std::filesystem::path root = dir.path / "fleet";
    std::filesystem::create_directories(root / "sub");
    const std::string good = dir.Write("fleet/good.kvd", RecordingBytes(TwoSessions()));
    // Relative targets resolve within the link's own folder: linked.kvd leads to good.kvd,
    // dangling.kvd to nothing, and self.kvd to itself.
    std::filesystem::create_symlink("good.kvd", root / "linked.kvd");
    std::filesystem::create_symlink("gone.kvd", root / "dangling.kvd");
    std::filesystem::create_symlink("self.kvd", root / "self.kvd");
    // ping.kvd and pong.kvd point at each other, so neither resolves.
    std::filesystem::create_symlink("pong.kvd", root / "sub" / "ping.kvd");
    std::filesystem::create_symlink("ping.kvd", root / "sub" / "pong.kvd");
    // A link to a folder, which the walk neither enters nor names, despite its .kvd name.
    std::filesystem::create_directory_symlink("sub", root / "folder.kvd");
    // In sorted path order, the order in which their messages must appear.
    const std::vector<std::string> broken = {(root / "dangling.kvd").string(), (root / "self.kvd").string(),
                                             (root / "sub" / "ping.kvd").string(), (root / "sub" / "pong.kvd").string()};
    std::string messages;
    for (const std::string& link : broken)
        messages += "kovelo-cli: Error opening " + link + "\n";
    for (const std::string command : {"sessions", "stats"}) {
        SCOPED_TRACE(command);
        const CliResult folder = RunCli(dir, {command, root.string()});
        EXPECT_EQ(folder.status, 2);
        const std::string alone = RunCli(dir, {command, good}).out;
        // linked.kvd sorts after good.kvd, so its rows, identical to good.kvd's, come second under
        // their own name.
        EXPECT_EQ(folder.out, alone.substr(0, alone.find('\n') + 1).insert(0, "File\t")
                                  + RowsWithFile(alone, good + "\t")
                                  + RowsWithFile(alone, (root / "linked.kvd").string() + "\t"));
        EXPECT_EQ(folder.err, messages);
        std::vector<std::string> named = {command};
        named.insert(named.end(), broken.begin(), broken.end());
        const CliResult given = RunCli(dir, named);
        EXPECT_EQ(given.status, 2);
        EXPECT_EQ(given.err, messages);
    }
}

// A tree 1,900 folders deep costs memory for the recordings it holds and the names on the
// way down, not for every folder held open on the way.
TEST(Cli, ADeepTreeIsWalkedInLittleMemory)
{
    if (Sanitized)
        GTEST_SKIP() << "resident sizes are not measured under the sanitizers";
    TempDir dir;
    std::filesystem::path folder = dir.path / "deep";
    std::filesystem::create_directory(folder);
    const std::string recording = RecordingBytes(TwoSessions());
    // 1900 nested folders named d, with a recording at every 300th level: 6 of them, plus one at
    // the top, make 7.
    for (int depth = 1; depth <= 1900; ++depth) {
        folder /= "d";
        std::filesystem::create_directory(folder);
        if (depth % 300 == 0)
            std::ofstream(folder / "r.kvd", std::ios::binary) << recording;
    }
    std::ofstream(dir.path / "deep" / "r.kvd", std::ios::binary) << recording;
    const CliResult listed = RunCli(dir, {"sessions", (dir.path / "deep").string()});
    EXPECT_EQ(listed.status, 0) << listed.err;
    // Seven recordings of two sessions each: the header plus 14 rows.
    EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 1 + 7 * 2);
    const long peak = PeakResidentKib({"stats", (dir.path / "deep").string()});
    ASSERT_GT(peak, 0);
    EXPECT_LT(peak, 32 * 1024);
}

// Every table command in every format reads back: CSV rows as long as the header by Python's
// CSV reader, JSON by its JSON parser.
TEST(Cli, EveryTableReadsBackInEveryFormat)
{
    TempDir dir;
    // A comma, space and quotes in the name make the CSV quoting and the JSON file field both
    // matter.
    const std::string path = dir.Write("odd, \"name\".kvd", RecordBytes(SimulateRecording(6, 1500)));
    const std::string other = dir.Write("other.kvd", RecordBytes(SimulateRecording(7, 800)));
    const std::string output = (dir.path / "stdout").string();
    const std::vector<std::string> commands[] = {
        {"sessions", path},
        {"sessions", path, other},
        {"samples", path, "2"},
        {"samples", path, "2", "--filter"},
        {"stats", path},
        {"stats", path, other},
        {"stats", path, "1"},
        {"events", path, "2"},
    };
    for (const auto& command : commands) {
        for (const char* format : {"csv", "json"}) {
            std::vector<std::string> arguments = command;
            arguments.insert(arguments.end(), {"--format", format});
            SCOPED_TRACE(command[0] + " " + std::to_string(command.size()) + " " + format);
            const CliResult result = RunCli(dir, arguments);
            ASSERT_EQ(result.status, 0) << result.err;
            const std::string check = std::string(format) == "csv"
                ? "import csv, sys\n"
                  "rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8')))\n"
                  "assert len(rows) > 1 and all(len(r) == len(rows[0]) for r in rows)\n"
                  "assert rows[0][0] != 'File' or rows[1][0] == sys.argv[2]\n"
                : "import json, sys\n"
                  "d = json.load(open(sys.argv[1], encoding='utf-8'))\n"
                  "d = d['files'][0] if 'files' in d else d\n"
                  "assert d['file'] == sys.argv[2]\n"
                  "assert any(isinstance(v, list) and v for v in d.values())\n";
            EXPECT_TRUE(PythonAccepts(check, output, path));
        }
    }
}

// -- ends the options: what follows is a file or a session number, whatever it starts with.
TEST(Cli, DoubleDashEndsTheOptions)
{
    TempDir dir;
    dir.Write("-x.kvd", RecordingBytes(TwoSessions()));
    const CliRun inDir{.folder = dir.path.string()};
    const CliResult listed = RunCli(dir, {"sessions", "--", "-x.kvd"}, inDir);
    EXPECT_EQ(listed.status, 0) << listed.err;
    // "./-x.kvd" names the same file without the leading dash, giving the reference output.
    EXPECT_EQ(listed.out, RunCli(dir, {"sessions", "./-x.kvd"}, inDir).out);
    const CliResult samples = RunCli(dir, {"samples", "--filter", "--", "-x.kvd", "1"}, inDir);
    EXPECT_EQ(samples.status, 0) << samples.err;
    EXPECT_EQ(samples.out, RunCli(dir, {"samples", "./-x.kvd", "1", "--filter"}, inDir).out);
    const CliResult option = RunCli(dir, {"sessions", "--", "--format"}, inDir);
    EXPECT_EQ(option.status, 2);
    // After --, "--format" is taken as a file name and fails to open like any missing file.
    EXPECT_EQ(option.err, "kovelo-cli: Error opening --format\n");
}

TEST(ProgressLine, TellsRecordingsBytesAndRate)
{
    // 35,200,000 bytes is 35.2 MB at 10^6 bytes to the MB, and 35.2 MB over 2.0 s gives 17.6 MB/s.
    EXPECT_EQ(ProgressText(12, 1000, 35'200'000, 480'000'000, 2.0), "12 of 1000 recordings, 35.2 of 480.0 MB, 17.6 MB/s");
    // A total of one takes the singular "recording", and no bytes read gives a rate of 0.0.
    EXPECT_EQ(ProgressText(0, 1, 0, 104'000'000, 1.5), "0 of 1 recording, 0.0 of 104.0 MB, 0.0 MB/s");
}
