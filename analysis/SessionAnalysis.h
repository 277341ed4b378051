#pragma once

#include "recording/FileMgr.h"
#include "recording/SampleDecode.h"
#include "recording/Sample.h"
#include "recording/SampleRecord.h"
#include "recording/Segmentation.h"
#include "recording/Session.h"

#include <boost/date_time/posix_time/ptime.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

// Statistics and cell events of a session's samples, in one pass over them.

// The two cell masks of a sample.
enum class MaskKind
{
    OC,
    ODC,
};
inline constexpr int MaskKindCount = 2;
inline constexpr int AnalysisCellCount = 20;

// Lowest, mean and highest value; all 0 for no samples. The mean is the sum (in file order)
// divided by the count, kept within the lowest and highest, so equal values have their own
// value as mean.
struct ValueRange
{
    double min = 0;
    double mean = 0;
    double max = 0;
};

// How often a cell's bit was set in one mask, and for how long in all.
struct CellActivity
{
    std::int64_t events = 0;
    std::int64_t onSeconds = 0;

    bool operator==(const CellActivity&) const = default;
};

// The figures of a session's samples. A sample whose time does not decode is left out of all
// but samples and undatedSamples, as if it were not there: the samples on either side of it
// are neighbours. A step from one neighbour to the next of 0 to 5 seconds counts for the
// duration, the charging, discharging or idle time (the charge rate of the sample it starts
// from) and the on-time of the cells set at its start; a longer step is a gap in the recording
// and counts only for gapSeconds; a step back counts for nothing.
struct SessionStatistics
{
    std::int64_t samples = 0;
    std::int64_t durationSeconds = 0;
    std::int64_t chargingSeconds = 0;      // charge rate > 0
    std::int64_t dischargingSeconds = 0;   // charge rate < 0
    std::int64_t idleSeconds = 0;          // charge rate = 0
    std::int64_t gapSeconds = 0;
    std::int64_t undatedSamples = 0;
    ValueRange temperature;                // °C
    ValueRange stack;
    ValueRange chargeRate;
    std::int64_t flagISamples = 0;
    std::int64_t flagBSamples = 0;
    std::array<std::array<CellActivity, AnalysisCellCount>, MaskKindCount> cells{};   // [mask][cell A..T]

    const CellActivity& Cell(MaskKind mask, int cell) const { return cells[static_cast<int>(mask)][cell]; }
    // The events and on-seconds of every cell of the mask, added up.
    CellActivity MaskTotal(int mask) const;
};

// A maximal run of consecutive samples with the cell's bit set: set at its first sample,
// cleared at the sample after its last, or still set at the session's end.
struct CellEvent
{
    MaskKind mask = MaskKind::OC;
    int cell = 0;   // 0 for A .. 19 for T
    std::int64_t setIndex = 0;   // record indexes in the recording
    boost::posix_time::ptime setTime;
    std::optional<std::int64_t> clearIndex;   // none while still set
    boost::posix_time::ptime clearTime;       // not-a-date-time while still set
    std::int64_t durationSeconds = 0;

    bool Open() const { return !clearIndex; }
};

struct SessionAnalysis
{
    SessionStatistics statistics;
    std::vector<CellEvent> events;   // by set index, OC before ODC, then cell A to T
};

using AnalysisSampleIterator = std::vector<SamplePtr>::const_iterator;

// Takes the samples of one session in file order and keeps its statistics and events.
class SessionAnalyzer
{
public:
    // collectEvents false keeps only the per-cell counts and times, for statistics alone.
    explicit SessionAnalyzer(bool collectEvents = true);

    void Add(std::int64_t index, const SampleRecord& record);
    // The count records from firstIndex on, as the recording holds them (20 bytes each).
    void AddRecords(std::int64_t firstIndex, const unsigned char* bytes, std::int64_t count);
    // Records as the segmentation reads them, their times decoded.
    void AddRun(const RecordRun& run);
    void AddSamples(AnalysisSampleIterator begin, AnalysisSampleIterator end);
    // The analysis of the samples added so far.
    SessionAnalysis Result() const;
    // Starts over for the samples of the next session, keeping the temperatures decoded so far.
    void NextSession();

private:
    // A cell's events and on-time; while its bit is set, the seconds counted when it was set,
    // and its event.
    struct CellFigures
    {
        CellActivity activity;
        std::int64_t secondsAtSet = 0;
        std::size_t event = 0;
    };

    // Before the first dated sample: the step to it is one back, which counts for nothing.
    static constexpr std::int64_t NoSecondsYet = std::numeric_limits<std::int64_t>::max() / 2;

    // The lowest and highest of whole numbers, met once at least.
    struct WholeRange
    {
        int lowest = 0;
        unsigned span = 0;   // from the lowest to the highest

        int Highest() const { return lowest + static_cast<int>(span); }
        bool Holds(int value) const { return static_cast<unsigned>(value - lowest) <= span; }
        void Include(int value)
        {
            const int highest = std::max(Highest(), value);
            lowest = std::min(lowest, value);
            span = static_cast<unsigned>(highest - lowest);
        }
    };

    // The figures of the last dated sample and those every sample changes, copied into locals
    // while plain samples are added.
    struct Running
    {
        std::int64_t lastSeconds = NoSecondsYet;
        std::int64_t durationSeconds = 0;
        std::size_t rateClass = 0;   // of the charge rate, for the step from the sample
        // Words 1 to 3 as read; the samples that follow mostly repeat them.
        std::uint64_t cellWords = 0;
        std::uint32_t word3 = 0;
        std::uint16_t stackHalf = 0;   // the half of word 4 with the stack, as read
        std::uint32_t stackRaw = 0;
        std::int64_t chargeRateSum = 0;
        WholeRange chargeRates;
    };
    // The figures that change with word 3 or the stack alone. Their sums are added a run of
    // samples with the same word 3 or stack at a time.
    struct Runs
    {
        std::int64_t word3Samples = 0;   // since word 3 last changed, their figures not yet added
        std::int64_t temperatureHundredths = 0;
        std::uint64_t flagCount = 0;     // flag I in the low half, flag B in the high half
        std::int64_t temperatureSum = 0;   // in hundredths, so that the sum is exact
        WholeRange temperatures;
        std::uint64_t flagSamples = 0;
        std::int64_t stackSamples = 0;   // since the stack last changed
        std::int64_t stackRawSum = 0;    // the stack by its raw value, so that the sum is exact
        WholeRange stackRaws;

        // The sums with the samples not yet added.
        std::int64_t TemperatureSum() const { return temperatureSum + word3Samples * temperatureHundredths; }
        std::uint64_t FlagSamples() const { return flagSamples + static_cast<std::uint64_t>(word3Samples) * flagCount; }
    };
    // A temperature decoded before, in hundredths, kept at the value of its bits (bits 16 to
    // 25 of word 3); bits above any word's while none is kept.
    struct KnownTemperature
    {
        std::uint64_t bits = ~std::uint64_t{0};
        std::int64_t hundredths = 0;
    };

    template <bool Segmented, typename Records>
    void AddDecoded(const Records& records, const std::int64_t* seconds, std::int64_t count);
    template <typename Records>
    void AddUndecoded(const Records& records, std::int64_t count);
    template <bool StepsPlain, typename Records>
    std::int64_t AddPlain(const Records& records, const std::int64_t* seconds, std::int64_t i, std::int64_t count);
    template <typename Records>
    void AddSpecial(const Records& records, const std::int64_t* seconds, std::int64_t i);
    static WholeRange QuietChargeRates(const WholeRange& met, std::size_t rateClass);
    // What a dated sample adds: the step to it, its changed word 3 and its changed stack.
    void AddStep(Running& r, std::int64_t seconds, std::int64_t step);
    bool TakeWord3(std::uint32_t word3, std::int64_t hundredths, std::int64_t samplesBefore);
    void TakeStack(std::uint32_t stackRaw, std::int64_t samplesBefore);
    // Where the temperature of the bits is kept once decoded, and decoded there if need be.
    const KnownTemperature& KnownAt(std::uint32_t temperatureBits) const;
    const KnownTemperature& Known(std::uint32_t temperatureBits);
    // The events of the cells whose bits changed with the sample of that index and word 0; the
    // cells of OC in the low half, of ODC in the high half.
    void FollowCells(std::int64_t index, std::uint32_t word0, std::uint64_t cells, std::int64_t durationSeconds);
    void SetEvent(CellFigures& figures, int bit, std::int64_t index, std::uint32_t word0);
    static void ClearEvent(CellEvent& event, std::int64_t index, std::uint32_t word0, std::int64_t seconds);

    bool m_collectEvents;
    std::int64_t m_samples = 0;
    Running m_running;
    Runs m_runs;
    std::int64_t m_gapSeconds = 0;
    std::int64_t m_undatedSamples = 0;
    std::int64_t m_rateSeconds[3] = {};   // at a charge rate of 0, above 0, below 0
    SampleDecode::SecondsDecoder m_seconds;
    std::vector<CellEvent> m_events;
    // At a cell's bit in the cells of both masks.
    std::array<CellFigures, 64> m_cellFigures{};
    std::uint64_t m_setCells = 0;
    // Temperatures decoded so far: a session has few.
    std::array<KnownTemperature, 1024> m_knownTemperatures{};
};

// The analysis of raw samples, as a session document holds them.
SessionAnalysis AnalyzeSamples(AnalysisSampleIterator begin, AnalysisSampleIterator end);

// The analysis of the session read from the recording, record by record, without a sample
// object per record; none when its records cannot be read whole.
std::optional<SessionAnalysis> AnalyzeSession(CFileMgr& file, const CSession& session, bool collectEvents = true);

using StatisticsSink = std::function<void(const SessionPtr& session, const SessionStatistics& statistics)>;

// Cuts the recording into sessions and hands each, with its statistics, to the sink as the
// segmentation finds it: one pass over the file, in constant memory.
SegmentationEnd AnalyzeEverySession(CFileMgr& file, const StatisticsSink& sink,
                                    const SegmentationProgress& progress = {});
