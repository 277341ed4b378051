#include "charts/ChartData.h"

#include "recording/SampleDecode.h"
#include "recording/SummarySample.h"

#include <algorithm>
#include <bit>
#include <optional>

namespace {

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

} // namespace

int ChartData::RowAtOrBefore(double time) const
{
    const auto after = std::upper_bound(rowTimes.begin(), rowTimes.end(), time);
    return static_cast<int>(after - rowTimes.begin()) - 1;
}

// Entries whose samples' times do not decode are left out of the curves and the cell maps;
// their rows take the time of the entry before them (or, before any, the one after).
ChartData BuildChartData(SampleIterator begin, SampleIterator end)
{
    ChartData data;
    if (begin == end)
        return data;
    data.start = (*begin)->GetTime();
    const auto count = static_cast<std::size_t>(end - begin);
    data.rowTimes.reserve(count);
    data.pointTimes.reserve(count);
    std::array<std::vector<float>, CurveCount> points;
    for (auto& curve : points)
        curve.reserve(count);
    const auto addPoint = [&](double time, const std::array<float, CurveCount>& values) {
        data.pointTimes.push_back(time);
        for (int curve = 0; curve < CurveCount; ++curve)
            points[curve].push_back(values[curve]);
    };
    CellRunBuilder oc(data.cells[OCMap]);
    CellRunBuilder odc(data.cells[ODCMap]);

    // A summary's mean is held until the next entry's time, so its second point waits.
    std::optional<std::array<float, CurveCount>> held;
    std::optional<double> last;
    std::size_t undatedRows = 0;   // rows at the start without a time so far
    for (auto it = begin; it != end; ++it) {
        const CSample& entry = **it;
        data.sampleCount += entry.GetCount();
        const std::optional<std::pair<double, double>> times = EntryTimes(entry);
        if (!times) {
            if (last)
                data.rowTimes.push_back(*last);
            else
                ++undatedRows;
            continue;
        }
        const auto [first, entryLast] = *times;
        if (!last) {
            data.first = first;
            data.rowTimes.insert(data.rowTimes.end(), undatedRows, first);
        }
        last = entryLast;
        const std::array<float, CurveCount> values = {static_cast<float>(entry.GetTemperature()),
                                                      static_cast<float>(entry.GetStack()),
                                                      static_cast<float>(entry.GetChargeRate())};
        if (held)
            addPoint(first, *held);
        addPoint(first, values);
        held = dynamic_cast<const CSummarySample*>(&entry) ? std::optional(values) : std::nullopt;
        data.rowTimes.push_back(first);
        oc.Add(entry.GetOCMask(), first, entryLast);
        odc.Add(entry.GetODCMask(), first, entryLast);
    }
    if (!last)
        return data;
    if (held)
        addPoint(*last, *held);
    oc.Finish();
    odc.Finish();
    for (int curve = 0; curve < CurveCount; ++curve)
        data.curves[curve] = ValueSeries(std::move(points[curve]));
    data.last = *last;
    data.summaries = dynamic_cast<const CSummarySample*>(begin->get()) != nullptr;
    return data;
}
