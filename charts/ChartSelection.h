#pragma once

#include "analysis/SessionAnalysis.h"
#include "charts/ChartData.h"

#include <boost/date_time/posix_time/ptime.hpp>

#include <QString>

#include <optional>
#include <vector>

// A range of a session's raw samples picked on the chart: its ends are the times of its
// earliest and latest sample; the statistics are those of its samples.
struct SampleSelection
{
    boost::posix_time::ptime from;
    boost::posix_time::ptime to;
    // The stretch of the session's samples that holds the range's.
    SampleIterator begin;
    SampleIterator end;
    std::int64_t count = 0;
    SessionStatistics statistics;

    TimeRange Times() const { return {ChartSeconds(from), ChartSeconds(to)}; }
    // The range's samples, in file order.
    std::vector<SamplePtr> Samples() const;
};

// The raw samples of a session with their times, to pick ranges of them quickly: while the
// times decode and never step back, a range is looked up by halving rather than scanned.
class SessionSamples
{
public:
    // The samples must stay in place until the next call.
    void Set(SampleIterator begin, SampleIterator end);
    bool Empty() const { return m_begin == m_end; }

    // The samples between two chart times, in either order, each rounded inwards to a whole
    // second; none when no sample lies between them.
    std::optional<SampleSelection> Select(double a, double b) const;

private:
    SampleIterator m_begin;
    SampleIterator m_end;
    std::vector<double> m_times;   // of each sample; only while they are in order
    bool m_ordered = false;
};

// The strip's text of a selection: its ends, sample count, duration and the lowest, mean and
// highest temperature, stack and charge rate.
QString SelectionText(const SampleSelection& selection);
