#pragma once

#include <functional>
#include <string_view>

// Receives the bytes of a file in chunks; false stops the writing.
using ByteSink = std::function<bool(std::string_view)>;
