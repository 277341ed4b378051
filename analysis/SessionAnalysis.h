#pragma once

#include "recording/FileMgr.h"
#include "recording/Sample.h"
#include "recording/SampleRecord.h"
#include "recording/Session.h"

#include <boost/date_time/posix_time/ptime.hpp>

#include <array>
#include <cstdint>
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

// Takes the samples of one session in file order and keeps its statistics and events.
class SessionAnalyzer
{
public:
    // collectEvents false keeps only the per-cell counts and times, for statistics alone.
    explicit SessionAnalyzer(bool collectEvents = true);

    void Add(std::int64_t index, const SampleRecord& record);
    // The analysis of the samples added so far.
    SessionAnalysis Result() const;

private:
    // A cell's bit while it is set: the seconds counted when it was set, and its event.
    struct Slot
    {
        std::int64_t secondsAtSet = 0;
        std::size_t event = 0;
    };

    void CountStep(const SampleRecord& from, const SampleRecord& to);
    void FollowCells(std::int64_t index, const SampleRecord& record);
    void Set(MaskKind mask, int cell, std::int64_t index, const SampleRecord& record);
    void Clear(MaskKind mask, int cell, std::int64_t index, const SampleRecord& record);
    void AddValues(const SampleRecord& record);

    bool m_collectEvents;
    SessionStatistics m_statistics;
    std::vector<CellEvent> m_events;
    std::array<std::array<Slot, AnalysisCellCount>, MaskKindCount> m_slots{};
    std::uint32_t m_setBits[MaskKindCount] = {0, 0};
    double m_sums[3] = {0, 0, 0};
    std::optional<SampleRecord> m_previous;
};

using AnalysisSampleIterator = std::vector<SamplePtr>::const_iterator;

// The analysis of raw samples, as a session document holds them.
SessionAnalysis AnalyzeSamples(AnalysisSampleIterator begin, AnalysisSampleIterator end);

// The analysis of the session read from the recording, record by record, without a sample
// object per record; none when its records cannot be read whole.
std::optional<SessionAnalysis> AnalyzeSession(CFileMgr& file, const CSession& session, bool collectEvents = true);
