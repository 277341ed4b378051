/*
 * Tests the session analysis against hand-built samples and simulated recordings, and tests the
 * parsing and filtering of sample time ranges. Hand-built samples (S) become binary records
 * through Record and are fed to a SessionAnalyzer with indexes counted from FirstIndex. The
 * resulting events are flattened to E values for comparison. ExpectEveryWayAgrees then checks that
 * the same records give the same figures when analysed as CSample objects, streamed from bytes,
 * restricted to their time range, and read back session by session from a written recording file.
 * The simulator tests compare streamed and per-sample analysis on long and multi-session
 * recordings.
 */
#include "analysis/SampleRange.h"
#include "analysis/SessionAnalysis.h"
#include "recording/RecordingFile.h"
#include "recording/SampleText.h"
#include "recording/SessionSamples.h"
#include "recording/Segmentation.h"
#include "test_recordings.h"
#include "tools/Simulator.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>

#include <optional>
#include <string>
#include <vector>

namespace {

// A sample of the hand-built sessions: seconds after 10:00:00 (none: a date that does not
// decode), the two masks, the charge rate, the temperature's and the stack's raw values.
struct S
{
    // Empty means the record's day is zeroed so its time does not decode; its time fields are then
    // built from second 0.
    std::optional<int> second;
    std::uint32_t oc = 0;
    std::uint32_t odc = 0;
    int chargeRate = 0;
    int tempValue = 512;
    int stackRaw = 0;
};

// Index of the first sample of every hand-built session, so the expected set and clear indexes in
// the cases start at 100.
constexpr std::int64_t FirstIndex = 100;

SampleRecord Record(const S& s)
{
    const int second = s.second.value_or(0);
    // Seconds past 10:00:00 are split into hour, minute and second; for example, 3601 becomes
    // 11:00:01.
    RecordFields f = At(10 + second / 3600, second / 60 % 60, second % 60);
    if (!s.second)
        f.day = 0;   // a date that does not decode
    f.ocMask = s.oc;
    f.odcMask = s.odc;
    f.chargeRate = s.chargeRate;
    f.tempValue = s.tempValue;
    f.stackRaw = s.stackRaw;
    return BuildRecord(f);
}

// A damaged record: its time does not decode, every cell is set, its values are extremes.
S Undated(std::uint32_t masks = 0xFFFFF)
{
    // The masks default to the low 20 bits, one for every cell, yet the cases expect no event to
    // start or end on such a sample.
    return {std::nullopt, masks, masks, 1000, 1023, 1023};
}

std::vector<SampleRecord> Records(const std::vector<S>& samples)
{
    std::vector<SampleRecord> records;
    for (const S& s : samples)
        records.push_back(Record(s));
    return records;
}

SessionAnalysis Analyze(const std::vector<S>& samples)
{
    // Indexes count up from FirstIndex in the order given, one per sample, whether or not it is
    // dated.
    SessionAnalyzer analyzer;
    for (std::size_t i = 0; i < samples.size(); ++i)
        analyzer.Add(FirstIndex + static_cast<std::int64_t>(i), Record(samples[i]));
    return analyzer.Result();
}

// An event as the table writes it: mask, cell letter, set and clear indexes (-1: still
// set) and duration.
struct E
{
    const char* mask;
    char cell;
    std::int64_t set;
    std::int64_t clear;
    std::int64_t seconds;

    bool operator==(const E&) const = default;
};

// Lets gtest print an E in failure messages, for example as "OC A 102->105 9s".
void PrintTo(const E& e, std::ostream* out)
{
    *out << e.mask << ' ' << e.cell << ' ' << e.set << "->" << e.clear << ' ' << e.seconds << 's';
}

std::vector<E> EventsOf(const SessionAnalysis& analysis)
{
    std::vector<E> events;
    // Cell numbers become letters counted from 'A', and an event with no clear index gets -1, as
    // the open events in the cases expect.
    for (const CellEvent& e : analysis.events)
        events.push_back({e.mask == MaskKind::OC ? "OC" : "ODC", static_cast<char>('A' + e.cell), e.setIndex,
                          e.clearIndex.value_or(-1), e.durationSeconds});
    return events;
}

// Every figure of two analyses the same, to the bit; the sample counts too unless told not to.
void ExpectSameStatistics(const SessionStatistics& a, const SessionStatistics& b, bool counts = true)
{
    // Left out when one side has dropped its undated samples, as the time-range analysis does.
    if (counts) {
        EXPECT_EQ(a.samples, b.samples);
        EXPECT_EQ(a.undatedSamples, b.undatedSamples);
    }
    EXPECT_EQ(a.durationSeconds, b.durationSeconds);
    EXPECT_EQ(a.chargingSeconds, b.chargingSeconds);
    EXPECT_EQ(a.dischargingSeconds, b.dischargingSeconds);
    EXPECT_EQ(a.idleSeconds, b.idleSeconds);
    EXPECT_EQ(a.gapSeconds, b.gapSeconds);
    EXPECT_EQ(a.flagISamples, b.flagISamples);
    EXPECT_EQ(a.flagBSamples, b.flagBSamples);
    // The min, mean and max of each value range are compared with exact equality, not within a
    // tolerance.
    const std::pair<ValueRange, ValueRange> ranges[] = {
        {a.temperature, b.temperature}, {a.stack, b.stack}, {a.chargeRate, b.chargeRate}};
    for (const auto& [x, y] : ranges) {
        EXPECT_EQ(x.min, y.min);
        EXPECT_EQ(x.mean, y.mean);
        EXPECT_EQ(x.max, y.max);
    }
    EXPECT_EQ(a.cells, b.cells);
}

void ExpectSameAnalysis(const SessionAnalysis& a, const SessionAnalysis& b, bool counts = true)
{
    ExpectSameStatistics(a.statistics, b.statistics, counts);
    EXPECT_EQ(EventsOf(a), EventsOf(b));
}

// What holds of every analysis: the durations add up, each mean lies within its range, and
// the cells' totals are their events'.
void ExpectConsistent(const SessionAnalysis& analysis)
{
    const SessionStatistics& s = analysis.statistics;
    // Every second of the duration falls in exactly one of charging, discharging or idle; gap
    // seconds lie outside the duration, as the hour's-gap cases show.
    EXPECT_EQ(s.chargingSeconds + s.dischargingSeconds + s.idleSeconds, s.durationSeconds);
    for (const ValueRange& range : {s.temperature, s.stack, s.chargeRate}) {
        EXPECT_LE(range.min, range.mean);
        EXPECT_LE(range.mean, range.max);
    }
    // Totals per mask and cell are rebuilt from the events, indexed by the mask's integer value
    // and the cell number; they must match the per-cell event counts and on-seconds in the
    // statistics.
    std::int64_t onSeconds[2][20] = {};
    std::int64_t counts[2][20] = {};
    for (const CellEvent& e : analysis.events) {
        onSeconds[static_cast<int>(e.mask)][e.cell] += e.durationSeconds;
        ++counts[static_cast<int>(e.mask)][e.cell];
    }
    for (int mask = 0; mask < 2; ++mask)
        for (int cell = 0; cell < 20; ++cell) {
            EXPECT_EQ(s.cells[mask][cell].events, counts[mask][cell]);
            EXPECT_EQ(s.cells[mask][cell].onSeconds, onSeconds[mask][cell]);
        }
}

// The records analysed one at a time, as sample objects, and streamed from the recording's
// bytes give one analysis; cut into sessions, each session analysed as the segmentation reads
// it equals its analysis streamed alone and from its samples; and the range of a session's
// times, which keeps its samples that decode, gives its figures without those that do not.
void ExpectEveryWayAgrees(const std::vector<SampleRecord>& records, const SessionAnalysis& one)
{
    // Sample indexes start at FirstIndex like the analyzer's, so the events' set and clear indexes
    // can compare equal.
    std::vector<SamplePtr> samples;
    for (const SampleRecord& record : records)
        samples.push_back(boost::make_shared<CSample>(FirstIndex + static_cast<std::int32_t>(samples.size()), record));
    {
        SCOPED_TRACE("from samples");
        ExpectSameAnalysis(AnalyzeSamples(samples.begin(), samples.end()), one);
    }
    {
        SCOPED_TRACE("streamed");
        const std::string bytes = RecordBytes(records);
        SessionAnalyzer streamed;
        // The records are streamed as one buffer of bytes, with their count and the index of the
        // first one.
        streamed.AddRecords(FirstIndex, reinterpret_cast<const unsigned char*>(bytes.data()),
                            static_cast<std::int64_t>(records.size()));
        ExpectSameAnalysis(streamed.Result(), one);
    }
    // Only samples whose time decodes can bound the range.
    std::vector<SamplePtr> dated;
    for (const SamplePtr& sample : samples)
        if (!sample->GetTime().is_not_a_date_time())
            dated.push_back(sample);
    if (!dated.empty()) {
        SCOPED_TRACE("range");
        // The earliest and latest decoded times give a range that holds every dated sample, so
        // only the undated ones drop out.
        const auto [earliest, latest] = std::minmax_element(
            dated.begin(), dated.end(), [](const SamplePtr& a, const SamplePtr& b) { return a->GetTime() < b->GetTime(); });
        const std::vector<SamplePtr> range =
            SamplesInRange(samples.begin(), samples.end(), (*earliest)->GetTime(), (*latest)->GetTime());
        const SessionAnalysis ranged = AnalyzeSamples(range.begin(), range.end());
        // Counts are skipped here and checked on the next line: the ranged analysis sees every
        // sample except the undated ones.
        ExpectSameAnalysis(ranged, one, false);
        EXPECT_EQ(ranged.statistics.samples, one.statistics.samples - one.statistics.undatedSamples);
    }

    SCOPED_TRACE("every session of the recording");
    TempDir dir;
    OpenedRecording opened;
    std::string error;
    // The same records are written to a file so the recording's own segmentation cuts them into
    // sessions.
    ASSERT_TRUE(OpenRecording(dir.Write("r.kvd", RecordBytes(records)), opened, error));
    std::vector<std::pair<SessionPtr, SessionStatistics>> piped;
    // The results are collected first and compared afterwards. Each session's figures from the
    // combined pass are checked against AnalyzeSession, and that result against the session's
    // samples read back.
    AnalyzeEverySession(opened.file, [&](const SessionPtr& session, const SessionStatistics& statistics) {
        piped.emplace_back(session, statistics);
    });
    for (const auto& [session, statistics] : piped) {
        const std::optional<SessionAnalysis> streamed = AnalyzeSession(opened.file, *session);
        ASSERT_TRUE(streamed);
        ExpectSameStatistics(statistics, streamed->statistics);
        std::vector<SamplePtr> its;
        ASSERT_TRUE(ReadSessionSamples(opened.file, *session, its));
        ExpectSameAnalysis(AnalyzeSamples(its.begin(), its.end()), *streamed);
    }
}

TEST(SessionAnalysis, FiguresFollowTheDefinitions)
{
    // Bits for cells A, B and C of either mask.
    constexpr std::uint32_t A = 1u << 0;
    constexpr std::uint32_t B = 1u << 1;
    constexpr std::uint32_t C = 1u << 2;
    // All seven samples share second 0; the copy below spreads them over seconds 0 to 6.
    const std::vector<S> sevenEqual(7, S{0, 0, 0, 0, 493, 7});   // 26.67 degrees
    std::vector<S> sevenEqualInTime = sevenEqual;
    for (std::size_t i = 0; i < sevenEqualInTime.size(); ++i)
        sevenEqualInTime[i].second = static_cast<int>(i);
    // Each case gives its samples, the events in the order the analysis lists them, the duration,
    // the gap, the number of undated samples and, when set, the exact temperature mean and min. In
    // the two-cells case, the four events run OC A, OC B, ODC A, ODC B.
    const struct {
        const char* name;
        std::vector<S> samples;
        // When a bit is set at seconds 2, 4 and 7 and clear at 11, the event runs from index 102
        // to 105 and lasts 11 - 2 = 9 seconds. An event still open at the end lasts until the last
        // sample, for example 6 - 1 = 5, and one set only on the last sample lasts 0.
        std::vector<E> events;
        // The duration sums the steps between consecutive dated samples, and a backward step
        // counts 0. For seconds 10, 4, 5, 6 it is 0 + 1 + 1 = 2.
        std::int64_t duration;
        // The gap cases expect the 3600-second step to count here and neither in the duration nor
        // in an event's length. For example, C set from second 0 until it clears at 3602 lasts 2
        // seconds, and the duration is 2.
        std::int64_t gap = 0;
        // An undated sample is counted but neither ends a run nor adds a step of its own. With
        // seconds 0, 1, undated, 3, 5, the step from 1 to 3 counts, so the event from index 100
        // lasts 3 seconds until it clears at 103, and the duration is 5.
        std::int64_t undated = 0;
        // Compared exactly against both the mean and the min. With only undated samples both are
        // 0, and seven equal values must average to their own value without rounding drift.
        std::optional<double> temperatureMean = std::nullopt;
    } cases[] = {
        {"a bit set on samples 2 to 4", {{0}, {1}, {2, A}, {4, A}, {7, A}, {11}, {12}}, {{"OC", 'A', 102, 105, 9}}, 12},
        {"a bit still set at the end", {{0}, {1, 0, B}, {3, 0, B}, {6, 0, B}}, {{"ODC", 'B', 101, -1, 5}}, 6},
        {"a bit set only on the last sample", {{0}, {1}, {2, A}}, {{"OC", 'A', 102, -1, 0}}, 2},
        {"a negative second step counts 0", {{10, A}, {4, A}, {5, A}, {6}}, {{"OC", 'A', 100, 103, 2}}, 2},
        {"a session of one sample", {{0, A}}, {{"OC", 'A', 100, -1, 0}}, 0},
        {"two cells set and cleared together",
         {{0}, {1, B | A, B | A}, {2, B | A, B | A}, {3}},
         {{"OC", 'A', 101, 103, 2}, {"OC", 'B', 101, 103, 2}, {"ODC", 'A', 101, 103, 2}, {"ODC", 'B', 101, 103, 2}},
         3},
        {"set again after a clear", {{0, A}, {1}, {2, A}, {3}}, {{"OC", 'A', 100, 101, 1}, {"OC", 'A', 102, 103, 1}}, 3},
        {"an hour's gap counts for the gap alone",
         {{0, 0, 0, -10}, {3600, C, 0, -10}, {3601, C, 0, -10}, {3602, C, 0, -10}},
         {{"OC", 'C', 101, -1, 2}},
         2,
         3600},
        {"a gap while a cell is set", {{0, C}, {3600, C}, {3601, C}, {3602}}, {{"OC", 'C', 100, 103, 2}}, 2, 3600},
        {"an undated sample in the middle: its neighbours' step counts",
         {{0, A}, {1, A}, Undated(), {3}, {5}},
         {{"OC", 'A', 100, 103, 3}},
         5,
         0,
         1},
        {"an undated sample at the start", {Undated(), {0, A}, {1, A}, {2}}, {{"OC", 'A', 101, 103, 2}}, 2, 0, 1},
        {"an undated sample at the end", {{0, A}, {1, A}, Undated()}, {{"OC", 'A', 100, -1, 1}}, 1, 0, 1},
        {"a run continues across an undated sample of other masks",
         {{0, A}, {1, A}, Undated(B), {2, A}, {3}},
         {{"OC", 'A', 100, 104, 3}},
         3,
         0,
         1},
        {"a session of undated samples only", {Undated(), Undated()}, {}, 0, 0, 2, 0.0},
        {"equal values: the mean is their value", sevenEqualInTime, {}, 6, 0, 0, 26.67},
        {"values whose sum drifts",
         {{0, 0, 0, 1, 493, 1}, {1, 0, 0, 2, 497, 2}, {2, 0, 0, 3, 501, 3}, {3, 0, 0, 1, 493, 5}, {4, 0, 0, 1, 493, 8},
          {5, 0, 0, 2, 497, 13}, {6, 0, 0, 3, 501, 21}},
         {},
         6},
    };
    // Each case checks its expected figures, then the invariants that every analysis keeps, then
    // that every other route through the analysis agrees.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SessionAnalysis analysis = Analyze(c.samples);
        const SessionStatistics& s = analysis.statistics;
        EXPECT_EQ(EventsOf(analysis), c.events);
        EXPECT_EQ(s.durationSeconds, c.duration);
        EXPECT_EQ(s.gapSeconds, c.gap);
        EXPECT_EQ(s.undatedSamples, c.undated);
        EXPECT_EQ(s.samples, static_cast<std::int64_t>(c.samples.size()));
        if (c.temperatureMean) {
            EXPECT_EQ(s.temperature.mean, *c.temperatureMean);
            EXPECT_EQ(s.temperature.min, *c.temperatureMean);
        }
        ExpectConsistent(analysis);
        ExpectEveryWayAgrees(Records(c.samples), analysis);
    }
}

// Values of a damaged record never show: its temperature, stack, charge rate and flags.
TEST(SessionAnalysis, AnUndatedSampleAddsNoValues)
{
    // Two clean samples, then the same two with a damaged record between them that has extreme
    // values and every mask bit set.
    const SessionAnalysis clean = Analyze({{0, 0, 0, -3, 493, 7}, {1, 0, 0, -5, 497, 9}});
    S damaged = Undated();
    const SessionAnalysis withDamage = Analyze({{0, 0, 0, -3, 493, 7}, damaged, {1, 0, 0, -5, 497, 9}});
    // The sample counts differ by the undated sample, so they are left out here and checked on
    // their own.
    ExpectSameAnalysis(withDamage, clean, false);
    EXPECT_EQ(withDamage.statistics.undatedSamples, 1);
    EXPECT_EQ(withDamage.statistics.stack.min, clean.statistics.stack.min);
    EXPECT_EQ(withDamage.statistics.temperature.max, clean.statistics.temperature.max);
}

TEST(SessionAnalysis, SetAndClearTimesAreThoseOfTheirSamples)
{
    // The sample at second 1 sets bit 0 of the first mask and the one at second 3 clears it, so
    // the event's times are those two samples' times.
    const SessionAnalysis analysis = Analyze({{0}, {1, 1}, {3}});
    ASSERT_EQ(analysis.events.size(), 1u);
    EXPECT_EQ(TimeText(analysis.events[0].setTime), "2016-Mar-07 10:00:01");
    EXPECT_EQ(TimeText(analysis.events[0].clearTime), "2016-Mar-07 10:00:03");
    EXPECT_FALSE(analysis.events[0].Open());
}

TEST(SessionAnalysis, ChargingDischargingAndIdleTimesSumToTheDuration)
{
    // Each step counts for the charge rate of the sample it starts from.
    const SessionAnalysis analysis =
        Analyze({{0, 0, 0, 5}, {2, 0, 0, 5}, {3, 0, 0, -7}, {7, 0, 0, 0}, {8, 0, 0, -1}, {10, 0, 0, 3}});
    const SessionStatistics& s = analysis.statistics;
    // Steps from 0 to 2 and from 2 to 3 at rate 5 give 3 charging seconds. Steps from 3 to 7 at -7
    // and from 8 to 10 at -1 give 4 + 2 = 6 discharging seconds. The step from 7 to 8 at rate 0
    // gives 1 idle second. The last sample's rate, 3, starts no step.
    EXPECT_EQ(s.chargingSeconds, 3);
    EXPECT_EQ(s.dischargingSeconds, 6);
    EXPECT_EQ(s.idleSeconds, 1);
    EXPECT_EQ(s.durationSeconds, 10);
    EXPECT_EQ(s.chargeRate.min, -7);
    EXPECT_EQ(s.chargeRate.max, 5);
    // The mean is taken over all six samples' rates, the last one included, and is not weighted by
    // time.
    EXPECT_DOUBLE_EQ(s.chargeRate.mean, (5 + 5 - 7 + 0 - 1 + 3) / 6.0);
}

TEST(SessionAnalysis, ValuesAndFlagsOfTheSamples)
{
    std::vector<SampleRecord> records;
    for (int i = 0; i < 4; ++i) {
        RecordFields f = At(10, 0, i);
        // Raw stack values are 0, 100, 200 and 300; the checks below expect the first to give the
        // largest stack and the last the smallest.
        f.stackRaw = 100 * i;
        f.tempValue = 500 + 10 * i;
        // flagI is set on samples 0 and 2 and flagB only on sample 3, hence the counts 2 and 1
        // below.
        f.flagI = i % 2 == 0;
        f.flagB = i == 3;
        records.push_back(BuildRecord(f));
    }
    SessionAnalyzer analyzer;
    double stackSum = 0;
    double temperatureSum = 0;
    // The expected means come from CSample's own conversions of the same records.
    for (std::size_t i = 0; i < records.size(); ++i) {
        analyzer.Add(static_cast<std::int64_t>(i), records[i]);
        const CSample sample(static_cast<std::int32_t>(i), records[i]);
        stackSum += sample.GetStack();
        temperatureSum += sample.GetTemperature();
    }
    const SessionStatistics s = analyzer.Result().statistics;
    EXPECT_EQ(s.stack.max, CSample(0, records[0]).GetStack());
    EXPECT_EQ(s.stack.min, CSample(3, records[3]).GetStack());
    EXPECT_DOUBLE_EQ(s.stack.mean, stackSum / 4);
    EXPECT_DOUBLE_EQ(s.temperature.mean, temperatureSum / 4);
    EXPECT_EQ(s.flagISamples, 2);
    EXPECT_EQ(s.flagBSamples, 1);
}

// Temperatures as the samples give them, also when they return after others and when two of
// them share the low bits of their raw values.
TEST(SessionAnalysis, TemperaturesAsTheSamplesGiveThem)
{
    // Raw values that recur, and 300, 556 and 812, which differ by 256 from each other, so two of
    // them share their low bits.
    const std::vector<int> cases[] = {
        {500, 510, 520, 530},
        {300, 556, 300, 556, 300},
        {556, 300, 300, 812, 556},
        {700, 0, 700, 1023},
    };
    for (const std::vector<int>& values : cases) {
        SCOPED_TRACE(values.front());
        SessionAnalyzer analyzer;
        double sum = 0;
        // Both start far outside any temperature, so the first sample sets both.
        double lowest = 1e9;
        double highest = -1e9;
        for (std::size_t i = 0; i < values.size(); ++i) {
            RecordFields f = At(10, 0, static_cast<int>(i));
            f.tempValue = values[i];
            const SampleRecord record = BuildRecord(f);
            analyzer.Add(static_cast<std::int64_t>(i), record);
            const double temperature = CSample(static_cast<std::int32_t>(i), record).GetTemperature();
            sum += temperature;
            lowest = std::min(lowest, temperature);
            highest = std::max(highest, temperature);
        }
        const ValueRange t = analyzer.Result().statistics.temperature;
        // Min and max must equal the samples' temperatures exactly; only the mean is allowed the
        // rounding that EXPECT_DOUBLE_EQ accepts.
        EXPECT_EQ(t.min, lowest);
        EXPECT_EQ(t.max, highest);
        EXPECT_DOUBLE_EQ(t.mean, sum / static_cast<double>(values.size()));
    }
}

TEST(SessionAnalysis, NoSamplesGiveZeros)
{
    // An analyzer given no samples still yields a result, with zero samples, zero duration and a
    // zero mean.
    const SessionStatistics s = SessionAnalyzer().Result().statistics;
    EXPECT_EQ(s.samples, 0);
    EXPECT_EQ(s.durationSeconds, 0);
    EXPECT_EQ(s.temperature.mean, 0);
}

// Streamed from the file or taken from the samples, on the simulator's recordings: the same.
TEST(SessionAnalysis, StreamedFromTheFileEqualsTheSamples)
{
    TempDir dir;
    const std::string path = dir.Write("sim.kvd", RecordBytes(SimulateRecording(7, 6000)));
    OpenedRecording opened;
    std::string error;
    ASSERT_TRUE(OpenRecording(path, opened, error));
    std::vector<SessionPtr> sessions;
    // The sessions are collected from the segmentation first, and each is then analysed both from
    // its samples and streamed.
    SegmentSessions(opened.file, [&](const SessionPtr& s) { sessions.push_back(s); });
    ASSERT_GT(sessions.size(), 3u);
    std::int64_t events = 0;
    for (const SessionPtr& session : sessions) {
        std::vector<SamplePtr> samples;
        ASSERT_TRUE(ReadSessionSamples(opened.file, *session, samples));
        const SessionAnalysis fromSamples = AnalyzeSamples(samples.begin(), samples.end());
        const std::optional<SessionAnalysis> streamed = AnalyzeSession(opened.file, *session);
        ASSERT_TRUE(streamed);
        EXPECT_EQ(EventsOf(*streamed), EventsOf(fromSamples));
        EXPECT_EQ(streamed->statistics.durationSeconds, fromSamples.statistics.durationSeconds);
        EXPECT_EQ(streamed->statistics.stack.mean, fromSamples.statistics.stack.mean);
        // With events turned off, the analysis lists none but still counts each cell's events and
        // on-seconds.
        const std::optional<SessionAnalysis> countsOnly = AnalyzeSession(opened.file, *session, false);
        ASSERT_TRUE(countsOnly);
        EXPECT_TRUE(countsOnly->events.empty());
        EXPECT_EQ(countsOnly->statistics.cells, fromSamples.statistics.cells);
        events += static_cast<std::int64_t>(fromSamples.events.size());
    }
    // Ensures the simulated recording produced events, so the event comparisons above were not all
    // made between empty lists.
    EXPECT_GT(events, 0);
}

// A session longer than a read block, streamed in blocks and added sample by sample: every
// figure the same.
TEST(SessionAnalysis, BlocksAndSingleSamplesGiveTheSameAnalysis)
{
    TempDir dir;
    // 10000 samples starting on one date, which the segmentation must keep as a single session.
    const std::vector<SampleRecord> records =
        SimulateSession(11, 10000, boost::posix_time::ptime(boost::gregorian::date(2016, 3, 7)));
    const std::string path = dir.Write("long.kvd", RecordBytes(records));
    OpenedRecording opened;
    std::string error;
    ASSERT_TRUE(OpenRecording(path, opened, error));
    std::vector<SessionPtr> sessions;
    SegmentSessions(opened.file, [&](const SessionPtr& s) { sessions.push_back(s); });
    ASSERT_EQ(sessions.size(), 1u);
    const std::optional<SessionAnalysis> streamed = AnalyzeSession(opened.file, *sessions[0]);
    ASSERT_TRUE(streamed);
    SessionAnalyzer analyzer;
    // Indexes from 0 match the streamed ones because the session is the whole file, so the events'
    // set and clear indexes compare equal.
    for (std::size_t i = 0; i < records.size(); ++i)
        analyzer.Add(static_cast<std::int64_t>(i), records[i]);
    const SessionAnalysis single = analyzer.Result();
    EXPECT_EQ(streamed->statistics.samples, 10000);
    ExpectSameStatistics(streamed->statistics, single.statistics);
    EXPECT_EQ(EventsOf(*streamed), EventsOf(single));
    EXPECT_GT(streamed->events.size(), 10u);
}


// Every session analysed as the segmentation reads the recording equals the session analysed
// alone, in the order of the sessions: many short sessions, and a long one that spans several
// of the segmentation's blocks.
TEST(SessionAnalysis, EverySessionAsAnalysedAlone)
{
    TempDir dir;
    // Many short sessions, then one of 70000 samples, then more short ones, all in one file.
    std::vector<SampleRecord> records = SimulateRecording(7, 6000);
    const std::vector<SampleRecord> longSession =
        SimulateSession(11, 70000, boost::posix_time::ptime(boost::gregorian::date(2019, 3, 7)));
    records.insert(records.end(), longSession.begin(), longSession.end());
    const std::vector<SampleRecord> more = SimulateRecording(8, 3000);
    records.insert(records.end(), more.begin(), more.end());
    const std::string path = dir.Write("fleet.kvd", RecordBytes(records));
    OpenedRecording opened;
    std::string error;
    ASSERT_TRUE(OpenRecording(path, opened, error));

    std::vector<SessionPtr> sessions;
    std::vector<SessionStatistics> piped;
    // The combined pass must read the recording to its end and report every session with its
    // statistics, in order.
    EXPECT_EQ(AnalyzeEverySession(opened.file,
                                  [&](const SessionPtr& session, const SessionStatistics& statistics) {
                                      sessions.push_back(session);
                                      piped.push_back(statistics);
                                  }),
              SegmentationEnd::Complete);

    ASSERT_GT(sessions.size(), 5u);
    bool sawLong = false;
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        // Each session analysed alone, without events, must give the statistics the combined pass
        // reported at the same position.
        const std::optional<SessionAnalysis> alone = AnalyzeSession(opened.file, *sessions[i], false);
        ASSERT_TRUE(alone);
        ExpectSameStatistics(piped[i], alone->statistics);
        // The long session is recognised by its sample count.
        sawLong = sawLong || piped[i].samples == 70000;
    }
    EXPECT_TRUE(sawLong);
}

} // namespace

namespace {

TEST(SampleRange, TimesInEveryFormUsersWrite)
{
    // Three spellings of the same time are accepted, and so is the leap day of 2016, while
    // 2015-02-29 is refused. Also refused are a missing time, hour 24, minute 60, month 13, a
    // lowercase month name, a zone suffix, a one-digit hour, a sign inside a field and the empty
    // string.
    const struct {
        const char* text;
        const char* parsed;   // the Kovelo text form, or null when refused
    } cases[] = {
        {"2015-Feb-09 20:49:25", "2015-Feb-09 20:49:25"},
        {"2015-02-09T20:49:25", "2015-Feb-09 20:49:25"},
        {"2015-02-09 20:49:25", "2015-Feb-09 20:49:25"},
        {"2016-02-29 00:00:00", "2016-Feb-29 00:00:00"},
        {"2015-02-29 00:00:00", nullptr},
        {"2015-Feb-09", nullptr},
        {"2015-Feb-09 24:00:00", nullptr},
        {"2015-Feb-09 20:60:00", nullptr},
        {"2015-13-09 20:49:25", nullptr},
        {"2015-feb-09 20:49:25", nullptr},
        {"2015-02-09 20:49:25Z", nullptr},
        {"2015-02-09 2:49:25", nullptr},
        {"2015-02-+9 20:49:25", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseRangeTime(c.text);
        if (c.parsed) {
            ASSERT_TRUE(parsed) << c.text;
            EXPECT_EQ(TimeText(*parsed), c.parsed);
        } else {
            EXPECT_FALSE(parsed) << c.text;
        }
    }
}

TEST(SampleRange, KeepsTheSamplesWhoseTimeLiesInTheRangeBothEndsIncluded)
{
    std::vector<SamplePtr> samples;
    // Indexes 0 to 7 get seconds 0, 1, 1, 2, undated, 3, 5, 1, so two samples share second 1 and
    // the last one steps back to it.
    const std::optional<int> seconds[] = {0, 1, 1, 2, std::nullopt, 3, 5, 1};
    for (const auto& second : seconds) {
        RecordFields f = At(10, 0, second.value_or(0));
        if (!second)
            f.day = 0;
        samples.push_back(MakeSample(f, static_cast<std::int32_t>(samples.size())));
    }
    // Builds the time by appending a single digit, so only seconds 0 to 9 work.
    const auto at = [](int second) { return *ParseRangeTime("2016-03-07 10:00:0" + std::to_string(second)); };
    // Ranges include both ends and keep the samples' order. For example, 1..3 takes 1, 2, 3, 5 and
    // the late 7 but not the undated 4, 4..4 matches no sample, and the reversed 3..1 gives
    // nothing.
    const struct {
        int from, to;
        std::vector<std::int32_t> indexes;
    } cases[] = {
        {1, 3, {1, 2, 3, 5, 7}},   // several samples of one second, a step back, no undecodable one
        {1, 1, {1, 2, 7}},
        {4, 4, {}},
        {0, 9, {0, 1, 2, 3, 5, 6, 7}},
        {3, 1, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::int32_t> indexes;
        for (const SamplePtr& sample : SamplesInRange(samples.begin(), samples.end(), at(c.from), at(c.to)))
            indexes.push_back(sample->GetIndex());
        EXPECT_EQ(indexes, c.indexes) << c.from << ".." << c.to;
    }
}

} // namespace
