/*
 * Writes the tables of stats and events through TableWriter in one order of calls for every
 * format: Begin with the column list, the leading fields, Rows, then BeginRow, fields and EndRow
 * for each row, and End. Groups name the nested JSON objects; the flat column list spells the same
 * figures as KEY_min and the like. The order of fields in WriteStatistics has to follow
 * StatisticsColumns in tsv and csv, which is why the left-out figures are written at a different
 * place per format.
 */
#include "cli/AnalysisTables.h"

#include "analysis/AnalysisText.h"

namespace {

std::string CellName(int cell)
{
    // The cell's letter as a one-character string, used both as a JSON key and as the cell field
    // of an event.
    return std::string(1, CellLetter(cell));
}

void WriteRange(TableWriter& table, std::string_view key, const ValueRange& range)
{
    // A min, mean and max group under the key; the columns list it as KEY_min, KEY_mean and
    // KEY_max.
    table.BeginGroup(key);
    table.Field("min", range.min);
    table.Field("mean", range.mean);
    table.Field("max", range.max);
    table.EndGroup();
}

// Every cell of both masks in JSON; the totals of each mask in tsv and csv.
void WriteCells(TableWriter& table, const SessionStatistics& statistics)
{
    if (!table.Json()) {
        // Flat formats have one pair of columns a mask, oc before odc, so the order of masks here
        // must match StatisticsColumns.
        for (int mask = 0; mask < MaskKindCount; ++mask) {
            const CellActivity total = statistics.MaskTotal(mask);
            table.Field("events", total.events);
            table.Field("on_s", total.onSeconds);
        }
        return;
    }
    // JSON nests each cell under its mask's name and then its letter, as in cells.OC.A.events.
    table.BeginGroup("cells");
    for (int mask = 0; mask < MaskKindCount; ++mask) {
        table.BeginGroup(MaskName(static_cast<MaskKind>(mask)));
        for (int cell = 0; cell < AnalysisCellCount; ++cell) {
            table.BeginGroup(CellName(cell));
            table.Field("events", statistics.cells[mask][cell].events);
            table.Field("on_s", statistics.cells[mask][cell].onSeconds);
            table.EndGroup();
        }
        table.EndGroup();
    }
    table.EndGroup();
}

// The flat header, in the order WriteStatistics writes its fields for tsv and csv.
const std::string_view StatisticsColumns[] = {
    "number", "start", "end", "samples", "duration_s", "temperature_min", "temperature_mean", "temperature_max",
    "stack_min", "stack_mean", "stack_max", "charge_rate_min", "charge_rate_mean", "charge_rate_max", "charging_s",
    "discharging_s", "idle_s", "flag_i_samples", "flag_b_samples", "oc_events", "oc_on_s", "odc_events", "odc_on_s",
    "gap_s", "undated_samples"};

// Left out of the records' figures: the gaps' seconds and the samples whose time does not
// decode. In JSON beside the durations, in tsv and csv after the other columns.
void WriteLeftOut(TableWriter& table, const SessionStatistics& statistics)
{
    table.Field("gap_s", statistics.gapSeconds);
    table.Field("undated_samples", statistics.undatedSamples);
}

void WriteEvent(TableWriter& table, const CellEvent& event)
{
    table.BeginRow();
    table.Field("mask", MaskName(event.mask));
    table.Field("cell", CellName(event.cell));
    table.Field("set", event.setTime);
    table.Field("set_index", event.setIndex);
    // An event still set at the end of the session or range has no clear time; JSON gets null
    // there, as the events help says.
    if (event.Open())
        table.Null("clear");
    else
        table.Field("clear", event.clearTime);
    table.Field("clear_index", event.clearIndex);
    table.Field("duration_s", event.durationSeconds);
    table.EndRow();
}

} // namespace

const std::span<const std::string_view> StatisticsTableColumns = StatisticsColumns;

void BeginStatistics(TableWriter& table, const std::string& path)
{
    // Begin takes the flat header; file and the sessions array are what JSON shows around the
    // rows.
    table.Begin(StatisticsColumns);
    table.Field("file", path);
    table.Rows("sessions");
}

void WriteStatistics(TableWriter& table, std::int64_t number, const CSession& session,
                     const SessionStatistics& statistics)
{
    table.BeginRow();
    table.Field("number", number);
    table.Field("start", session.StartTime);
    table.Field("end", session.EndTime);
    table.Field("samples", statistics.samples);
    table.Field("duration_s", statistics.durationSeconds);
    WriteRange(table, "temperature", statistics.temperature);
    WriteRange(table, "stack", statistics.stack);
    WriteRange(table, "charge_rate", statistics.chargeRate);
    table.Field("charging_s", statistics.chargingSeconds);
    table.Field("discharging_s", statistics.dischargingSeconds);
    table.Field("idle_s", statistics.idleSeconds);
    // In JSON gap_s and undated_samples sit beside the durations; in tsv and csv they must come
    // last to line up with the last two entries of StatisticsColumns.
    if (table.Json())
        WriteLeftOut(table, statistics);
    table.Field("flag_i_samples", statistics.flagISamples);
    table.Field("flag_b_samples", statistics.flagBSamples);
    WriteCells(table, statistics);
    if (!table.Json())
        WriteLeftOut(table, statistics);
    table.EndRow();
}


void WriteEventsTable(TableWriter& table, const std::string& path, std::int64_t number,
                      const std::vector<CellEvent>& events)
{
    // The events table has its own column list; file and the session number are its leading
    // fields.
    table.Begin({"mask", "cell", "set", "set_index", "clear", "clear_index", "duration_s"});
    table.Field("file", path);
    table.Field("session", number);
    table.Rows("events");
    for (const CellEvent& event : events)
        WriteEvent(table, event);
    table.End();
}
