#include "analysis/AnalysisPipeline.h"
#include "analysis/SampleRange.h"
#include "analysis/SessionAnalysis.h"
#include "recording/RecordingFile.h"
#include "recording/SampleText.h"
#include "recording/SessionSamples.h"
#include "recording/Segmentation.h"
#include "test_recordings.h"
#include "tools/Simulator.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// A sample of the hand-built sessions: seconds after 10:00:00 (none: a date that does not
// decode), the two masks and the charge rate.
struct S
{
    std::optional<int> second;
    std::uint32_t oc = 0;
    std::uint32_t odc = 0;
    int chargeRate = 0;
};

SampleRecord Record(const S& s)
{
    RecordFields f = At(10, s.second.value_or(0) / 60, s.second.value_or(0) % 60);
    if (!s.second)
        f.day = 0;   // a date that does not decode
    f.ocMask = s.oc;
    f.odcMask = s.odc;
    f.chargeRate = s.chargeRate;
    return BuildRecord(f);
}

SessionAnalysis Analyze(const std::vector<S>& samples, std::int64_t firstIndex = 100)
{
    SessionAnalyzer analyzer;
    for (std::size_t i = 0; i < samples.size(); ++i)
        analyzer.Add(firstIndex + static_cast<std::int64_t>(i), Record(samples[i]));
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

void PrintTo(const E& e, std::ostream* out)
{
    *out << e.mask << ' ' << e.cell << ' ' << e.set << "->" << e.clear << ' ' << e.seconds << 's';
}

std::vector<E> EventsOf(const SessionAnalysis& analysis)
{
    std::vector<E> events;
    for (const CellEvent& e : analysis.events)
        events.push_back({e.mask == MaskKind::OC ? "OC" : "ODC", static_cast<char>('A' + e.cell), e.setIndex,
                          e.clearIndex.value_or(-1), e.durationSeconds});
    return events;
}

TEST(SessionAnalysis, EventsAndDurationsFollowTheDefinitions)
{
    constexpr std::uint32_t A = 1u << 0;
    constexpr std::uint32_t B = 1u << 1;
    const struct {
        const char* name;
        std::vector<S> samples;
        std::vector<E> events;
        std::int64_t duration;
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
        {"a time that does not decode holds for no time",
         {{0, A}, {1, A}, {std::nullopt, A}, {3}, {5}}, {{"OC", 'A', 100, 103, 1}}, 3},
        {"set again after a clear", {{0, A}, {1}, {2, A}, {3}}, {{"OC", 'A', 100, 101, 1}, {"OC", 'A', 102, 103, 1}}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SessionAnalysis analysis = Analyze(c.samples);
        EXPECT_EQ(EventsOf(analysis), c.events);
        EXPECT_EQ(analysis.statistics.durationSeconds, c.duration);
        EXPECT_EQ(analysis.statistics.samples, static_cast<std::int64_t>(c.samples.size()));
        std::int64_t onSeconds[2][20] = {};
        std::int64_t counts[2][20] = {};
        for (const CellEvent& e : analysis.events) {
            onSeconds[static_cast<int>(e.mask)][e.cell] += e.durationSeconds;
            ++counts[static_cast<int>(e.mask)][e.cell];
        }
        for (int mask = 0; mask < 2; ++mask)
            for (int cell = 0; cell < 20; ++cell) {
                EXPECT_EQ(analysis.statistics.cells[mask][cell].events, counts[mask][cell]);
                EXPECT_EQ(analysis.statistics.cells[mask][cell].onSeconds, onSeconds[mask][cell]);
            }
    }
}

TEST(SessionAnalysis, SetAndClearTimesAreThoseOfTheirSamples)
{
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
    EXPECT_EQ(s.chargingSeconds, 3);
    EXPECT_EQ(s.dischargingSeconds, 6);
    EXPECT_EQ(s.idleSeconds, 1);
    EXPECT_EQ(s.durationSeconds, 10);
    EXPECT_EQ(s.chargeRate.min, -7);
    EXPECT_EQ(s.chargeRate.max, 5);
    EXPECT_DOUBLE_EQ(s.chargeRate.mean, (5 + 5 - 7 + 0 - 1 + 3) / 6.0);
}

TEST(SessionAnalysis, ValuesAndFlagsOfTheSamples)
{
    std::vector<SampleRecord> records;
    for (int i = 0; i < 4; ++i) {
        RecordFields f = At(10, 0, i);
        f.stackRaw = 100 * i;
        f.tempValue = 500 + 10 * i;
        f.flagI = i % 2 == 0;
        f.flagB = i == 3;
        records.push_back(BuildRecord(f));
    }
    SessionAnalyzer analyzer;
    double stackSum = 0;
    double temperatureSum = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        analyzer.Add(static_cast<std::int64_t>(i), records[i]);
        const CSample sample(static_cast<std::int32_t>(i), records[i]);
        stackSum += sample.GetStack();
        temperatureSum += sample.GetTemperature();
    }
    const SessionStatistics s = analyzer.Result().statistics;
    EXPECT_EQ(s.stack.max, CSample(0, records[0]).GetStack());
    EXPECT_EQ(s.stack.min, CSample(3, records[3]).GetStack());
    EXPECT_EQ(s.stack.mean, stackSum / 4);
    EXPECT_EQ(s.temperature.mean, temperatureSum / 4);
    EXPECT_EQ(s.flagISamples, 2);
    EXPECT_EQ(s.flagBSamples, 1);
}

// Temperatures as the samples give them, also when they return after others and when two of
// them share the low bits of their raw values.
TEST(SessionAnalysis, TemperaturesAsTheSamplesGiveThem)
{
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
        EXPECT_EQ(t.min, lowest);
        EXPECT_EQ(t.max, highest);
        EXPECT_EQ(t.mean, sum / static_cast<double>(values.size()));
    }
}

TEST(SessionAnalysis, NoSamplesGiveZeros)
{
    const SessionStatistics s = SessionAnalyzer().Result().statistics;
    EXPECT_EQ(s.samples, 0);
    EXPECT_EQ(s.durationSeconds, 0);
    EXPECT_EQ(s.temperature.mean, 0);
}

// Every figure of two analyses the same, to the bit.
void ExpectSameStatistics(const SessionStatistics& a, const SessionStatistics& b)
{
    EXPECT_EQ(a.samples, b.samples);
    EXPECT_EQ(a.durationSeconds, b.durationSeconds);
    EXPECT_EQ(a.chargingSeconds, b.chargingSeconds);
    EXPECT_EQ(a.dischargingSeconds, b.dischargingSeconds);
    EXPECT_EQ(a.idleSeconds, b.idleSeconds);
    EXPECT_EQ(a.flagISamples, b.flagISamples);
    EXPECT_EQ(a.flagBSamples, b.flagBSamples);
    const std::pair<ValueRange, ValueRange> ranges[] = {
        {a.temperature, b.temperature}, {a.stack, b.stack}, {a.chargeRate, b.chargeRate}};
    for (const auto& [x, y] : ranges) {
        EXPECT_EQ(x.min, y.min);
        EXPECT_EQ(x.mean, y.mean);
        EXPECT_EQ(x.max, y.max);
    }
    EXPECT_EQ(a.cells, b.cells);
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
        const std::optional<SessionAnalysis> countsOnly = AnalyzeSession(opened.file, *session, false);
        ASSERT_TRUE(countsOnly);
        EXPECT_TRUE(countsOnly->events.empty());
        EXPECT_EQ(countsOnly->statistics.cells, fromSamples.statistics.cells);
        events += static_cast<std::int64_t>(fromSamples.events.size());
    }
    EXPECT_GT(events, 0);
}

// A session longer than a read block, streamed in blocks and added sample by sample: every
// figure the same.
TEST(SessionAnalysis, BlocksAndSingleSamplesGiveTheSameAnalysis)
{
    TempDir dir;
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
    for (std::size_t i = 0; i < records.size(); ++i)
        analyzer.Add(static_cast<std::int64_t>(i), records[i]);
    const SessionAnalysis single = analyzer.Result();
    EXPECT_EQ(streamed->statistics.samples, 10000);
    ExpectSameStatistics(streamed->statistics, single.statistics);
    EXPECT_EQ(EventsOf(*streamed), EventsOf(single));
    EXPECT_GT(streamed->events.size(), 10u);
}


// The pipeline's statistics of every session, on its second thread, are those of each session
// analysed alone, in the order of the sessions: many short sessions, and a long one that spans
// several of the pipeline's batches.
TEST(AnalysisPipeline, EverySessionAsAnalysedAlone)
{
    TempDir dir;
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
    AnalysisPipeline pipeline([&](const SessionPtr& session, const SessionStatistics& statistics) {
        EXPECT_EQ(session, sessions.at(piped.size()));
        piped.push_back(statistics);
    });
    SegmentSessions(
        opened.file,
        [&](const SessionPtr& session) {
            sessions.push_back(session);
            pipeline.EndSession(session);
        },
        {}, [&](std::int64_t, const unsigned char* bytes, std::int64_t count) { pipeline.AddRecords(bytes, count); });
    pipeline.Finish();

    ASSERT_GT(sessions.size(), 5u);
    ASSERT_EQ(piped.size(), sessions.size());
    bool sawLong = false;
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        const std::optional<SessionAnalysis> alone = AnalyzeSession(opened.file, *sessions[i], false);
        ASSERT_TRUE(alone);
        ExpectSameStatistics(piped[i], alone->statistics);
        sawLong = sawLong || piped[i].samples == 70000;
    }
    EXPECT_TRUE(sawLong);
}

} // namespace

namespace {

TEST(SampleRange, TimesInEveryFormUsersWrite)
{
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
    const std::optional<int> seconds[] = {0, 1, 1, 2, std::nullopt, 3, 5, 1};
    for (const auto& second : seconds) {
        RecordFields f = At(10, 0, second.value_or(0));
        if (!second)
            f.day = 0;
        samples.push_back(MakeSample(f, static_cast<std::int32_t>(samples.size())));
    }
    const auto at = [](int second) { return *ParseRangeTime("2016-03-07 10:00:0" + std::to_string(second)); };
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
