/*
 * Copies each text of StatisticsTexts into one page object, turning the three measure ranges and
 * each cell's texts into arrays of strings.
 */
#include "web/core/PaneTexts.h"

#include "web/core/JsValues.h"

#include <vector>

emscripten::val PaneTexts(const StatisticsTexts& texts)
{
    emscripten::val pane = emscripten::val::object();
    pane.set("duration", texts.duration);
    pane.set("samples", texts.samples);
    pane.set("gap", texts.gap);
    pane.set("undated", texts.undated);
    // The names follow the order of texts.ranges: index 0 is temperature, 1 is stack and 2 is
    // chargeRate.
    const char* const ranges[3] = {"temperature", "stack", "chargeRate"};
    for (int measure = 0; measure < 3; ++measure)
        pane.set(ranges[measure], JsValues::Texts({texts.ranges[measure].begin(), texts.ranges[measure].end()}));
    pane.set("charging", texts.charging);
    pane.set("discharging", texts.discharging);
    pane.set("idle", texts.idle);
    pane.set("flagI", texts.flagI);
    pane.set("flagB", texts.flagB);
    emscripten::val cells = emscripten::val::array();
    for (const auto& cell : texts.cells)
        cells.call<void>("push", JsValues::Texts({cell.begin(), cell.end()}));
    pane.set("cells", cells);
    return pane;
}
