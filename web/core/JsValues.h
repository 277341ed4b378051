#pragma once

#include <boost/date_time/posix_time/ptime.hpp>
#include <emscripten/val.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Values handed to the page.
namespace JsValues {

// A typed array of the page ("Float64Array", "Int32Array", ...) holding a copy of the values.
template <typename T>
emscripten::val TypedArray(const char* type, const std::vector<T>& values)
{
    return emscripten::val::global(type).new_(emscripten::typed_memory_view(values.size(), values.data()));
}

// A Uint8Array holding a copy of the bytes.
emscripten::val Bytes(std::string_view bytes);

// An array of texts.
emscripten::val Texts(const std::vector<std::string>& texts);

// {error: message}, what a call that cannot be done gives.
emscripten::val Error(const std::string& message);

// Seconds since 1970 of a time, NaN for one that does not decode; and back, none for NaN.
double EpochSeconds(const boost::posix_time::ptime& time);
std::optional<boost::posix_time::ptime> TimeOfEpochSeconds(double seconds);

} // namespace JsValues
