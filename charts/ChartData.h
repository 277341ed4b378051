#pragma once

#include "charts/ChartTime.h"
#include "charts/ValueSeries.h"
#include "recording/Sample.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

using SampleIterator = std::vector<SamplePtr>::const_iterator;

enum ChartCurve { TemperatureCurve, StackCurve, ChargeRateCurve, CurveCount };
enum CellMapKind { OCMap, ODCMap, CellMapCount };
constexpr int CellCount = 20;

// A stretch over which a cell's bit stays set: from the first entry's time to the time of
// the last sample of the last entry with the bit.
struct CellRun
{
    double start = 0.0;
    double end = 0.0;

    bool operator==(const CellRun&) const = default;
};

using CellRuns = std::array<std::vector<CellRun>, CellCount>;

// A cell's runs with those less than a gap apart joined into one. Where the chart's pixel
// columns are at least twice as wide as the gap, no column lies between two runs so joined, and
// the joined runs cover the same columns as the runs themselves, with fewer runs to pass over.
struct JoinedCellRuns
{
    double gap = 0.0;
    std::vector<CellRun> runs;
};

// For each cell, its runs joined over gaps of 2, 4, 8... seconds, a gap kept only where it
// leaves at most half the runs of the last one kept.
using JoinedCells = std::array<std::vector<JoinedCellRuns>, CellCount>;

// What a chart draws of a sample list, raw samples or summaries; times in seconds since 2000.
struct ChartData
{
    // Each entry's time (a summary's first sample's), in list order; none when no entry's
    // time decodes. Held apart from pointTimes only where the two differ (summaries, entries
    // whose time does not decode), so that a list of plain samples holds its times once.
    std::vector<double> rowTimes;
    bool rowsArePoints = true;
    // The curves' points: one per sample; two per summary, its mean held from its time to
    // the next entry's time (the last summary to its last sample's time).
    std::vector<double> pointTimes;
    std::array<ValueSeries, CurveCount> curves;
    // Runs of each cell's bit, for OC and for ODC, in time order.
    std::array<CellRuns, CellMapCount> cells;
    std::array<JoinedCells, CellMapCount> joinedCells;
    // The first entry's time to the last sample's time, of those whose times decode.
    double first = 0.0;
    double last = 0.0;
    boost::posix_time::ptime start;
    std::int64_t sampleCount = 0;   // recorded samples the entries stand for
    bool summaries = false;

    // Nothing to draw: no entry, or none whose time decodes.
    bool Empty() const { return pointTimes.empty(); }
    const std::vector<double>& RowTimes() const { return rowsArePoints ? pointTimes : rowTimes; }
    int RowCount() const { return static_cast<int>(RowTimes().size()); }
    // The last row at or before the time; -1 when the time lies before the first row.
    int RowAtOrBefore(double time) const;
    // A cell's runs, joined as far as pixel columns of the width allow.
    const std::vector<CellRun>& CellRunsFor(CellMapKind map, int cell, double columnWidth) const;
};

// Builds what a chart draws of entries given one at a time in list order, samples or summaries
// (with their samples); those whose times do not decode are left out.
class ChartDataBuilder
{
public:
    // Room for so many entries is taken at once.
    explicit ChartDataBuilder(std::size_t entries);
    ~ChartDataBuilder();

    void Add(const CSample& entry);
    ChartData Finish();

private:
    struct Runs;

    ChartData m_data;
    std::array<std::vector<float>, CurveCount> m_points;
    std::unique_ptr<Runs> m_runs;
    // A summary's mean is held until the next entry's time, so its second point waits.
    std::optional<std::array<float, CurveCount>> m_held;
    std::optional<double> m_last;
    std::size_t m_undatedRows = 0;   // rows at the start without a time so far
    bool m_first = true;
};

// What the chart draws of the entries; those whose times do not decode are left out.
ChartData BuildChartData(SampleIterator begin, SampleIterator end);
