#pragma once

#include "recording/FileMgr.h"
#include "recording/SampleDecode.h"
#include "recording/Sample.h"
#include "recording/SampleRecord.h"
#include "recording/Session.h"

#include <boost/date_time/posix_time/ptime.hpp>

#include <array>
#include <cstdint>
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

// Lowest, mean (summed in file order) and highest value; all 0 for no samples.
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

struct SessionStatistics
{
    std::int64_t samples = 0;
    // Whole seconds between consecutive samples whose times decode and step forwards; each
    // step counts for the sample it starts from.
    std::int64_t durationSeconds = 0;
    std::int64_t chargingSeconds = 0;      // charge rate > 0
    std::int64_t dischargingSeconds = 0;   // charge rate < 0
    std::int64_t idleSeconds = 0;          // charge rate = 0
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
    void AddSamples(AnalysisSampleIterator begin, AnalysisSampleIterator end);
    // The analysis of the samples added so far.
    SessionAnalysis Result() const;
    // Starts over for the samples of the next session, keeping the temperatures decoded so far.
    void NextSession();

private:
    // A cell's bit while it is set: the seconds counted when it was set, and its event.
    struct Slot
    {
        std::int64_t secondsAtSet = 0;
        std::size_t event = 0;
    };

    static constexpr ValueRange NoValues = {std::numeric_limits<double>::infinity(), 0,
                                            -std::numeric_limits<double>::infinity()};

    // Far below and far above any time of a sample, in seconds since 2000: a step from or to a
    // time that does not decode is never positive.
    static constexpr std::int64_t BeforeAnyTime = -(std::int64_t{1} << 61);
    static constexpr std::int64_t AfterAnyTime = std::int64_t{1} << 61;

    // The figures every sample changes, in two parts that each fit in registers: a run of
    // samples is added a chunk at a time, first to a copy of the one in locals, then to a
    // copy of the other.
    struct TimeFigures
    {
        std::int64_t durationSeconds = 0;
        std::int64_t chargingSeconds = 0;
        std::int64_t dischargingSeconds = 0;
        SampleDecode::SecondsDecoder seconds;
        // The last sample's time (AfterAnyTime when it does not decode) and charge rate, for
        // the step from it to the next.
        std::int64_t lastSeconds = AfterAnyTime;
        int lastChargeRate = 0;
    };
    struct ValueFigures
    {
        std::uint64_t flagSamples = 0;   // with flag I in the low half, with flag B in the high half
        // Lowest and highest so far (none: infinities), and the sums.
        ValueRange temperature = NoValues;
        double temperatureSum = 0;
        std::uint32_t stackRawLowest = ~0u;
        std::uint32_t stackRawHighest = 0;
        double stackSum = 0;
        int chargeRateLowest = std::numeric_limits<int>::max();
        int chargeRateHighest = std::numeric_limits<int>::min();
        std::int64_t chargeRateSum = 0;
        // The temperature of the last temperature bits met; consecutive samples often repeat them.
        std::uint32_t temperatureBits = ~0u;
        double lastTemperature = 0;
    };

    template <typename IndexAt, typename RecordAt>
    void AddRun(std::int64_t count, IndexAt indexAt, RecordAt recordAt);
    void AddTime(TimeFigures& figures, std::int64_t index, const SampleRecord& record);
    void AddValues(ValueFigures& figures, const SampleRecord& record);
    // The events of the cells whose bits changed with the sample of that index and word 0.
    void FollowCells(std::int64_t index, std::uint32_t word0, std::uint32_t ocBits, std::uint32_t odcBits,
                     std::int64_t durationSeconds);
    void Set(MaskKind mask, int cell, std::int64_t index, std::uint32_t word0, std::int64_t durationSeconds);
    void Clear(MaskKind mask, int cell, std::int64_t index, std::uint32_t word0, std::int64_t durationSeconds);

    bool m_collectEvents;
    std::int64_t m_samples = 0;
    TimeFigures m_time;
    ValueFigures m_values;
    std::array<std::array<CellActivity, AnalysisCellCount>, MaskKindCount> m_cells{};
    std::vector<CellEvent> m_events;
    std::array<std::array<Slot, AnalysisCellCount>, MaskKindCount> m_slots{};
    std::uint32_t m_setBits[MaskKindCount] = {0, 0};
    // Temperatures decoded so far, at a hash of their bits: a session has few of them.
    struct KnownTemperature
    {
        std::uint32_t bits = ~0u;
        double temperature = 0;
    };
    std::array<KnownTemperature, 256> m_knownTemperatures{};
};

// The analysis of raw samples, as a session document holds them.
SessionAnalysis AnalyzeSamples(AnalysisSampleIterator begin, AnalysisSampleIterator end);

// The analysis of the session read from the recording, record by record, without a sample
// object per record; none when its records cannot be read whole.
std::optional<SessionAnalysis> AnalyzeSession(CFileMgr& file, const CSession& session, bool collectEvents = true);
