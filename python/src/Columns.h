#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <boost/date_time/posix_time/ptime.hpp>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

// Named numpy columns of one length, made while the interpreter is held and filled through
// their pointers, which stay valid without it.
class Columns
{
public:
    explicit Columns(std::size_t rows) : m_rows(static_cast<pybind11::ssize_t>(rows)) {}

    template <typename T>
    T* Add(std::string name)
    {
        return static_cast<T*>(Add(std::move(name), pybind11::dtype::of<T>()));
    }

    // datetime64[s]: seconds since 1970-01-01 00:00:00, NotATime for none.
    std::int64_t* AddTimes(std::string name)
    {
        return static_cast<std::int64_t*>(Add(std::move(name), pybind11::dtype("datetime64[s]")));
    }

    // The columns in the order they were added.
    pybind11::dict Dict() const;

private:
    void* Add(std::string name, const pybind11::dtype& type);

    pybind11::ssize_t m_rows;
    std::vector<std::pair<std::string, pybind11::array>> m_columns;
};

// numpy's NaT in a datetime64 column.
inline constexpr std::int64_t NotATime = std::numeric_limits<std::int64_t>::min();

// Whole seconds since 1970-01-01 00:00:00 of a time, NotATime for not-a-date-time.
std::int64_t EpochSeconds(const boost::posix_time::ptime& time);

// The time that many seconds after 1970-01-01 00:00:00, kept within the times a ptime holds.
boost::posix_time::ptime TimeOfEpochSeconds(std::int64_t seconds);
