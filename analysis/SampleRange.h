#pragma once

#include "recording/Sample.h"

#include <boost/date_time/posix_time/ptime.hpp>

#include <optional>
#include <string_view>
#include <vector>

using RangeSampleIterator = std::vector<SamplePtr>::const_iterator;

// A time as users write it: the Kovelo text form "2015-Feb-09 20:49:25", or ISO 8601
// "2015-02-09T20:49:25" or "2015-02-09 20:49:25". None when it is not one of them or names
// no real date and time.
std::optional<boost::posix_time::ptime> ParseRangeTime(std::string_view text);

// The samples whose time decodes and lies in [from, to], both ends included, in file order.
std::vector<SamplePtr> SamplesInRange(RangeSampleIterator begin, RangeSampleIterator end,
                                      const boost::posix_time::ptime& from, const boost::posix_time::ptime& to);
