#pragma once

#include "recording/Sample.h"
#include "recording/Session.h"

#include <boost/date_time/posix_time/ptime.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

using RangeSampleIterator = std::vector<SamplePtr>::const_iterator;

// A time as users write it: the Kovelo text form "2015-Feb-09 20:49:25", or ISO 8601
// "2015-02-09T20:49:25" or "2015-02-09 20:49:25". None when it is not one of them or names
// no real date and time.
std::optional<boost::posix_time::ptime> ParseRangeTime(std::string_view text);

// "Not a time: TEXT", with the forms to write; control characters in TEXT are escaped (\x00).
std::string NotATimeText(const std::string& text);

// Whether a sample of that time is kept by the range [from, to]: its time decodes and lies
// between the ends, both included.
bool TimeInRange(const boost::posix_time::ptime& time, const boost::posix_time::ptime& from,
                 const boost::posix_time::ptime& to);

// The samples whose time decodes and lies in [from, to], both ends included, in file order.
std::vector<SamplePtr> SamplesInRange(RangeSampleIterator begin, RangeSampleIterator end,
                                      const boost::posix_time::ptime& from, const boost::posix_time::ptime& to);

// A range of times as a command takes it: an end left out takes in every time on its side.
struct TimeBounds
{
    std::optional<boost::posix_time::ptime> from;
    std::optional<boost::posix_time::ptime> to;

    bool Limited() const { return from || to; }
    // TimeInRange with the ends left out as far as times go.
    bool Holds(const boost::posix_time::ptime& time) const;
};

// "No samples between FROM and TO", an end left out named by the session's start or end.
std::string NoSamplesText(const TimeBounds& range, const CSession& session);
