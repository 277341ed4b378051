#pragma once

#include "analysis/SessionAnalysis.h"

#include <cstdint>
#include <string>

// Texts of an analysis for the windows and the files: whole seconds as h:mm:ss (hours
// unbounded, "25:01:01"), a mask's name and a cell's letter.
std::string DurationText(std::int64_t seconds);
const char* MaskName(MaskKind mask);
char CellLetter(int cell);
