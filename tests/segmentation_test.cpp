/*
 * Tests how SegmentSessions cuts a recording into sessions. A sample joins the running session
 * when the step from the previous sample's time is 0 to 5 seconds. The second sample of any
 * session joins without this test, and a session made of one sample is never handed on. Each test
 * writes records to a temporary file and opens it. SegmentSessions reads it in blocks of
 * SegmentationBlockRecords, passing each finished session to a callback and, optionally, each run
 * of records with its bytes and decoded seconds. Its SegmentationEnd result tells whether it ended
 * complete, on a lone last sample or on a read error.
 */
#include "recording/RecordingFile.h"
#include "recording/SampleDecode.h"
#include "recording/SampleIo.h"
#include "recording/Segmentation.h"
#include "test_recordings.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

namespace {

using IndexRange = std::pair<int, int>;   // StartIndex, EndIndex

// Collects what one segmentation pass returned and handed on, so a case can be compared in one
// line.
struct Segmented
{
    SegmentationEnd end;
    std::vector<SessionPtr> sessions;

    // Reduces each session to its first and last index, which are both inclusive.
    std::vector<IndexRange> Ranges() const
    {
        std::vector<IndexRange> ranges;
        for (const SessionPtr& s : sessions)
            ranges.emplace_back(s->StartIndex, s->EndIndex);
        return ranges;
    }
};

Segmented SegmentFile(const std::string& path)
{
    OpenedRecording opened;
    std::string error;
    EXPECT_TRUE(OpenRecording(path, opened, error)) << error;
    Segmented result;
    // The recording is read inside this call, while the file still exists, and each session is
    // kept in the order it was handed on.
    result.end = SegmentSessions(opened.file, [&](const SessionPtr& s) { result.sessions.push_back(s); });
    return result;
}

Segmented Segment(const std::vector<RecordFields>& records)
{
    TempDir dir;
    // The temporary directory lives only for this call. That is enough, because SegmentFile has
    // finished reading before it returns.
    return SegmentFile(dir.Write("segment.kvd", RecordingBytes(records)));
}

RecordFields InvalidDate(int hour, int minute, int second)
{
    RecordFields f = At(hour, minute, second);
    // Day 0 makes the date fail to decode, so the sample has no usable time.
    f.day = 0;
    return f;
}

} // namespace

// In each case list, the first two samples of a session always join. After that, a step outside 0
// to 5 seconds, or any step that touches an undecodable time, starts a new session. A last sample
// left on its own gives LoneFinalSample instead of a session.
TEST(Segmentation, CutsWhereTheStepIsNegativeOrLongerThanFiveSeconds)
{
    const struct {
        const char* name;
        std::vector<RecordFields> records;
        std::vector<IndexRange> sessions;
        SegmentationEnd end;
    } cases[] = {
        {"steps of exactly 5 s join", {At(10, 0, 0), At(10, 0, 5), At(10, 0, 10)}, {{0, 2}},
         SegmentationEnd::Complete},
        {"a 6 s step breaks", {At(10, 0, 0), At(10, 0, 1), At(10, 0, 7), At(10, 0, 8)}, {{0, 1}, {2, 3}},
         SegmentationEnd::Complete},
        {"equal time joins, a step back breaks", {At(10, 0, 0), At(10, 0, 1), At(10, 0, 1), At(10, 0, 0)},
         {{0, 2}}, SegmentationEnd::LoneFinalSample},
        {"second sample joins untested", {At(10, 0, 0), At(11, 0, 0), At(11, 0, 1)}, {{0, 2}},
         SegmentationEnd::Complete},
        {"second sample of a later session joins untested",
         {At(10, 0, 0), At(10, 0, 1), At(12, 0, 0), At(13, 0, 0), At(13, 0, 1)}, {{0, 1}, {2, 4}},
         SegmentationEnd::Complete},
        {"two records an hour apart", {At(10, 0, 0), At(11, 0, 0)}, {{0, 1}}, SegmentationEnd::Complete},
        {"a single record", {At(10, 0, 0)}, {}, SegmentationEnd::LoneFinalSample},
        {"an empty file", {}, {}, SegmentationEnd::Complete},
        {"midnight joins the next date", {At(23, 59, 58), At(23, 59, 59), [] {
             // The other records fall on day 7, so midnight on day 8 is a 1-second step from
             // 23:59:59.
             RecordFields f = At(0, 0, 0);
             f.day = 8;
             return f;
         }()}, {{0, 2}}, SegmentationEnd::Complete},
        {"a step into an undecodable date breaks", {At(10, 0, 0), At(10, 0, 1), InvalidDate(10, 0, 2),
         InvalidDate(10, 0, 3)}, {{0, 1}, {2, 3}}, SegmentationEnd::Complete},
        {"a step out of an undecodable date breaks", {InvalidDate(10, 0, 0), InvalidDate(10, 0, 1),
         At(10, 0, 2), At(10, 0, 3)}, {{0, 1}, {2, 3}}, SegmentationEnd::Complete},
        {"steps between undecodable dates break", {InvalidDate(10, 0, 0), InvalidDate(10, 0, 1),
         InvalidDate(10, 0, 1)}, {{0, 1}}, SegmentationEnd::LoneFinalSample},
        {"an undecodable second sample joins untested", {At(10, 0, 0), InvalidDate(10, 0, 1),
         At(10, 0, 2), At(10, 0, 3)}, {{0, 1}, {2, 3}}, SegmentationEnd::Complete},
    };
    for (const auto& c : cases) {
        const Segmented result = Segment(c.records);
        EXPECT_EQ(result.Ranges(), c.sessions) << c.name;
        EXPECT_EQ(result.end, c.end) << c.name;
    }
}

TEST(Segmentation, SessionHoldsTimesAndCountOfItsEnds)
{
    // 4 s joins and 6 s breaks. 09:30:00 then joins the session begun at 09:00:10 without a test,
    // being its second sample, and 09:30:01 is 1 s later, giving indices 2 to 4.
    const Segmented result = Segment({At(9, 0, 0), At(9, 0, 4), At(9, 0, 10), At(9, 30, 0), At(9, 30, 1)});
    ASSERT_EQ(result.sessions.size(), 2u);
    const CSession& second = *result.sessions[1];
    EXPECT_EQ(second.StartIndex, 2);
    EXPECT_EQ(second.StartTime, MakeSample(At(9, 0, 10))->GetTime());
    EXPECT_EQ(second.EndIndex, 4);
    EXPECT_EQ(second.EndTime, MakeSample(At(9, 30, 1))->GetTime());
    EXPECT_EQ(second.SampleCount, 3);

    const Segmented undecodable = Segment({InvalidDate(9, 0, 0), At(9, 0, 1)});
    ASSERT_EQ(undecodable.sessions.size(), 1u);
    // A session that begins on an undecodable date has a start time that is not a date-time.
    EXPECT_TRUE(undecodable.sessions[0]->StartTime.is_not_a_date_time());
}

TEST(Segmentation, SessionsCrossReadBlocks)
{
    // Session 1 spans the first block edge, session 2 ends on the last record of the second
    // block and session 3 starts on the first record of the third.
    const int block = static_cast<int>(SegmentationBlockRecords);
    // The ranges put session edges just past, exactly on and just after the block boundaries at
    // block and 2 * block.
    const std::vector<IndexRange> expected = {
        {0, 999}, {1000, block + 499}, {block + 500, 2 * block - 1}, {2 * block, 2 * block + 699}};
    std::vector<RecordFields> records;
    for (std::size_t session = 0; session < expected.size(); ++session) {
        for (int i = 0; i <= expected[session].second - expected[session].first; ++i) {
            RecordFields f = At(i / 3600, i / 60 % 60, i % 60);
            // Each session uses its own day and restarts at 00:00:00, so the step into it is far
            // more than 5 seconds back and forces the cut.
            f.day = static_cast<int>(session) + 1;
            records.push_back(f);
        }
    }
    const Segmented result = Segment(records);
    EXPECT_EQ(result.Ranges(), expected);
    EXPECT_EQ(result.end, SegmentationEnd::Complete);
    EXPECT_EQ(result.sessions[2]->EndTime, SampleDecode::Time(BuildRecord(records[2 * block - 1]).words[0]));
    EXPECT_EQ(result.sessions[3]->StartTime, SampleDecode::Time(BuildRecord(records[2 * block]).words[0]));
}

// Every record is told once, in order, with its bytes, and a session only after all of its
// records were: a reader of the records can follow the sessions in the same pass.
TEST(Segmentation, RecordsAreToldBeforeTheirSessionIsHandedOn)
{
    const int block = static_cast<int>(SegmentationBlockRecords);
    std::vector<RecordFields> records;
    for (int i = 0; i < 2 * block + 701; ++i) {
        RecordFields f = At(i / 3600 % 24, i / 60 % 60, i % 60);
        // The hour is taken modulo 24 so every time stays valid. The day changes every 997
        // records, so breaks do not line up with block edges.
        f.day = 1 + i / 997;   // a break every 997 records, across the blocks' edges
        f.ocMask = static_cast<std::uint32_t>(i);
        records.push_back(f);
    }
    records.push_back(At(23, 0, 0));   // a lone last sample, told but in no session
    TempDir dir;
    OpenedRecording opened;
    std::string error;
    ASSERT_TRUE(OpenRecording(dir.Write("r.kvd", RecordingBytes(records)), opened, error));
    std::int64_t told = 0;
    bool bytesMatch = true;
    bool secondsMatch = true;
    std::vector<std::int64_t> toldAtHandOn;
    const SegmentationEnd end = SegmentSessions(
        opened.file, [&](const SessionPtr& session) {
            // When a session is handed on, every record up to its end must already have been told.
            EXPECT_GE(told, session->EndIndex + 1);
            toldAtHandOn.push_back(told);
        },
        {},
        [&](const RecordRun& run) {
            EXPECT_EQ(run.first, told);
            for (std::int64_t i = 0; i < run.count; ++i) {
                const SampleRecord record = BuildRecord(records[run.first + i]);
                // Each record in a run is 20 bytes, so record i starts at i * 20. Word 1 holds the
                // per-record ocMask, so it tells the records apart.
                bytesMatch = bytesMatch && RecordFromBytes(run.bytes + i * 20).words[1] == record.words[1];
                std::int64_t seconds = -1;   // a time that does not decode: told as negative
                SampleDecode::SecondsSince2000(record.words[0], seconds);
                secondsMatch = secondsMatch && (seconds < 0 ? run.seconds[i] < 0 : run.seconds[i] == seconds);
            }
            told += run.count;
        });
    EXPECT_EQ(end, SegmentationEnd::LoneFinalSample);
    EXPECT_EQ(told, static_cast<std::int64_t>(records.size()));
    EXPECT_TRUE(bytesMatch);
    EXPECT_TRUE(secondsMatch);
    ASSERT_FALSE(toldAtHandOn.empty());
    // The first session is handed on as soon as the record after it is read.
    EXPECT_EQ(toldAtHandOn.front(), 997);
}

TEST(Segmentation, ReadErrorKeepsSessionsHandedOnBefore)
{
    TempDir dir;
    std::vector<RecordFields> records = {At(10, 0, 0), At(10, 0, 1), At(11, 0, 0), At(11, 0, 1)};
    const int count = static_cast<int>(2 * SegmentationBlockRecords);
    for (int i = 0; i < count; ++i)
        records.push_back(At(12 + i / 3600, i / 60 % 60, i % 60));
    const std::string path = dir.Write("cut.kvd", RecordingBytes(records));
    OpenedRecording opened;
    std::string error;
    ASSERT_TRUE(OpenRecording(path, opened, error));
    // The cut leaves count - 100 records out of count + 4, so the third session ends in a read
    // error and is never handed on. The two sessions handed on earlier are kept.
    std::filesystem::resize_file(path, (count - 100) * 20);

    std::vector<SessionPtr> sessions;
    EXPECT_EQ(SegmentSessions(opened.file, [&](const SessionPtr& s) { sessions.push_back(s); }),
              SegmentationEnd::ReadError);
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[1]->EndIndex, 3);
}

TEST(Segmentation, ReadsFromTheStartWhateverTheStreamState)
{
    TempDir dir;
    OpenedRecording opened;
    std::string error;
    ASSERT_TRUE(OpenRecording(dir.Write("twice.kvd", RecordingBytes({At(1, 0, 0), At(1, 0, 1), At(1, 0, 2)})),
                              opened, error));
    char rest[64];
    opened.file.Stream->seekg(40);
    // Reading 64 bytes from offset 40 hits end of file and sets failbit. Segmentation must clear
    // this and start again at record 0.
    opened.file.Stream->read(rest, sizeof rest);   // leaves the stream failed at its end
    int sessions = 0;
    EXPECT_EQ(SegmentSessions(opened.file, [&](const SessionPtr& s) {
                  ++sessions;
                  EXPECT_EQ(s->SampleCount, 3);
              }),
              SegmentationEnd::Complete);
    EXPECT_EQ(sessions, 1);
}
