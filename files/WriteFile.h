#pragma once

#include "files/ByteSink.h"
#include "files/WriteOutcome.h"

#include <functional>
#include <string>

// Writes the file with the bytes that produce passes to its sink, through a FileWriter.
WriteOutcome WriteFileThrough(const std::string& path, const std::function<bool(const ByteSink&)>& produce);

// Writes the file with the bytes, through a FileWriter.
WriteOutcome WriteFileBytes(const std::string& path, std::string_view bytes);
