#pragma once

#include "analysis/SessionAnalysis.h"

#include <cstdint>
#include <string>

// Texts of an analysis for the windows and the files: whole seconds as h:mm:ss (hours
// unbounded, "25:01:01"), a mask's name and a cell's letter.
std::string DurationText(std::int64_t seconds);
// A value with a fixed number of decimals, as the Statistics pane shows it; no "-0.0" for a
// value that rounds to nothing.
std::string FixedText(double value, int decimals);
const char* MaskName(MaskKind mask);
char CellLetter(int cell);
