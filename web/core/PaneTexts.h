#pragma once

#include "analysis/StatisticsTexts.h"

#include <emscripten/val.h>

// The Statistics pane's texts for the page: {duration, samples, gap, undated, temperature,
// stack, chargeRate: [min, mean, max], charging, discharging, idle, flagI, flagB, cells: [[OC
// events, OC on-time, ODC events, ODC on-time] for A to T]}.
emscripten::val PaneTexts(const StatisticsTexts& texts);
