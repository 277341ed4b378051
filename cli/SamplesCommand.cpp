/*
 * Defines the samples command. It reads one session's samples as the arguments select them, then
 * writes one table row for each through a TableWriter. The file and session number are leading
 * fields, which only JSON keeps. The flags, the cell masks and, outside JSON, the measurements are
 * formatted by the SampleText append functions into one string buffer, reused across all fields
 * and rows.
 */
#include "cli/CliOutput.h"
#include "cli/Command.h"
#include "cli/SessionArguments.h"
#include "recording/SampleText.h"

namespace {

// A field of the text that append writes, as a session window shows it.
template <typename Append>
void TextField(TableWriter& table, std::string_view key, std::string& text, Append append)
{
    // Cleared first because the buffer still holds the previous field's text; Field appends the
    // view to the output before the next call overwrites the buffer.
    text.clear();
    append(text);
    table.Field(key, std::string_view(text));
}

void WriteSample(TableWriter& table, const CSample& sample, std::string& text)
{
    table.BeginRow();
    table.Field("time", sample.GetTime());
    TextField(table, "flags", text, [&](std::string& t) { AppendFlagsText(t, sample); });
    TextField(table, "oc", text, [&](std::string& t) { AppendCellLettersText(t, sample.GetOCMask()); });
    TextField(table, "odc", text, [&](std::string& t) { AppendCellLettersText(t, sample.GetODCMask()); });
    // JSON has the decoded numbers in full.
    if (table.Json()) {
        table.Field("temperature", sample.GetTemperature());
        table.Field("stack", sample.GetStack());
        // Brace-widened to std::int64_t so that the integer overload of Field is chosen.
        table.Field("charge_rate", std::int64_t{sample.GetChargeRate()});
    } else {
        TextField(table, "temperature", text, [&](std::string& t) { AppendTemperatureText(t, sample.GetTemperature()); });
        TextField(table, "stack", text, [&](std::string& t) { AppendStackText(t, sample.GetStack()); });
        TextField(table, "charge_rate", text, [&](std::string& t) { AppendChargeRateText(t, sample.GetChargeRate()); });
    }
    table.Field("count", std::int64_t{sample.GetCount()});
    table.EndRow();
}

int RunSamples(const SessionArguments& arguments, CliOutput& out)
{
    std::vector<SamplePtr> samples;
    // ReadSessionOfArguments has already reported why it failed, so only the status is returned.
    if (!ReadSessionOfArguments(arguments, samples))
        return ExitStatus::Failure;
    TableWriter table(out, arguments.format);
    // The labels follow the order in which WriteSample writes its fields; tsv and csv depend on
    // this order because their fields carry no names.
    table.Begin({"Time", "F", "OC", "ODC", "Temp", "Stack", "Charge", "Count"});
    // These fields come before Rows(), outside any row, so tsv and csv drop them and only JSON
    // writes them.
    table.Field("file", arguments.path);
    table.Field("session", SessionNumber(arguments));
    table.Rows("samples");
    std::string text;
    for (const SamplePtr& sample : samples)
        WriteSample(table, *sample, text);
    table.End();
    return ExitStatus::Success;
}

} // namespace

// The options enabled here, filter, format and range, are the ones ReadPickedSession acts on and
// the help text describes.
const Command SamplesCommand = {
    "samples",
    "Lists the samples of a session",
    "Lists the samples of session N, one row each:\n"
    "  Time          the sample's time\n"
    "  F             its flags: I, B, both or none\n"
    "  OC, ODC       the cells set in each mask, as letters A to T\n"
    "  Temp, Stack, Charge  temperature (degrees C), stack and charge rate, as a session\n"
    "                window shows them\n"
    "  Count         the number of samples the row stands for (1 unless --filter)\n"
    "With --filter, one summary row per run of samples with unchanged cell masks: the run's\n"
    "first time, its flags combined and the mean measurements.\n"
    "With --from and --to, only the samples from and to these times; --filter then\n"
    "summarises these samples alone.\n"
    "JSON: {\"file\": FILE, \"session\": N, \"samples\": [{\"time\", \"flags\", \"oc\",\n"
    "\"odc\", \"temperature\", \"stack\", \"charge_rate\", \"count\"}]}: the measurements as the\n"
    "decoded numbers, in full.\n",
    Positionals::FileAndSession,
    {.filter = true, .format = true, .range = true},
    RunSamples,
};
