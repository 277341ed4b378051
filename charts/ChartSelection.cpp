#include "charts/ChartSelection.h"

#include "analysis/AnalysisText.h"
#include "analysis/SampleRange.h"
#include "recording/CountText.h"
#include "recording/SampleText.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <algorithm>
#include <cmath>

namespace {

const boost::posix_time::ptime Epoch(boost::gregorian::date(2000, 1, 1));

boost::posix_time::ptime TimeOf(double seconds)
{
    return Epoch + boost::posix_time::seconds(static_cast<long>(seconds));
}

QString Values(const ValueRange& values, int decimals, int meanDecimals)
{
    return QStringLiteral("%1 / %2 / %3")
        .arg(QString::number(values.min, 'f', decimals), QString::number(values.mean, 'f', meanDecimals),
             QString::number(values.max, 'f', decimals));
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
    if (!m_ordered)
        m_times = {};
}

std::optional<SampleSelection> SessionSamples::Select(double a, double b) const
{
    const double low = std::ceil(std::min(a, b));
    const double high = std::floor(std::max(a, b));
    if (Empty() || !std::isfinite(low) || !std::isfinite(high) || low > high)
        return std::nullopt;
    SampleIterator begin = m_begin;
    SampleIterator end = m_end;
    if (m_ordered) {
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
        const auto [earliest, latest] = std::minmax_element(
            samples.begin(), samples.end(),
            [](const SamplePtr& left, const SamplePtr& right) { return left->GetTime() < right->GetTime(); });
        selection.from = (*earliest)->GetTime();
        selection.to = (*latest)->GetTime();
        analyzer.AddSamples(samples.begin(), samples.end());
    }
    selection.statistics = analyzer.Result().statistics;
    selection.count = selection.statistics.samples;
    return selection;
}

std::vector<SamplePtr> SampleSelection::Samples() const
{
    return SamplesInRange(begin, end, from, to);
}

QString SelectionText(const SampleSelection& selection)
{
    const SessionStatistics& statistics = selection.statistics;
    QString text = QStringLiteral("%1 - %2   %3 samples   %4   Temp %5 \u00B0C   Stack %6   Charge %7")
                       .arg(QString::fromStdString(TimeText(selection.from)),
                            QString::fromStdString(TimeText(selection.to)),
                            QString::fromStdString(UserCountText(statistics.samples)),
                            QString::fromStdString(DurationText(statistics.durationSeconds)),
                            Values(statistics.temperature, 2, 2), Values(statistics.stack, 1, 1),
                            Values(statistics.chargeRate, 0, 1));
    if (statistics.gapSeconds != 0)
        text += QStringLiteral("   Gap ") + QString::fromStdString(DurationText(statistics.gapSeconds));
    if (statistics.undatedSamples != 0)
        text += QStringLiteral("   Undated ") + QString::fromStdString(UserCountText(statistics.undatedSamples));
    return text;
}
