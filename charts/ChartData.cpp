/*
 * Turns a sequence of samples, some possibly summaries, into chart data: three value curves, a
 * time for each row, and for two cell masks the time runs during which each cell's bit stays set.
 * ChartDataBuilder takes entries in order through Add, then Finish closes the open runs, builds
 * per cell coarser levels in which nearby runs are joined, and moves out the result;
 * BuildChartData drives it over an iterator range. CellRunsFor picks a level for a column width
 * and RowAtOrBefore maps a time back to a row.
 */
#include "charts/ChartData.h"

#include "recording/SampleDecode.h"
#include "recording/SummarySample.h"

#include <algorithm>
#include <bit>
#include <optional>

namespace {

// Runs are joined over gaps of at most this many seconds (about 34 years).
constexpr double MaximumJoinGap = 1 << 30;

// Seconds since 2000 of a plain sample; none when its time does not decode.
std::optional<double> SampleSeconds(const CSample& sample)
{
    std::int64_t seconds = 0;
    if (!SampleDecode::SecondsSince2000(sample.Record().words[0], seconds))
        return std::nullopt;
    return static_cast<double>(seconds);
}

// The first and last time of an entry's samples that decode: a summary's run, or a sample.
std::optional<std::pair<double, double>> EntryTimes(const CSample& entry)
{
    const auto* summary = dynamic_cast<const CSummarySample*>(&entry);
    if (!summary || summary->Samples.empty()) {
        const std::optional<double> seconds = SampleSeconds(entry);
        return seconds ? std::optional(std::pair(*seconds, *seconds)) : std::nullopt;
    }
    std::optional<double> first;
    std::optional<double> last;
    for (const SamplePtr& sample : summary->Samples)
        if (const std::optional<double> seconds = SampleSeconds(*sample)) {
            // value_or keeps the first decoded time once set, while last follows every decoded
            // one; undecodable samples are skipped, and a summary with none decoding gives no
            // times.
            first = first.value_or(*seconds);
            last = seconds;
        }
    return first ? std::optional(std::pair(*first, *last)) : std::nullopt;
}

// The runs of the set bits of one kind of mask, entry by entry.
class CellRunBuilder
{
public:
    explicit CellRunBuilder(CellRuns& runs) : m_runs(runs) {}

    // An entry whose samples span first to last with this mask.
    void Add(CellMask mask, double first, double last)
    {
        mask &= SampleDecode::CellBits;
        // Bits set before but not now close before m_last moves on, so their runs end at the
        // previous entry's last time; new bits start at this entry's first. For masks 011 then 110
        // over [10,12] and [20,25], bit 0 gets {10,12}, bit 2 starts at 20 and bit 1 runs on.
        Close(m_open & ~mask);
        for (std::uint32_t opened = mask & ~m_open; opened; opened &= opened - 1)
            m_starts[std::countr_zero(opened)] = first;
        m_open = mask;
        m_last = last;
    }

    void Finish() { Close(m_open); }

private:
    void Close(std::uint32_t bits)
    {
        m_open &= ~bits;
        for (; bits; bits &= bits - 1) {
            const int bit = std::countr_zero(bits);
            m_runs[bit].push_back({m_starts[bit], m_last});
        }
    }

    CellRuns& m_runs;
    std::array<double, CellCount> m_starts{};
    std::uint32_t m_open = 0;
    double m_last = 0.0;
};

// The runs with those less than the gap apart joined into one.
std::vector<CellRun> Joined(const std::vector<CellRun>& runs, double gap)
{
    std::vector<CellRun> joined;
    for (const CellRun& run : runs) {
        // Runs must be in time order; one starting less than gap after the last joined end extends
        // it.
        if (!joined.empty() && run.start - joined.back().end < gap)
            joined.back().end = run.end;
        else
            joined.push_back(run);
    }
    return joined;
}

std::vector<JoinedCellRuns> JoinedLevels(const std::vector<CellRun>& runs)
{
    std::vector<JoinedCellRuns> levels;
    const std::vector<CellRun>* last = &runs;
    // Gaps double from 2, and a level is kept only when it at least halves the count of the last
    // kept one: with 8 runs, gap 2 giving 5 is dropped, gap 4 giving 3 is kept.
    for (double gap = 2; last->size() > 1 && gap <= MaximumJoinGap; gap *= 2) {
        std::vector<CellRun> joined = Joined(*last, gap);
        if (2 * joined.size() <= last->size()) {
            levels.push_back({gap, std::move(joined)});
            last = &levels.back().runs;
        }
    }
    return levels;
}

} // namespace

int ChartData::RowAtOrBefore(double time) const
{
    const std::vector<double>& times = RowTimes();
    // Needs RowTimes sorted; upper_bound finds the first row after time, so for times {0,5,9} a
    // time of 5 gives row 1 and one before 0 gives -1.
    const auto after = std::upper_bound(times.begin(), times.end(), time);
    return static_cast<int>(after - times.begin()) - 1;
}

const std::vector<CellRun>& ChartData::CellRunsFor(CellMapKind map, int cell, double columnWidth) const
{
    const std::vector<CellRun>* runs = &cells[map][cell];
    // Levels rise in gap, so this keeps the last whose doubled gap fits: with gaps 2, 4, 8 and
    // width 10 it returns the gap 4 runs; if none fit, the raw runs.
    for (const JoinedCellRuns& joined : joinedCells[map][cell]) {
        if (2 * joined.gap > columnWidth)
            break;
        runs = &joined.runs;
    }
    return *runs;
}

struct ChartDataBuilder::Runs
{
    explicit Runs(ChartData& data) : oc(data.cells[OCMap]), odc(data.cells[ODCMap]) {}

    CellRunBuilder oc;
    CellRunBuilder odc;
};

ChartDataBuilder::ChartDataBuilder(std::size_t entries) : m_runs(std::make_unique<Runs>(m_data))
{
    m_data.pointTimes.reserve(entries);
    for (auto& curve : m_points)
        curve.reserve(entries);
}

ChartDataBuilder::~ChartDataBuilder() = default;

// Entries whose samples' times do not decode are left out of the curves and the cell maps;
// their rows take the time of the entry before them (or, before any, the one after).
void ChartDataBuilder::Add(const CSample& entry)
{
    const auto addPoint = [this](double time, const std::array<float, CurveCount>& values) {
        m_data.pointTimes.push_back(time);
        for (int curve = 0; curve < CurveCount; ++curve)
            m_points[curve].push_back(values[curve]);
    };
    if (m_first) {
        m_data.start = entry.GetTime();
        m_data.summaries = dynamic_cast<const CSummarySample*>(&entry) != nullptr;
        m_first = false;
    }
    m_data.sampleCount += entry.GetCount();
    const std::optional<std::pair<double, double>> times = EntryTimes(entry);
    // Rows and points part at the first summary or undated entry.
    if (m_data.rowsArePoints && (m_data.summaries || !times)) {
        m_data.rowTimes = m_data.pointTimes;
        m_data.rowsArePoints = false;
    }
    if (!times) {
        if (m_last)
            m_data.rowTimes.push_back(*m_last);
        else
            ++m_undatedRows;
        return;
    }
    const auto [first, entryLast] = *times;
    if (!m_last) {
        m_data.first = first;
        m_data.rowTimes.insert(m_data.rowTimes.end(), m_undatedRows, first);
    }
    m_last = entryLast;
    const std::array<float, CurveCount> values = {static_cast<float>(entry.GetTemperature()),
                                                  static_cast<float>(entry.GetStack()),
                                                  static_cast<float>(entry.GetChargeRate())};
    // A summary's values are repeated at the next entry's first time, or at the last time in
    // Finish, keeping its curve flat: a summary of 5 over 10 to 20 then 7 at 30 gives (10,5),
    // (30,5), (30,7).
    if (m_held)
        addPoint(first, *m_held);
    addPoint(first, values);
    m_held = dynamic_cast<const CSummarySample*>(&entry) ? std::optional(values) : std::nullopt;
    if (!m_data.rowsArePoints)
        m_data.rowTimes.push_back(first);
    m_runs->oc.Add(entry.GetOCMask(), first, entryLast);
    m_runs->odc.Add(entry.GetODCMask(), first, entryLast);
}

ChartData ChartDataBuilder::Finish()
{
    if (!m_last) {
        m_data.summaries = false;
        return std::move(m_data);
    }
    if (m_held) {
        m_data.pointTimes.push_back(*m_last);
        for (int curve = 0; curve < CurveCount; ++curve)
            m_points[curve].push_back((*m_held)[curve]);
    }
    m_runs->oc.Finish();
    m_runs->odc.Finish();
    for (int map = 0; map < CellMapCount; ++map)
        for (int cell = 0; cell < CellCount; ++cell)
            m_data.joinedCells[map][cell] = JoinedLevels(m_data.cells[map][cell]);
    for (int curve = 0; curve < CurveCount; ++curve)
        m_data.curves[curve] = ValueSeries(std::move(m_points[curve]));
    m_data.last = *m_last;
    return std::move(m_data);
}

ChartData BuildChartData(SampleIterator begin, SampleIterator end)
{
    ChartDataBuilder builder(static_cast<std::size_t>(end - begin));
    for (auto it = begin; it != end; ++it)
        builder.Add(**it);
    return builder.Finish();
}
