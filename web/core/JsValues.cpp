/*
 * Converts values for the page: typed arrays and string arrays copied out of C++ memory, {error}
 * objects, and times as seconds since 1970 in a double, in both directions.
 */
#include "web/core/JsValues.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <cmath>
#include <cstdint>
#include <limits>

namespace JsValues {

namespace {

const boost::posix_time::ptime Epoch(boost::gregorian::date(1970, 1, 1));

} // namespace

emscripten::val Bytes(std::string_view bytes)
{
    return emscripten::val::global("Uint8Array")
        .new_(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data())));
}

emscripten::val Texts(const std::vector<std::string>& texts)
{
    emscripten::val array = emscripten::val::array();
    for (const std::string& text : texts)
        array.call<void>("push", text);
    return array;
}

emscripten::val Error(const std::string& message)
{
    emscripten::val error = emscripten::val::object();
    error.set("error", message);
    return error;
}

double EpochSeconds(const boost::posix_time::ptime& time)
{
    // Special times such as not-a-date-time have no count of seconds and give NaN.
    if (time.is_special())
        return std::numeric_limits<double>::quiet_NaN();
    return static_cast<double>((time - Epoch).total_seconds());
}

std::optional<boost::posix_time::ptime> TimeOfEpochSeconds(double seconds)
{
    if (!std::isfinite(seconds))
        return std::nullopt;
    // floor rounds toward negative infinity, so 1.5 gives 1 second and -0.5 gives -1.
    return Epoch + boost::posix_time::seconds(static_cast<std::int64_t>(std::floor(seconds)));
}

} // namespace JsValues
