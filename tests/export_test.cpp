/*
 * Tests the CSV text and binary record output of samples, the default file names, the
 * all-or-nothing file writing, and session export and extraction streamed straight from an opened
 * recording. VariedSamples supplies samples whose fields all differ, CsvOf and RecordBytesOf turn
 * a sample list into the bytes expected in memory, and the Writers table runs each file test once
 * for the CSV writer and once for the recording writer. For the streamed commands, RecordingOnDisk
 * writes and opens a recording and splits it into sessions. PickedInMemory then builds the
 * reference result by reading a whole session into memory, narrowing it to the range and
 * summarizing it when asked, so that each streamed file can be compared with it byte for byte.
 */
#include "export/CsvFormat.h"
#include "export/DefaultNames.h"
#include "export/SessionFiles.h"
#include "export/StreamedExport.h"
#include "recording/RecordingFile.h"
#include "recording/SampleIo.h"
#include "recording/Segmentation.h"
#include "recording/SessionSamples.h"
#include "recording/SummaryBuilder.h"
#include "tests/support/FileChecks.h"
#include "tests/support/LongText.h"
#include "tests/test_recordings.h"
#include "tools/Simulator.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace {

using boost::gregorian::date;
using boost::posix_time::ptime;
using boost::posix_time::time_duration;

// Gives an empty string when times is zero or negative.
std::string Repeat(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Twenty cells, none set.
const std::string NoCells = "0" + Repeat(",0", 19);

// The sink accepts every chunk by returning true, so the result is the whole stream; the test also
// expects StreamCsv to report success.
std::string CsvOf(const std::vector<SamplePtr>& samples)
{
    std::string out;
    EXPECT_TRUE(StreamCsv(samples.begin(), samples.end(), [&](std::string_view bytes) {
        out.append(bytes);
        return true;
    }));
    return out;
}

// Counts commas plus one, so a full 45-column line with 44 commas gives 45; this holds only while
// no field contains a comma.
std::size_t FieldCount(const std::string& line)
{
    return static_cast<std::size_t>(std::count(line.begin(), line.end(), ',')) + 1;
}

// Samples of one session from 10:00:00 whose fields all change from one to the next.
std::vector<SamplePtr> VariedSamples(int count)
{
    // The time wraps every 3600 samples into the next hour; for example, i = 3725 gives At(11, 2,
    // 5).
    std::vector<SamplePtr> samples;
    for (int i = 0; i < count; ++i) {
        RecordFields f = At(10 + i / 3600, i / 60 % 60, i % 60);
        // The operands are unsigned, so these products wrap modulo 2^32 and still give masks that
        // differ from one sample to the next.
        f.ocMask = static_cast<std::uint32_t>(i * 2654435761u);
        f.odcMask = static_cast<std::uint32_t>(i * 40503u);
        f.tempValue = 200 + i % 800;
        // Over the samples, tempValue runs from 200 to 999, tempReference from 300 to 999,
        // chargeRate from -1024 to 1023 and stackRaw from 0 to 1023.
        f.tempReference = 300 + i % 700;
        f.flagI = i % 3 == 0;
        f.flagB = i % 5 == 0;
        f.chargeRate = i % 2048 - 1024;
        f.stackRaw = i % 1024;
        f.spareWord3 = static_cast<std::uint32_t>(i * 7919u);
        f.spareWord4 = static_cast<std::uint32_t>(i * 104729u);
        samples.push_back(MakeSample(f, i));
    }
    return samples;
}

} // namespace

// The format of the lines.

TEST(CsvFormat, HeaderNamesTheFortyFiveColumns)
{
    // There are 2 leading columns, 20 OC cells, 20 ODC cells and 3 values, 45 in all, which
    // matches the FieldCount checks below.
    EXPECT_EQ(CsvHeader(), "Time,Flags,"
                           "OCA,OCB,OCC,OCD,OCE,OCF,OCG,OCH,OCI,OCJ,OCK,"
                           "OCL,OCM,OCN,OCO,OCP,OCQ,OCR,OCS,OCT,"
                           "ODCA,ODCB,ODCC,ODCD,ODCE,ODCF,ODCG,ODCH,ODCI,ODCJ,ODCK,"
                           "ODCL,ODCM,ODCN,ODCO,ODCP,ODCQ,ODCR,ODCS,ODCT,"
                           "Temp,Stack,Charge Rate\n");
}

TEST(CsvFormat, EveryFieldOfAHandBuiltSample)
{
    RecordFields example = Date(2015, 12, 31, 23, 59, 59);
    example.flagI = true;
    example.ocMask = 0x5;   // cells A and C
    example.tempValue = example.tempReference = 512;
    example.stackRaw = 31;
    example.chargeRate = -17;

    RecordFields low = Date(2016, 3, 7, 9, 30, 5);
    low.tempValue = 100;   // 2A < B: the top of the table
    low.tempReference = 512;
    low.stackRaw = 868;    // 33 - 28
    low.chargeRate = -1024;

    RecordFields high = Date(2017, 1, 1, 0, 0, 0);
    high.flagI = high.flagB = true;
    high.ocMask = 0xFFFFFFFF;                 // undecoded bits 20-31 set as well
    high.odcMask = 0xABC00000 | 1u << 19;     // cell T
    high.tempValue = 256;                     // ratio 0
    high.tempReference = 512;
    high.stackRaw = 0;
    high.chargeRate = 0;
    high.spareWord3 = 0xFFFFFFFF;
    high.spareWord4 = 0xFFFFFFFF;

    // Hour 24 is expected to carry into the next day, and 2016 is a leap year, so the line shows
    // 2016-Feb-29 00:00:00.
    RecordFields carried = Date(2016, 2, 28, 24, 0, 0);
    carried.flagB = true;
    carried.ocMask = 1u << 19;
    carried.stackRaw = 1023;
    carried.chargeRate = 1023;

    RecordFields undecodable = Date(2016, 0, 7, 10, 0, 0);   // month 0

    // The case name is printed with any mismatch, so a failing line can be traced back to its
    // case.
    const struct {
        const char* name;
        RecordFields fields;
        std::string line;
    } cases[] = {
        {"example", example, "2015-Dec-31 23:59:59,I,1,0,1" + Repeat(",0", 17) + "," + NoCells + ",25.00,32.0,-17\n"},
        {"leading blanks, no flags", low, "2016-Mar-07 09:30:05,,0" + Repeat(",0", 19) + "," + NoCells
                                              + ", 8.85, 5.0,-1024\n"},
        {"no blanks, both flags", high, "2017-Jan-01 00:00:00,IB,1" + Repeat(",1", 19) + ",0" + Repeat(",0", 18)
                                            + ",1,87.16,33.0,0\n"},
        {"carried hour, flag B", carried, "2016-Feb-29 00:00:00,B,0" + Repeat(",0", 18) + ",1," + NoCells
                                              + ",25.00, 0.0,1023\n"},
        {"undecodable time", undecodable, "not-a-date-time,," + NoCells + "," + NoCells + ",25.00,33.0,0\n"},
    };
    for (const auto& c : cases) {
        std::string line;
        AppendCsvLine(line, *MakeSample(c.fields));
        EXPECT_EQ(line, c.line) << c.name;
    }
}

TEST(CsvFormat, RawSessionGivesOneLinePerSampleAndFilteredOnePerSummary)
{
    RecordFields first = At(10, 0, 0);
    first.ocMask = 0x1;
    first.flagI = true;
    first.chargeRate = 5;
    RecordFields second = At(10, 0, 1);
    second.ocMask = 0x1;
    second.flagB = true;
    second.tempValue = 522;   // 23.04
    second.tempReference = 500;
    second.stackRaw = 31;
    second.chargeRate = -3;
    RecordFields third = At(10, 0, 2);
    third.ocMask = 0x2;
    third.odcMask = 0x80000;
    const std::vector<SamplePtr> samples = {MakeSample(first, 0), MakeSample(second, 1), MakeSample(third, 2)};

    const std::string cellA = "1" + Repeat(",0", 19);
    // ocMask 0x2 sets the second OC cell and odcMask 0x80000 (bit 19) sets the last ODC cell.
    const std::string thirdLine = "2016-Mar-07 10:00:02,,0,1" + Repeat(",0", 18) + "," + Repeat("0,", 19) + "1"
                                + ",25.00,33.0,0\n";
    const std::string header(CsvHeader());
    EXPECT_EQ(CsvOf(samples), header
                                  + "2016-Mar-07 10:00:00,I," + cellA + "," + NoCells + ",25.00,33.0,5\n"
                                  + "2016-Mar-07 10:00:01,B," + cellA + "," + NoCells + ",23.04,32.0,-3\n"
                                  + thirdLine);
    EXPECT_EQ(CsvOf(BuildSummaries(samples)), header
                                                  + "2016-Mar-07 10:00:00,IB," + cellA + "," + NoCells
                                                  + ",24.02,32.5,1\n"
                                                  + thirdLine);
}

TEST(CsvFormat, ManyLinesAcrossChunksKeepEveryLineWhole)
{
    // 20000 samples are enough to make StreamCsv hand over more than one chunk, which the check
    // below requires.
    const std::vector<SamplePtr> samples = VariedSamples(20000);
    std::string expected(CsvHeader());
    for (const SamplePtr& sample : samples)
        AppendCsvLine(expected, *sample);

    std::string out;
    int chunks = 0;
    ASSERT_TRUE(StreamCsv(samples.begin(), samples.end(), [&](std::string_view bytes) {
        out.append(bytes);
        ++chunks;
        return true;
    }));
    EXPECT_GT(chunks, 1);
    EXPECT_EQ(out, expected);
    // One line per sample plus the header, each with exactly 45 fields, shows that no line was cut
    // or merged at a chunk boundary.
    const std::vector<std::string> lines = Lines(out);
    ASSERT_EQ(lines.size(), samples.size() + 1);
    for (std::size_t i = 0; i < lines.size(); ++i)
        ASSERT_EQ(FieldCount(lines[i]), 45u) << "line " << i + 1 << ": " << lines[i];
}

TEST(CsvFormat, EmptyListGivesTheHeaderAlone)
{
    // With no samples, the only output expected is the header.
    EXPECT_EQ(CsvOf({}), std::string(CsvHeader()));
}

// The records of an extraction.

TEST(RecordStream, EqualsWriteSampleOfEverySample)
{
    // More than one chunk of records, undecoded bits included.
    const std::vector<SamplePtr> samples = VariedSamples(60000);
    std::ostringstream written;
    for (const SamplePtr& sample : samples)
        WriteSample(written, *sample);

    std::string streamed;
    ASSERT_TRUE(StreamRecords(samples.begin(), samples.end(), [&](std::string_view bytes) {
        streamed.append(bytes);
        return true;
    }));
    // Each record takes 20 bytes, so 60000 samples must give 1,200,000 bytes.
    EXPECT_EQ(streamed.size(), 20u * samples.size());
    EXPECT_EQ(streamed, written.str());
}

// Checks that a sink refusing its first chunk makes both streams return false without calling the
// sink again.
TEST(RecordStream, RefusingSinkStopsEitherStream)
{
    const std::vector<SamplePtr> samples = VariedSamples(3);
    const std::function<bool(const ByteSink&)> streams[] = {
        [&](const ByteSink& sink) { return StreamCsv(samples.begin(), samples.end(), sink); },
        [&](const ByteSink& sink) { return StreamRecords(samples.begin(), samples.end(), sink); },
    };
    for (const auto& stream : streams) {
        int calls = 0;
        EXPECT_FALSE(stream([&](std::string_view) {
            ++calls;
            return false;
        }));
        // Three samples fit in one chunk, so exactly one call shows that the stream stopped at the
        // refusal.
        EXPECT_EQ(calls, 1);
    }
}

// Default names.

TEST(DefaultNames, FromTheSessionsStartWithoutSeconds)
{
    // The names keep hours and minutes and drop seconds, so 09:30:05 becomes 0930; a time that is
    // not a date falls back to the word session.
    const struct {
        ptime start;
        std::string csv;
        std::string extract;
    } cases[] = {
        {ptime(date(2016, 3, 7), time_duration(9, 30, 5)), "2016-0307-0930.csv", "Extract 2016-0307-0930.kvd"},
        {ptime(date(2015, 12, 31), time_duration(23, 59, 59)), "2015-1231-2359.csv", "Extract 2015-1231-2359.kvd"},
        {ptime(date(2063, 1, 1)), "2063-0101-0000.csv", "Extract 2063-0101-0000.kvd"},
        {ptime(boost::posix_time::not_a_date_time), "session.csv", "Extract session.kvd"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DefaultCsvName(c.start), c.csv);
        EXPECT_EQ(DefaultExtractName(c.start), c.extract);
    }
}

// Writing the files.

namespace {

// Pairs a file writer with the function giving the exact bytes it should leave on disk, so that
// one test body can check both formats.
struct Writer
{
    const char* name;
    std::function<WriteOutcome(const std::string&, const std::vector<SamplePtr>&)> write;
    std::function<std::string(const std::vector<SamplePtr>&)> bytes;
};

std::string RecordBytesOf(const std::vector<SamplePtr>& samples)
{
    std::ostringstream out;
    for (const SamplePtr& sample : samples)
        WriteSample(out, *sample);
    return out.str();
}

const Writer Writers[] = {
    {"csv", [](const std::string& path, const std::vector<SamplePtr>& s) { return WriteCsvFile(path, s.begin(), s.end()); },
     CsvOf},
    {"kvd",
     [](const std::string& path, const std::vector<SamplePtr>& s) { return WriteRecordingFile(path, s.begin(), s.end()); },
     RecordBytesOf},
};

} // namespace

TEST(SessionFiles, ReplaceEarlierContentCompletelyAndAgainIdentically)
{
    const std::vector<SamplePtr> samples = VariedSamples(50);
    for (const Writer& writer : Writers) {
        TempDir dir;
        // The earlier content of 100000 bytes is longer than the output, so any leftover tail from
        // a write that did not replace the file would show in the byte comparison.
        const std::string target = dir.Write(std::string("out.") + writer.name, std::string(100000, 'x'));
        ASSERT_EQ(writer.write(target, samples), WriteOutcome::Written) << writer.name;
        const std::string first = FileBytes(target);
        EXPECT_EQ(first, writer.bytes(samples)) << writer.name;
        ASSERT_EQ(writer.write(target, samples), WriteOutcome::Written) << writer.name;
        EXPECT_EQ(FileBytes(target), first) << writer.name;
        // Only the target is left in the folder, so no temporary file survives a successful write.
        EXPECT_EQ(FolderEntries(dir.path), std::set<std::string>{std::string("out.") + writer.name});
    }
}

TEST(SessionFiles, FailedWriteLeavesTheTargetAsItWasAndNoTemporaryFile)
{
    const std::vector<SamplePtr> samples = VariedSamples(2000);   // over 20 KB either way
    const std::string earlier = "earlier content\n";
    for (const Writer& writer : Writers) {
        const std::string name = std::string("out.") + writer.name;
        {
            SCOPED_TRACE(std::string(writer.name) + ", disk full, earlier file");
            TempDir dir;
            const std::string target = dir.Write(name, earlier);
            WriteOutcome outcome;
            {
                // The limit lasts only for this block and is far below the size of either output,
                // so the write fails partway through and the checks below run without it.
                FileSizeLimit full(4096);
                outcome = writer.write(target, samples);
            }
            EXPECT_EQ(outcome, WriteOutcome::WriteFailed);
            EXPECT_EQ(FileBytes(target), earlier);
            EXPECT_EQ(FolderEntries(dir.path), std::set<std::string>{name});
        }
        {
            SCOPED_TRACE(std::string(writer.name) + ", disk full, no earlier file");
            TempDir dir;
            WriteOutcome outcome;
            {
                FileSizeLimit full(4096);
                outcome = writer.write((dir.path / name).string(), samples);
            }
            EXPECT_EQ(outcome, WriteOutcome::WriteFailed);
            // With no earlier file, a failed write must leave nothing at all behind, not even a
            // partial target.
            EXPECT_TRUE(FolderEntries(dir.path).empty());
        }
        {
            SCOPED_TRACE(std::string(writer.name) + ", missing folder");
            TempDir dir;
            // The parent folder does not exist, so the file cannot be opened and nothing may be
            // created.
            EXPECT_EQ(writer.write((dir.path / "missing" / name).string(), samples), WriteOutcome::OpenFailed);
            EXPECT_TRUE(FolderEntries(dir.path).empty());
        }
        {
            SCOPED_TRACE(std::string(writer.name) + ", a folder in the way");
            TempDir dir;
            // A folder with the target's name makes opening fail, and the test expects that folder
            // to be left in place.
            std::filesystem::create_directory(dir.path / name);
            EXPECT_EQ(writer.write((dir.path / name).string(), samples), WriteOutcome::OpenFailed);
            EXPECT_TRUE(std::filesystem::is_directory(dir.path / name));
            EXPECT_EQ(FolderEntries(dir.path), std::set<std::string>{name});
        }
    }
}

TEST(SessionFiles, ProducerThatStopsLeavesTheTargetAsItWas)
{
    TempDir dir;
    const std::string target = dir.Write("out.csv", "earlier");
    // The producer hands over one chunk and then reports failure, ignoring what the sink returns,
    // so the write must be dropped even after some bytes went through.
    const auto stopsHalfway = [](const ByteSink& sink) {
        sink("part");
        return false;
    };
    EXPECT_EQ(WriteFileThrough(target, stopsHalfway), WriteOutcome::WriteFailed);
    EXPECT_EQ(FileBytes(target), "earlier");
    EXPECT_EQ(FolderEntries(dir.path), std::set<std::string>{"out.csv"});
}

// Export and extraction straight from a recording.

namespace {

// The recording written to a file and opened, with its sessions.
struct RecordingOnDisk
{
    // Throws with the open error, so a recording that cannot be opened stops the test with its
    // message; the sessions are collected in the order SegmentSessions reports them.
    RecordingOnDisk(const TempDir& dir, const std::string& name, const std::vector<SampleRecord>& records)
    {
        std::string error;
        if (!OpenRecording(dir.Write(name, RecordBytes(records)), opened, error))
            throw std::runtime_error(error);
        SegmentSessions(opened.file, [this](const SessionPtr& session) { sessions.push_back(session); });
    }

    OpenedRecording opened;
    std::vector<SessionPtr> sessions;
};

// What the commands wrote before they streamed: the session read into memory, then its samples
// in the range, then their summaries.
std::vector<SamplePtr> PickedInMemory(OpenedRecording& recording, const CSession& session, const TimeBounds& range,
                                      bool filter)
{
    // An unlimited range keeps the whole session; an open end of a range is replaced by the
    // smallest or largest representable time.
    std::vector<SamplePtr> samples;
    EXPECT_TRUE(ReadSessionSamples(recording.file, session, samples));
    if (range.Limited())
        samples = SamplesInRange(samples.begin(), samples.end(), range.from.value_or(ptime(boost::date_time::min_date_time)),
                                 range.to.value_or(ptime(boost::date_time::max_date_time)));
    // Summaries are built after the range has been applied, so only the samples in range are
    // summarized.
    return filter ? BuildSummaries(samples) : samples;
}

} // namespace

TEST(StreamedExport, WritesTheBytesOfTheSessionReadIntoMemory)
{
    TempDir dir;
    // Sessions of tens to thousands of samples, and one that spans many read blocks and chunks.
    RecordingOnDisk recordings[] = {
        RecordingOnDisk(dir, "many.kvd", SimulateRecording(2015, 6000)),
        RecordingOnDisk(dir, "long.kvd", SimulateSession(7, 30000, ptime(date(2016, 3, 7), time_duration(9, 0, 0)))),
    };
    const struct {
        const char* name;
        bool filter;
        std::optional<double> from;   // where in the session, from 0 (its start) to 1 (its end)
        std::optional<double> to;
    } cases[] = {
        {"every sample", false, {}, {}},
        {"summaries", true, {}, {}},
        {"a range", false, 0.3, 0.6},
        {"summaries of a range", true, 0.3, 0.6},
        {"from a time on", false, 0.5, {}},
        {"summaries up to a time", true, {}, 0.2},
    };
    const std::string exported = (dir.path / "out.csv").string();
    const std::string extracted = (dir.path / "out.kvd").string();
    for (RecordingOnDisk& recording : recordings) {
        ASSERT_GT(recording.sessions.size(), 0u);
        // Only the first four sessions of each recording are checked.
        for (std::size_t s = 0; s < std::min<std::size_t>(recording.sessions.size(), 4); ++s) {
            const CSession& session = *recording.sessions[s];
            // Maps a fraction of the session to a time, truncated to whole seconds; for example, a
            // 100 s session with part 0.3 gives start + 30 s.
            const auto at = [&session](std::optional<double> part) -> std::optional<ptime> {
                if (!part)
                    return std::nullopt;
                const auto span = (session.EndTime - session.StartTime).total_seconds();
                return session.StartTime + boost::posix_time::seconds(static_cast<long>(span * *part));
            };
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(c.name) + ", session of " + std::to_string(session.SampleCount));
                const TimeBounds range{at(c.from), at(c.to)};
                std::string failure;
                ASSERT_TRUE(ExportSession(recording.opened, session, range, c.filter, exported, failure)) << failure;
                // The reference always comes from the session read fully into memory, so the
                // export must match the non-streamed path.
                EXPECT_TRUE(SameText(FileBytes(exported), CsvOf(PickedInMemory(recording.opened, session, range, c.filter))));
                ASSERT_TRUE(ExtractSession(recording.opened, session, range, extracted, failure)) << failure;
                // Extraction never summarizes, so its reference is always picked with filter set
                // to false.
                EXPECT_TRUE(SameText(FileBytes(extracted), RecordBytesOf(PickedInMemory(recording.opened, session, range, false))));
            }
        }
    }
}

TEST(StreamedExport, ARecordThatCannotBeReadFailsAndLeavesTheTargetAsItWas)
{
    TempDir dir;
    std::vector<RecordFields> records;
    for (int second = 0; second < 10; ++second)
        records.push_back(At(10, 0, second));
    OpenedRecording recording;
    std::string error;
    // The name given here is the one expected in the error message below.
    ASSERT_TRUE(OpenRecordingBytes(RecordingBytes(records), "short.kvd", recording, error));
    // A session that runs past the end of what can be read.
    const CSession session(MakeSample(records[2], 2), MakeSample(At(10, 0, 59), 59));
    const std::string target = dir.Write("out", "earlier");
    const struct {
        const char* name;
        std::function<bool(const TimeBounds&, std::string&)> write;
    } writers[] = {
        {"export", [&](const TimeBounds& range, std::string& failure) {
             return ExportSession(recording, session, range, true, target, failure);
         }},
        {"extract", [&](const TimeBounds& range, std::string& failure) {
             return ExtractSession(recording, session, range, target, failure);
         }},
    };
    for (const auto& writer : writers) {
        // The second range starts at the session's last time, after every readable record, so the
        // read error must be reported even when no record falls in the range.
        for (const TimeBounds& range : {TimeBounds{}, TimeBounds{MakeSample(At(10, 0, 59))->GetTime(), {}}}) {
            SCOPED_TRACE(std::string(writer.name) + (range.Limited() ? ", a range" : ""));
            std::string failure;
            EXPECT_FALSE(writer.write(range, failure));
            EXPECT_EQ(failure, "Error reading short.kvd");
            // After a failed export or extraction, the earlier target is untouched and no
            // temporary file is left beside it.
            EXPECT_EQ(FileBytes(target), "earlier");
            EXPECT_EQ(FolderEntries(dir.path), std::set<std::string>{"out"});
        }
    }
}
