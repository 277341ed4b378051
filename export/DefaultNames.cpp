/*
 * Builds a session's proposed file names by placing a stamp of its start time between a fixed
 * prefix and an extension. A special start time gives the word session in place of the stamp.
 */
#include "export/DefaultNames.h"

#include <boost/date_time/posix_time/conversion.hpp>

#include <ctime>

std::string StartStamp(const boost::posix_time::ptime& start)
{
    // is_special covers not-a-date-time and the infinities, which to_tm rejects by throwing, so
    // they are caught first.
    if (start.is_special())
        return "session";
    const std::tm fields = boost::posix_time::to_tm(start);
    char text[50];
    // The format yields 14 characters for a four-digit year, well inside 50 bytes; strftime's
    // count leaves out the terminator.
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m%d-%H%M", &fields);
    return std::string(text, length);
}

std::string DefaultCsvName(const boost::posix_time::ptime& start)
{
    return StartStamp(start) + ".csv";
}

std::string DefaultExtractName(const boost::posix_time::ptime& start)
{
    return "Extract " + StartStamp(start) + ".kvd";
}

std::string DefaultPngName(const boost::posix_time::ptime& start)
{
    return StartStamp(start) + ".png";
}

std::string DefaultEventsName(const boost::posix_time::ptime& start)
{
    return "Events " + StartStamp(start) + ".csv";
}
