/*
 * Builds numpy arrays of m_rows elements each, keeps them with their names in the order they are
 * added, and hands back each array's raw data pointer for C++ code to fill. Dict gives the arrays
 * to Python under their names. EpochSeconds and TimeOfEpochSeconds convert between ptime and
 * seconds since 1970, mapping special times to NaT and clamping out-of-range seconds.
 */
#include "Columns.h"

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

namespace py = pybind11;
namespace pt = boost::posix_time;

namespace {

const pt::ptime Epoch(boost::gregorian::date(1970, 1, 1));

} // namespace

void* Columns::Add(std::string name, const py::dtype& type)
{
    py::array column(type, std::vector<py::ssize_t>{m_rows});
    // The pointer stays valid while the array is held in m_columns.
    void* data = column.mutable_data();
    m_columns.emplace_back(std::move(name), std::move(column));
    return data;
}

py::dict Columns::Dict() const
{
    py::dict columns;
    for (const auto& [name, column] : m_columns)
        columns[py::str(name)] = column;
    return columns;
}

std::int64_t EpochSeconds(const pt::ptime& time)
{
    if (time.is_special())
        return NotATime;
    return (time - Epoch).total_seconds();
}

pt::ptime TimeOfEpochSeconds(std::int64_t seconds)
{
    // Computed once. Seconds at or beyond the times a ptime can hold clamp to those limits, so the
    // addition below never leaves the ptime range.
    static const std::int64_t lowest = EpochSeconds(pt::ptime(boost::date_time::min_date_time));
    static const std::int64_t highest = EpochSeconds(pt::ptime(boost::date_time::max_date_time));
    if (seconds <= lowest)
        return pt::ptime(boost::date_time::min_date_time);
    if (seconds >= highest)
        return pt::ptime(boost::date_time::max_date_time);
    return Epoch + pt::seconds(static_cast<long>(seconds));
}
