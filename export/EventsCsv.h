#pragma once

#include "analysis/SessionAnalysis.h"
#include "files/ByteSink.h"
#include "files/WriteFile.h"

#include <string>
#include <string_view>
#include <vector>

// The events CSV: a header, then per event its mask, cell letter, set time and index, clear
// time and index (blank while still set) and duration in seconds.
std::string_view EventsCsvHeader();
void AppendEventsCsvLine(std::string& out, const CellEvent& event);
bool StreamEventsCsv(const std::vector<CellEvent>& events, const ByteSink& sink);
WriteOutcome WriteEventsCsvFile(const std::string& path, const std::vector<CellEvent>& events);
