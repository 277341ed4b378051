/*
 * Turns a pair of chart times into a selection of a session's samples with their statistics. Set
 * records the samples' times once, but only while each time decodes and none goes back, so that
 * Select can find the stretch by binary search. Otherwise Select filters the whole list by time.
 * Select relies on Set having run, and on the stored iterators staying valid.
 */
#include "charts/ChartSelection.h"

#include "analysis/SampleRange.h"
#include "charts/ChartTexts.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <algorithm>
#include <cmath>

namespace {

const boost::posix_time::ptime Epoch(boost::gregorian::date(2000, 1, 1));

boost::posix_time::ptime TimeOf(double seconds)
{
    // Converts chart seconds back to a time; the cast drops any fraction.
    return Epoch + boost::posix_time::seconds(static_cast<long>(seconds));
}

} // namespace

void SessionSamples::Set(SampleIterator begin, SampleIterator end)
{
    m_begin = begin;
    m_end = end;
    m_times.clear();
    m_times.reserve(static_cast<std::size_t>(end - begin));
    m_ordered = true;
    for (auto it = begin; it != end && m_ordered; ++it) {
        const boost::posix_time::ptime time = (*it)->GetTime();
        m_ordered = !time.is_special() && (m_times.empty() || ChartSeconds(time) >= m_times.back());
        m_times.push_back(m_ordered ? ChartSeconds(time) : 0.0);
    }
    // One undecoded or earlier time leaves no times at all, including the 0.0 pushed for the
    // failing sample. Select then never searches a partial list.
    if (!m_ordered)
        m_times = {};
}

std::optional<SampleSelection> SessionSamples::Select(double a, double b) const
{
    // Keeps only whole seconds inside the span, either way round. For example, 3.7 and 10.4 give 4
    // to 10, while 5.2 and 5.8 give 6 > 5 and so no selection.
    const double low = std::ceil(std::min(a, b));
    const double high = std::floor(std::max(a, b));
    if (Empty() || !std::isfinite(low) || !std::isfinite(high) || low > high)
        return std::nullopt;
    SampleIterator begin = m_begin;
    SampleIterator end = m_end;
    if (m_ordered) {
        // Finds the first time at or after low and the first after high, so the stretch holds both
        // ends.
        begin = m_begin + (std::lower_bound(m_times.begin(), m_times.end(), low) - m_times.begin());
        end = m_begin + (std::upper_bound(m_times.begin(), m_times.end(), high) - m_times.begin());
    }
    SampleSelection selection;
    selection.begin = begin;
    selection.end = end;
    // The strip needs the statistics alone; the events are analysed when the range is settled.
    SessionAnalyzer analyzer(false);
    if (m_ordered) {
        // Every sample of the stretch lies in the range: its times decode and are in order.
        if (begin == end)
            return std::nullopt;
        selection.from = (*begin)->GetTime();
        selection.to = (*(end - 1))->GetTime();
        analyzer.AddSamples(begin, end);
    } else {
        const std::vector<SamplePtr> samples = SamplesInRange(begin, end, TimeOf(low), TimeOf(high));
        if (samples.empty())
            return std::nullopt;
        // With unordered times, the ends are the earliest and latest times found, not the first
        // and last samples.
        const auto [earliest, latest] = std::minmax_element(
            samples.begin(), samples.end(),
            [](const SamplePtr& left, const SamplePtr& right) { return left->GetTime() < right->GetTime(); });
        selection.from = (*earliest)->GetTime();
        selection.to = (*latest)->GetTime();
        analyzer.AddSamples(samples.begin(), samples.end());
    }
    selection.statistics = analyzer.Result().statistics;
    // The count is the number of samples the analyser took in.
    selection.count = selection.statistics.samples;
    return selection;
}

std::vector<SamplePtr> SampleSelection::Samples() const
{
    // Re-filters the stored stretch by the selected times, so an unordered list yields only
    // samples inside them.
    return SamplesInRange(begin, end, from, to);
}

QString SelectionText(const SampleSelection& selection)
{
    return QString::fromStdString(RangeStripText(selection.from, selection.to, selection.statistics));
}
