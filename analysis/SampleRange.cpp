/*
 * Parses the times users write for a range, filters samples by an inclusive time range, and builds
 * the messages for a text that is not a time and for a range with no samples. ParseRangeTime
 * checks positions first, then the number fields, and leaves date validity to Boost.
 */
#include "analysis/SampleRange.h"

#include "recording/SampleText.h"

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <charconv>

namespace {

// The whole number that fills the text exactly, digits only.
std::optional<int> Number(std::string_view text)
{
    int value = 0;
    // from_chars accepts a leading '-', so signs are rejected here to allow digits only.
    if (text.empty() || text.front() == '+' || text.front() == '-')
        return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The text with each control character (a NUL, a line break, an escape...) written as \xNN.
std::string Escaped(const std::string& text)
{
    static constexpr char Hex[] = "0123456789abcdef";
    std::string escaped;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            escaped += {'\\', 'x', Hex[byte >> 4], Hex[byte & 0xF]};
        else
            escaped += c;
    }
    return escaped;
}

std::optional<int> Month(std::string_view text)
{
    for (std::size_t i = 0; i < MonthNames.size(); ++i)
        if (text == MonthNames[i])
            return static_cast<int>(i) + 1;
    // A two-digit month number is only range-checked later, when the date is built.
    return text.size() == 2 ? Number(text) : std::nullopt;
}

} // namespace

std::optional<boost::posix_time::ptime> ParseRangeTime(std::string_view text)
{
    // YYYY-MMM-DD or YYYY-MM-DD, then ' ' or 'T', then HH:MM:SS.
    const std::size_t dash1 = text.find('-');
    const std::size_t dash2 = text.find('-', dash1 + 1);
    const std::size_t separator = text.find_first_of(" T", dash2 + 1);
    // For "2015-Feb-09 20:49:25", dash1 is 4, dash2 is 8 and separator is 11, which is dash2+3,
    // and the size is 20, which is 11+9; for "2015-02-09T20:49:25" these are 4, 7, 10 and 19.
    if (dash1 != 4 || dash2 == std::string_view::npos || separator == std::string_view::npos
        || separator != dash2 + 3 || text.size() != separator + 9 || text[separator + 3] != ':'
        || text[separator + 6] != ':')
        return std::nullopt;
    const auto year = Number(text.substr(0, 4));
    const auto month = Month(text.substr(dash1 + 1, dash2 - dash1 - 1));
    const auto day = Number(text.substr(dash2 + 1, 2));
    const auto hour = Number(text.substr(separator + 1, 2));
    const auto minute = Number(text.substr(separator + 4, 2));
    const auto second = Number(text.substr(separator + 7, 2));
    // Only the clock fields are range-checked here; a day the month lacks, such as 2015-02-30, or
    // a month of 13 makes the Boost date constructor throw an exception derived from
    // std::out_of_range, caught below.
    if (!year || !month || !day || !hour || !minute || !second || *hour > 23 || *minute > 59 || *second > 59)
        return std::nullopt;
    try {
        const boost::gregorian::date date(static_cast<unsigned short>(*year), static_cast<unsigned short>(*month),
                                          static_cast<unsigned short>(*day));
        return boost::posix_time::ptime(date, boost::posix_time::hours(*hour) + boost::posix_time::minutes(*minute)
                                                  + boost::posix_time::seconds(*second));
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
}

bool TimeInRange(const boost::posix_time::ptime& time, const boost::posix_time::ptime& from,
                 const boost::posix_time::ptime& to)
{
    // A time that did not decode (not_a_date_time) is never in range, even when the range is
    // unlimited.
    return !time.is_not_a_date_time() && time >= from && time <= to;
}

std::vector<SamplePtr> SamplesInRange(RangeSampleIterator begin, RangeSampleIterator end,
                                      const boost::posix_time::ptime& from, const boost::posix_time::ptime& to)
{
    std::vector<SamplePtr> kept;
    for (auto it = begin; it != end; ++it)
        if (TimeInRange((*it)->GetTime(), from, to))
            kept.push_back(*it);
    return kept;
}

bool TimeBounds::Holds(const boost::posix_time::ptime& time) const
{
    // A missing end becomes the earliest or latest time Boost can represent, so every decoded time
    // passes on that side.
    return TimeInRange(time, from.value_or(boost::posix_time::ptime(boost::date_time::min_date_time)),
                       to.value_or(boost::posix_time::ptime(boost::date_time::max_date_time)));
}

std::string NotATimeText(const std::string& text)
{
    return "Not a time: " + Escaped(text) + " (write 2015-Feb-09 20:49:25 or 2015-02-09T20:49:25)";
}

std::string NoSamplesText(const TimeBounds& range, const CSession& session)
{
    // A missing end is shown as the session's start or end time.
    return "No samples between " + TimeText(range.from.value_or(session.StartTime)) + " and "
         + TimeText(range.to.value_or(session.EndTime));
}
