/*
 * SessionView copies one session's sample records out of the recording into a byte buffer when it
 * is built, and answers every later query from that buffer. The queries are the chart columns, the
 * list's row texts, statistics and events as JSON or pane texts, and byte chunks for the exports.
 * Rows are either the raw records or, with filter, summaries grouped by SummaryBuilder.
 * SummaryStarts works out the summary boundaries once and caches them; Entry, RowCount and
 * RowTexts reuse them. Each method taking a time range first passes it through RangeSession, which
 * refuses a range that keeps no sample, and then analyses only the kept records. Several methods
 * dereference m_session, so they need the session to have been found.
 */
#include "web/core/SessionView.h"

#include "analysis/StatisticsTexts.h"
#include "cli/AnalysisTables.h"
#include "cli/CliOutput.h"
#include "export/DefaultNames.h"
#include "export/EventsCsv.h"
#include "export/ExportLines.h"
#include "recording/Messages.h"
#include "recording/SampleDecode.h"
#include "recording/SampleIo.h"
#include "recording/SampleText.h"
#include "recording/SessionSamples.h"
#include "recording/SummaryBuilder.h"
#include "web/core/JsValues.h"
#include "web/core/PaneTexts.h"
#include "web/core/WebRecording.h"

#include <boost/make_shared.hpp>

#include <cmath>

namespace {

// Added to a decoded seconds-since-2000 value to give the seconds since 1970 that the page's time
// column holds.
constexpr double SecondsFrom1970To2000 = 946684800;

// The index is narrowed to 32 bits, the width of the Int32Array index column.
CSample SampleOf(std::int64_t index, const unsigned char* record)
{
    return CSample(static_cast<std::int32_t>(index), RecordFromBytes(record));
}

// A table of one of kovelo-cli's commands, written as JSON.
template <typename Write>
emscripten::val Json(const Write& write)
{
    // CliOutput's parts are gathered into one string, which becomes the "json" member of the
    // returned object.
    std::string text;
    CliOutput out([&text](std::string_view part) {
        text.append(part);
        return true;
    });
    TableWriter table(out, TableFormat::Json);
    write(table);
    // Flushed before text is read, so the string is complete when it is handed to JavaScript.
    out.Flush();
    emscripten::val json = emscripten::val::object();
    json.set("json", text);
    return json;
}

// The figures of a row, as its columns hold them.
struct RowFigures
{
    RowFigures(double seconds, const CSample& sample, std::int32_t count, std::int32_t index)
        : time(seconds), flags(static_cast<std::uint8_t>(sample.GetFlagI() | sample.GetFlagB() << 1)),
          oc(sample.GetOCMask()), odc(sample.GetODCMask()), temperature(sample.GetTemperature()),
          stack(sample.GetStack()), chargeRate(sample.GetChargeRate()), count(count), index(index)
    {
    }

    double time;
    std::uint8_t flags;
    std::uint32_t oc;
    std::uint32_t odc;
    double temperature;
    double stack;
    std::int16_t chargeRate;
    std::int32_t count;
    std::int32_t index;
};

// The columns of rows, made one column at a time so that only one is ever held twice.
template <typename Rows>
emscripten::val ColumnsOf(std::size_t count, const Rows& rowAt)
{
    emscripten::val columns = emscripten::val::object();
    const auto add = [&](const char* name, const char* type, auto field) {
        // The element type comes from what the field returns (std::uint8_t for flags, std::int16_t
        // for chargeRate), which matches the typed array named. decltype does not evaluate
        // rowAt(0), so it is harmless when there are no rows. The vector is freed when add
        // returns, so only one column is held both here and in JavaScript at a time. rowAt runs
        // once per row for each of the nine columns.
        std::vector<decltype(field(rowAt(0)))> values;
        values.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            values.push_back(field(rowAt(i)));
        columns.set(name, JsValues::TypedArray(type, values));
    };
    // With no rows the object has no members at all, not empty arrays.
    if (count == 0)
        return columns;
    add("time", "Float64Array", [](const RowFigures& row) { return row.time; });
    add("flags", "Uint8Array", [](const RowFigures& row) { return row.flags; });
    add("oc", "Uint32Array", [](const RowFigures& row) { return row.oc; });
    add("odc", "Uint32Array", [](const RowFigures& row) { return row.odc; });
    add("temperature", "Float64Array", [](const RowFigures& row) { return row.temperature; });
    add("stack", "Float64Array", [](const RowFigures& row) { return row.stack; });
    add("chargeRate", "Int16Array", [](const RowFigures& row) { return row.chargeRate; });
    add("count", "Int32Array", [](const RowFigures& row) { return row.count; });
    add("index", "Int32Array", [](const RowFigures& row) { return row.index; });
    return columns;
}

// The texts of a row as the sample list shows it.
std::vector<std::string> RowTexts(const CSample& sample)
{
    // Also called with a CSummarySample, which gives a summary row the same seven texts.
    return {TimeText(sample.GetTime()),         FlagsText(sample),          CellLettersText(sample.GetOCMask()),
            CellLettersText(sample.GetODCMask()), TemperatureText(sample), StackText(sample),
            ChargeRateText(sample)};
}

} // namespace

TimeBounds BoundsOf(double from, double to)
{
    return {JsValues::TimeOfEpochSeconds(from), JsValues::TimeOfEpochSeconds(to)};
}

// m_session holds its own copy of the session. The records are read through the recording's open
// file.
SessionView::SessionView(WebRecording& recording, int number) : m_recording(recording), m_number(number)
{
    const CSession* session = recording.SessionOf(number);
    // An unknown number leaves m_session null and m_records empty, so RecordCount is 0.
    if (!session) {
        m_refusal = "No session " + std::to_string(number);
        return;
    }
    m_session = boost::make_shared<CSession>(*session);
    // Reserves the whole session's bytes up front, so the block-by-block inserts below never
    // reallocate.
    m_records.reserve(static_cast<std::size_t>(session->SampleCount) * SampleRecord::Size);
    // The callback receives blocks of count records each and appends them in order; its first
    // argument is not used.
    const bool read = ReadSessionRecords(recording.Opened().file, *session,
                                         [this](std::int64_t, const unsigned char* bytes, std::int64_t count) {
                                             m_records.insert(m_records.end(), bytes, bytes + count * SampleRecord::Size);
                                         });
    // After a failed read, m_session stays set and m_records keeps the blocks that did arrive.
    if (!read)
        m_refusal = Messages::WithPath(Messages::ErrorReading, recording.Name());
}

std::int64_t SessionView::RecordCount() const
{
    // Only whole records are ever inserted, so the division is exact.
    return static_cast<std::int64_t>(m_records.size() / SampleRecord::Size);
}

const unsigned char* SessionView::Record(std::int64_t i) const
{
    // i must lie in [0, RecordCount()); nothing here checks it.
    return m_records.data() + i * SampleRecord::Size;
}

CSample SessionView::SampleAt(std::int64_t i) const
{
    // Turns a position within the session into the sample's index in the recording.
    return SampleOf(m_session->StartIndex + i, Record(i));
}

SamplePtr SessionView::Entry(bool filter, int row)
{
    if (!filter)
        return boost::make_shared<CSample>(SampleAt(row));
    // A filtered row spans from its start up to the next row's start, and the last row runs to the
    // end. With starts {0, 5, 12} and 20 records, row 1 covers records 5 to 11 and row 2 covers 12
    // to 19.
    const std::vector<std::int32_t>& starts = SummaryStarts();
    const std::int32_t end
        = row + 1 < static_cast<int>(starts.size()) ? starts[row + 1] : static_cast<std::int32_t>(RecordCount());
    auto summary = boost::make_shared<CSummarySample>();
    for (std::int32_t i = starts[row]; i < end; ++i)
        summary->Add(boost::make_shared<CSample>(SampleAt(i)));
    return summary;
}

// The builder calls back as each summary closes, and Finish closes the last one. Each summary's
// start is the running total of the counts before it, so counts 5, 7 and 8 give {0, 5, 12}. The
// records never change after construction, so the cached result stays valid.
const std::vector<std::int32_t>& SessionView::SummaryStarts()
{
    if (m_summarised)
        return m_summaryStarts;
    m_summarised = true;
    std::int32_t next = 0;
    SummaryBuilder builder([&](const SummaryPtr& summary) {
        m_summaryStarts.push_back(next);
        next += summary->GetCount();
    });
    for (std::int64_t i = 0; i < RecordCount(); ++i)
        builder.Include(SampleOf(i, Record(i)));
    builder.Finish();
    return m_summaryStarts;
}

int SessionView::RowCount(bool filter)
{
    // With filter this triggers the summary pass the first time.
    return filter ? static_cast<int>(SummaryStarts().size()) : static_cast<int>(RecordCount());
}

emscripten::val SessionView::Columns(bool filter)
{
    // first falls back to 0 when the session was not found; RecordCount is then 0 and no record is
    // read.
    const std::int64_t first = m_session ? m_session->StartIndex : 0;
    if (!filter) {
        return ColumnsOf(static_cast<std::size_t>(RecordCount()), [&](std::size_t i) {
            const auto row = static_cast<std::int64_t>(i);
            const CSample sample = SampleOf(first + row, Record(row));
            std::int64_t seconds = 0;
            // The time is decoded from the record's first word; a time that does not decode
            // becomes NaN. Each raw row counts one sample.
            const bool dated = SampleDecode::SecondsSince2000(sample.Record().words[0], seconds);
            return RowFigures(dated ? static_cast<double>(seconds) + SecondsFrom1970To2000 : NAN, sample, 1,
                              static_cast<std::int32_t>(first + row));
        });
    }
    // Summaries are few beside their samples: their figures are made once.
    std::vector<RowFigures> summaries;
    // Summary rows carry their own time, count and index. They go into a vector first because
    // ColumnsOf asks for every row once per column.
    SummaryBuilder builder([&](const SummaryPtr& summary) {
        summaries.emplace_back(JsValues::EpochSeconds(summary->GetTime()), *summary, summary->GetCount(),
                               summary->GetIndex());
    });
    for (std::int64_t i = 0; i < RecordCount(); ++i)
        builder.Include(SampleOf(first + i, Record(i)));
    builder.Finish();
    return ColumnsOf(summaries.size(), [&](std::size_t i) { return summaries[i]; });
}

emscripten::val SessionView::RowTexts(bool filter, int from, int to)
{
    const std::int64_t first = m_session ? m_session->StartIndex : 0;
    // Clamped to the existing rows; when from is not below to, the array comes back empty.
    from = std::max(from, 0);
    to = std::min(to, RowCount(filter));
    emscripten::val rows = emscripten::val::array();
    for (int row = from; row < to; ++row) {
        if (!filter) {
            rows.call<void>("push", JsValues::Texts(::RowTexts(SampleOf(first + row, Record(row)))));
            continue;
        }
        // Each summary row is rebuilt from the records between its start and the next, with the
        // same bounds as Entry.
        const std::vector<std::int32_t>& starts = SummaryStarts();
        const std::int32_t end = row + 1 < static_cast<int>(starts.size()) ? starts[row + 1]
                                                                           : static_cast<std::int32_t>(RecordCount());
        CSummarySample summary;
        for (std::int32_t i = starts[row]; i < end; ++i)
            summary.Include(SampleOf(first + i, Record(i)));
        rows.call<void>("push", JsValues::Texts(::RowTexts(summary)));
    }
    return rows;
}

std::optional<CSession> SessionView::RangeSession(const TimeBounds& range, std::string& refusal) const
{
    // An open range returns the whole session unchanged.
    if (!range.Limited())
        return *m_session;
    std::int64_t firstKept = -1;
    std::int64_t lastKept = -1;
    for (std::int64_t i = 0; i < RecordCount(); ++i)
        if (RecordInRange(range, Record(i))) {
            // The kept records need not be consecutive; only the first and last are kept, and the
            // new session is made from those two samples.
            firstKept = firstKept < 0 ? i : firstKept;
            lastKept = i;
        }
    if (firstKept < 0) {
        // The refusal text is built from the range and the session.
        refusal = NoSamplesText(range, *m_session);
        return std::nullopt;
    }
    const std::int64_t first = m_session->StartIndex;
    return CSession(boost::make_shared<CSample>(SampleOf(first + firstKept, Record(firstKept))),
                    boost::make_shared<CSample>(SampleOf(first + lastKept, Record(lastKept))));
}

SessionAnalysis SessionView::Analysis(const TimeBounds& range, bool collectEvents) const
{
    SessionAnalyzer analyzer(collectEvents);
    // Records go to the analyzer in runs of consecutive kept ones, straight from the buffer, with
    // their recording indexes.
    const std::int64_t first = m_session->StartIndex;
    // The range's samples, a stretch of consecutive ones at a time.
    std::int64_t stretch = -1;
    // The loop runs one step past the end, where i counts as not kept, so a run reaching the last
    // record is still handed over. With 8 records and 2–4 and 7 kept, runs of 3 (at i = 5) and 1
    // (at i = 8) are added.
    for (std::int64_t i = 0; i <= RecordCount(); ++i) {
        const bool kept = i < RecordCount() && (!range.Limited() || RecordInRange(range, Record(i)));
        if (kept && stretch < 0)
            stretch = i;
        if (!kept && stretch >= 0) {
            analyzer.AddRecords(first + stretch, Record(stretch), i - stretch);
            stretch = -1;
        }
    }
    return analyzer.Result();
}

emscripten::val SessionView::StatisticsJson(double from, double to)
{
    std::string refusal;
    // RangeSession goes first so that an empty range gives its refusal instead of empty
    // statistics. Its session supplies the range's start and end to the table.
    const std::optional<CSession> session = RangeSession(BoundsOf(from, to), refusal);
    if (!session)
        return JsValues::Error(refusal);
    const SessionStatistics statistics = Analysis(BoundsOf(from, to), false).statistics;
    return Json([&](TableWriter& table) {
        BeginStatistics(table, m_recording.Name());
        WriteStatistics(table, m_number, *session, statistics);
        table.End();
    });
}

emscripten::val SessionView::EventsJson(double from, double to)
{
    std::string refusal;
    // Here and below, RangeSession only guards against an empty range; the analysis or export then
    // applies the range itself.
    if (!RangeSession(BoundsOf(from, to), refusal))
        return JsValues::Error(refusal);
    const SessionAnalysis analysis = Analysis(BoundsOf(from, to), true);
    return Json([&](TableWriter& table) { WriteEventsTable(table, m_recording.Name(), m_number, analysis.events); });
}

emscripten::val SessionView::StatisticsTexts(double from, double to)
{
    std::string refusal;
    if (!RangeSession(BoundsOf(from, to), refusal))
        return JsValues::Error(refusal);
    return PaneTexts(TextsOfStatistics(Analysis(BoundsOf(from, to), false).statistics));
}

std::unique_ptr<ByteChunks> SessionView::ExportCsv(bool filter, double from, double to)
{
    std::string refusal;
    if (!RangeSession(BoundsOf(from, to), refusal))
        return RefusedChunks(refusal);
    // CsvChunks gets the whole buffer and the range, with the session's first index, and selects
    // the rows itself.
    return CsvChunks(m_records, m_session->StartIndex, BoundsOf(from, to), filter);
}

std::unique_ptr<ByteChunks> SessionView::Extract(double from, double to)
{
    std::string refusal;
    if (!RangeSession(BoundsOf(from, to), refusal))
        return RefusedChunks(refusal);
    return RecordChunks(m_records, BoundsOf(from, to));
}

std::unique_ptr<ByteChunks> SessionView::EventsCsv(double from, double to)
{
    std::string refusal;
    if (!RangeSession(BoundsOf(from, to), refusal))
        return RefusedChunks(refusal);
    std::string text;
    // The events CSV is gathered into one string and then handed over as a single chunk source.
    StreamEventsCsv(Analysis(BoundsOf(from, to), true).events, [&text](std::string_view part) {
        text.append(part);
        return true;
    });
    return TextChunks(std::move(text));
}

std::string SessionView::ProposedName(const std::string& kind, double from, double to)
{
    std::string refusal;
    const std::optional<CSession> session = RangeSession(BoundsOf(from, to), refusal);
    // When the range keeps no sample, the name falls back to the whole session's start.
    const boost::posix_time::ptime start = session ? session->StartTime : m_session->StartTime;
    if (kind == "kvd")
        return DefaultExtractName(start);
    if (kind == "events")
        return DefaultEventsName(start);
    if (kind == "png")
        return DefaultPngName(start);
    // Any other kind gets the CSV name.
    return DefaultCsvName(start);
}
