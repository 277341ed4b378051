/*
 * Backs Python's Recording. The constructor opens the file and splits it into sessions, keeping
 * them in m_sessions in file order. Each query picks a session by its 1-based number, then reads
 * it with the interpreter released and m_mutex held, checking that the file has not changed both
 * before and after the read. Results come back as dicts of numpy columns, made while the
 * interpreter is held and filled through raw pointers. Close empties the opened recording under
 * the same lock. From then on CheckOpen throws ClosedFailure, which reaches Python as ValueError.
 */
#include "PyRecording.h"

#include "Columns.h"

#include "analysis/AnalysisText.h"
#include "analysis/SampleRange.h"
#include "analysis/SessionAnalysis.h"
#include "cli/CliSession.h"
#include "export/StreamedExport.h"
#include "files/WriteTarget.h"
#include "recording/Messages.h"
#include "recording/SampleDecode.h"
#include "recording/SampleIo.h"
#include "recording/SampleText.h"
#include "recording/Segmentation.h"
#include "recording/SessionSamples.h"
#include "recording/SummaryBuilder.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cctype>

namespace py = pybind11;
namespace pt = boost::posix_time;

namespace {

// The bits of word 3 that the temperature comes from.
constexpr std::uint32_t TemperatureBits = 0x03FF03FF;

std::optional<pt::ptime> RangeTime(const py::object& value)
{
    // None leaves that end open. Text goes through ParseRangeTime, and an int is seconds since
    // 1970, clamped by TimeOfEpochSeconds. Text is checked before ints, and any other type is a
    // TypeError.
    if (value.is_none())
        return std::nullopt;
    if (py::isinstance<py::str>(value)) {
        const std::string text = value.cast<std::string>();
        const std::optional<pt::ptime> time = ParseRangeTime(text);
        if (!time)
            throw py::value_error(NotATimeText(text));
        return time;
    }
    if (py::isinstance<py::int_>(value))
        return TimeOfEpochSeconds(value.cast<std::int64_t>());
    throw py::type_error("a time is text, whole seconds since 1970 or None");
}

// The statistics columns of the rows: as kovelo-cli stats lists them, then each cell's.
struct StatisticsRow
{
    std::int64_t number;
    pt::ptime start;
    pt::ptime end;
    SessionStatistics statistics;
};

std::string Lower(std::string text)
{
    // tolower gets the char as unsigned, because a negative char value is undefined behaviour for
    // it.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

py::dict StatisticsColumns(const std::vector<StatisticsRow>& rows)
{
    Columns columns(rows.size());
    // Each helper adds one column and then writes one value per row, so the dict's column order is
    // the order of the calls below.
    auto integer = [&](const char* name, auto field) {
        std::int64_t* column = columns.Add<std::int64_t>(name);
        for (const StatisticsRow& row : rows)
            *column++ = field(row);
    };
    auto real = [&](const std::string& name, auto field) {
        double* column = columns.Add<double>(name);
        for (const StatisticsRow& row : rows)
            *column++ = field(row);
    };
    // Expands one ValueRange member into three columns, name_min, name_mean and name_max, through
    // the member pointer.
    auto range = [&](const std::string& name, ValueRange SessionStatistics::*member) {
        real(name + "_min", [&](const StatisticsRow& row) { return (row.statistics.*member).min; });
        real(name + "_mean", [&](const StatisticsRow& row) { return (row.statistics.*member).mean; });
        real(name + "_max", [&](const StatisticsRow& row) { return (row.statistics.*member).max; });
    };
    integer("number", [](const StatisticsRow& row) { return row.number; });
    // Both time columns are datetime64. Undecodable times become NaT.
    std::int64_t* start = columns.AddTimes("start");
    std::int64_t* end = columns.AddTimes("end");
    for (const StatisticsRow& row : rows) {
        *start++ = EpochSeconds(row.start);
        *end++ = EpochSeconds(row.end);
    }
    integer("samples", [](const StatisticsRow& row) { return row.statistics.samples; });
    integer("duration_s", [](const StatisticsRow& row) { return row.statistics.durationSeconds; });
    range("temperature", &SessionStatistics::temperature);
    range("stack", &SessionStatistics::stack);
    range("charge_rate", &SessionStatistics::chargeRate);
    integer("charging_s", [](const StatisticsRow& row) { return row.statistics.chargingSeconds; });
    integer("discharging_s", [](const StatisticsRow& row) { return row.statistics.dischargingSeconds; });
    integer("idle_s", [](const StatisticsRow& row) { return row.statistics.idleSeconds; });
    integer("flag_i_samples", [](const StatisticsRow& row) { return row.statistics.flagISamples; });
    integer("flag_b_samples", [](const StatisticsRow& row) { return row.statistics.flagBSamples; });
    // The totals of each mask, then every cell of each mask.
    for (int mask = 0; mask < MaskKindCount; ++mask) {
        const std::string name = Lower(MaskName(static_cast<MaskKind>(mask)));
        std::int64_t* events = columns.Add<std::int64_t>(name + "_events");
        std::int64_t* on = columns.Add<std::int64_t>(name + "_on_s");
        for (const StatisticsRow& row : rows) {
            const CellActivity total = row.statistics.MaskTotal(mask);
            *events++ = total.events;
            *on++ = total.onSeconds;
        }
    }
    integer("gap_s", [](const StatisticsRow& row) { return row.statistics.gapSeconds; });
    integer("undated_samples", [](const StatisticsRow& row) { return row.statistics.undatedSamples; });
    for (int mask = 0; mask < MaskKindCount; ++mask) {
        const std::string name = Lower(MaskName(static_cast<MaskKind>(mask)));
        for (int cell = 0; cell < AnalysisCellCount; ++cell) {
            // The prefix joins the lowercased mask name and the cell letter as it is, for example
            // "x_A" followed by "_events" and "_on_s".
            const std::string prefix = name + "_" + CellLetter(cell);
            std::int64_t* events = columns.Add<std::int64_t>(prefix + "_events");
            std::int64_t* on = columns.Add<std::int64_t>(prefix + "_on_s");
            for (const StatisticsRow& row : rows) {
                *events++ = row.statistics.cells[mask][cell].events;
                *on++ = row.statistics.cells[mask][cell].onSeconds;
            }
        }
    }
    return columns.Dict();
}

// The sample columns, their pointers, and how one sample fills its row.
struct SampleColumns
{
    // Members are initialised in declaration order, which matches the order listed here, so the
    // columns are added from time through index in that order.
    explicit SampleColumns(Columns& columns)
        : time(columns.AddTimes("time")), flagI(columns.Add<bool>("flag_i")), flagB(columns.Add<bool>("flag_b")),
          oc(columns.Add<std::uint32_t>("oc")), odc(columns.Add<std::uint32_t>("odc")),
          temperature(columns.Add<double>("temperature")), stack(columns.Add<double>("stack")),
          chargeRate(columns.Add<std::int16_t>("charge_rate")), count(columns.Add<std::int64_t>("count")),
          index(columns.Add<std::int64_t>("index"))
    {
    }

    // Writes one row. row must be below the length the columns were made with.
    void Set(std::size_t row, const CSample& sample)
    {
        time[row] = EpochSeconds(sample.GetTime());
        flagI[row] = sample.GetFlagI();
        flagB[row] = sample.GetFlagB();
        oc[row] = sample.GetOCMask();
        odc[row] = sample.GetODCMask();
        temperature[row] = sample.GetTemperature();
        stack[row] = sample.GetStack();
        chargeRate[row] = sample.GetChargeRate();
        count[row] = sample.GetCount();
        index[row] = sample.GetIndex();
    }

    std::int64_t* time;
    bool* flagI;
    bool* flagB;
    std::uint32_t* oc;
    std::uint32_t* odc;
    double* temperature;
    double* stack;
    std::int16_t* chargeRate;
    std::int64_t* count;
    std::int64_t* index;
};

// Fills the rows of raw records straight from their bytes, decoded as CSample decodes them,
// without a sample object per record.
class RecordDecoder
{
public:
    explicit RecordDecoder(SampleColumns& columns) : m_columns(columns) {}

    // Decodes count records of SampleRecord::Size bytes each, filling rows row, row+1, and so on,
    // with indexes firstIndex, firstIndex+1, and so on.
    void Add(std::size_t row, const unsigned char* bytes, std::int64_t count, std::int64_t firstIndex)
    {
        SampleColumns& c = m_columns;
        for (std::int64_t i = 0; i < count; ++i, ++row, bytes += SampleRecord::Size) {
            const SampleRecord record = RecordFromBytes(bytes);
            const std::int64_t seconds = m_seconds.Of(record.words[0]);
            // A negative decoded value marks an undecodable time and becomes NaT. Otherwise the
            // seconds count from 2000 and is moved to 1970 by the constant below.
            c.time[row] = seconds >= 0 ? seconds + SecondsFrom1970To2000 : NotATime;
            c.flagI[row] = (record.words[3] & SampleDecode::FlagIBit) != 0;
            c.flagB[row] = (record.words[3] & SampleDecode::FlagBBit) != 0;
            c.oc[row] = record.words[1];
            c.odc[row] = record.words[2];
            // The temperature is recomputed only when its bits change. The initial ~0u has bits
            // outside TemperatureBits, so it never matches a masked value and the first record
            // always computes.
            if (const std::uint32_t bits = record.words[3] & TemperatureBits; bits != m_temperatureBits) {
                m_temperatureBits = bits;
                m_temperature = SampleDecode::Temperature(bits);
            }
            c.temperature[row] = m_temperature;
            c.stack[row] = SampleDecode::Stack(record.words[4]);
            c.chargeRate[row] = SampleDecode::ChargeRate(record.words[4]);
            // Every raw record is one sample, so its count is 1, and its index is its absolute
            // position in the recording.
            c.count[row] = 1;
            c.index[row] = firstIndex + i;
        }
    }

private:
    static constexpr std::int64_t SecondsFrom1970To2000 = 946684800;

    SampleColumns& m_columns;
    SampleDecode::SecondsDecoder m_seconds;
    std::uint32_t m_temperatureBits = ~0u;
    double m_temperature = 0;
};

} // namespace

std::string PathArgument(const std::string& path)
{
    // A null byte would cut the path short in the file calls, so it is refused as a ValueError.
    // The path is returned unchanged.
    if (path.find('\0') != std::string::npos)
        throw py::value_error("embedded null byte");
    return path;
}

SampleRangeArguments::SampleRangeArguments(const py::object& start, const py::object& end)
    : TimeBounds{RangeTime(start), RangeTime(end)}
{
    // Equal bounds are accepted. Only a start strictly after the end, with both given, is refused.
    if (from && to && *from > *to)
        throw py::value_error("start " + TimeText(*from) + " is after end " + TimeText(*to));
}

PyRecording::PyRecording(const std::string& path) : m_path(PathArgument(path))
{
    // The path is checked before the release, so its ValueError is raised with the interpreter
    // held. A lone final sample only sets a warning, while a read error or a cancellation fails
    // the constructor.
    py::gil_scoped_release released;
    std::string error;
    if (!OpenRecording(path, m_opened, error))
        throw RecordingFailure(error);
    switch (SegmentSessions(m_opened.file, [this](const SessionPtr& session) { m_sessions.push_back(session); })) {
    case SegmentationEnd::Complete:
        break;
    case SegmentationEnd::LoneFinalSample:
        m_warning = Messages::LastSessionOneSample;
        break;
    case SegmentationEnd::ReadError:
    case SegmentationEnd::Cancelled:
        throw RecordingFailure(ReadError());
    }
}

std::string PyRecording::ReadError() const
{
    return Messages::WithPath(Messages::ErrorReading, m_path);
}

void PyRecording::Close()
{
    py::gil_scoped_release released;
    // Waits for any running query to finish before the opened recording is replaced with an empty
    // one. m_sessions stays, but Pick refuses every later number through CheckOpen.
    const std::lock_guard lock(m_mutex);
    m_opened = OpenedRecording();
    m_closed = true;
}

void PyRecording::CheckOpen() const
{
    if (Closed())
        throw ClosedFailure("the recording " + m_path + " is closed");
}

void PyRecording::CheckUnchanged() const
{
    if (RecordingChanged(m_opened))
        throw RecordingFailure(Messages::WithPath(Messages::FileChanged, m_path));
}

void PyRecording::CheckNotWritingItself(const std::string& path) const
{
    if (WritesInto(path, m_opened.identity.device, m_opened.identity.inode))
        throw RecordingFailure(Messages::WithPath(Messages::FileChanged, m_path));
}

std::size_t PyRecording::Pick(const py::int_& number) const
{
    CheckOpen();
    // For an int too large for long long, overflow is set instead of an error being raised. For
    // example, with 5 sessions the number 5 gives index 4, while 0, 6 or 10**30 raise IndexError.
    int overflow = 0;
    const long long value = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
    const std::size_t count = m_sessions.size();
    if (overflow != 0 || value < 1 || static_cast<unsigned long long>(value) > count)
        throw py::index_error(NoSessionText(py::str(static_cast<const py::object&>(number)), count));
    return static_cast<std::size_t>(value - 1);
}

std::vector<SamplePtr> PyRecording::PickedSamples(const CSession& session, const SampleRangeArguments& range,
                                                  bool filter)
{
    std::vector<SamplePtr> samples;
    // Checking before and after the read reports a file that changed under the read instead of
    // returning samples mixed from two versions.
    CheckUnchanged();
    if (!ReadSessionSamples(m_opened.file, session, samples))
        throw RecordingFailure(ReadError());
    CheckUnchanged();
    if (range.Limited()) {
        std::erase_if(samples, [&range](const SamplePtr& sample) { return !range.Holds(sample->GetTime()); });
        // A range that leaves no samples is an error rather than an empty result, which also lets
        // callers rely on front() and back(). Summaries are built only after the range cut.
        if (samples.empty())
            throw RecordingFailure(NoSamplesText(range, session));
    }
    if (filter)
        samples = BuildSummaries(samples);
    return samples;
}

py::dict PyRecording::Sessions() const
{
    Columns columns(m_sessions.size());
    std::int64_t* number = columns.Add<std::int64_t>("number");
    std::int64_t* start = columns.AddTimes("start");
    std::int64_t* end = columns.AddTimes("end");
    std::int64_t* samples = columns.Add<std::int64_t>("samples");
    std::int64_t* startIndex = columns.Add<std::int64_t>("start_index");
    std::int64_t* endIndex = columns.Add<std::int64_t>("end_index");
    std::int64_t n = 0;
    // Session numbers are 1-based and follow m_sessions' file order.
    for (const SessionPtr& session : m_sessions) {
        *number++ = ++n;
        *start++ = EpochSeconds(session->StartTime);
        *end++ = EpochSeconds(session->EndTime);
        *samples++ = session->SampleCount;
        *startIndex++ = session->StartIndex;
        *endIndex++ = session->EndIndex;
    }
    return columns.Dict();
}

py::dict PyRecording::Samples(const py::int_& number, bool filter, const SampleRangeArguments& range)
{
    const CSession& session = *m_sessions[Pick(number)];
    if (!filter && !range.Limited()) {
        // Every raw sample, decoded from the records as they are read.
        Columns columns(static_cast<std::size_t>(std::max(session.SampleCount, 0)));
        SampleColumns sampleColumns(columns);
        {
            py::gil_scoped_release released;
            const std::lock_guard lock(m_mutex);
            CheckOpen();
            CheckUnchanged();
            RecordDecoder decoder(sampleColumns);
            const bool read = ReadSessionRecords(
                m_opened.file, session, [&](std::int64_t first, const unsigned char* bytes, std::int64_t count) {
                    // Each record goes to the row of its index less the session's StartIndex, so
                    // rows land in place however the records are split into chunks.
                    decoder.Add(static_cast<std::size_t>(first - session.StartIndex), bytes, count, first);
                });
            if (!read)
                throw RecordingFailure(ReadError());
            CheckUnchanged();
        }
        return columns.Dict();
    }
    std::vector<SamplePtr> samples;
    {
        py::gil_scoped_release released;
        const std::lock_guard lock(m_mutex);
        CheckOpen();
        samples = PickedSamples(session, range, filter);
    }
    // Samples are read, cut and summarised under the lock. Their rows are copied without it, since
    // only the column memory is written.
    Columns columns(samples.size());
    SampleColumns sampleColumns(columns);
    {
        py::gil_scoped_release released;
        for (std::size_t row = 0; row < samples.size(); ++row)
            sampleColumns.Set(row, *samples[row]);
        // The samples go without the interpreter too.
        samples = {};
    }
    return columns.Dict();
}

py::dict PyRecording::StatsOfEverySession()
{
    std::vector<StatisticsRow> rows;
    {
        py::gil_scoped_release released;
        const std::lock_guard lock(m_mutex);
        CheckOpen();
        CheckUnchanged();
        // Statistics rows are numbered in callback order starting at 1. A lone final sample does
        // not fail here; only a read error or a cancellation does.
        const SegmentationEnd end =
            AnalyzeEverySession(m_opened.file, [&](const SessionPtr& session, const SessionStatistics& statistics) {
                rows.push_back({static_cast<std::int64_t>(rows.size()) + 1, session->StartTime, session->EndTime,
                                statistics});
            });
        if (end == SegmentationEnd::ReadError || end == SegmentationEnd::Cancelled)
            throw RecordingFailure(ReadError());
        CheckUnchanged();
    }
    return StatisticsColumns(rows);
}

py::dict PyRecording::StatsOfSession(const py::int_& number, const SampleRangeArguments& range)
{
    const std::size_t index = Pick(number);
    const CSession& session = *m_sessions[index];
    std::vector<StatisticsRow> rows;
    {
        py::gil_scoped_release released;
        const std::lock_guard lock(m_mutex);
        CheckOpen();
        if (range.Limited()) {
            // The range stands for the session: it starts and ends at its own samples.
            const std::vector<SamplePtr> samples = PickedSamples(session, range, false);
            // PickedSamples never returns an empty list, so front() and back() exist, and the
            // statistics row takes its start and end from them.
            const CSession ranged(samples.front(), samples.back());
            rows.push_back({static_cast<std::int64_t>(index) + 1, ranged.StartTime, ranged.EndTime,
                            AnalyzeSamples(samples.begin(), samples.end()).statistics});
        } else {
            CheckUnchanged();
            std::optional<SessionAnalysis> analysis = AnalyzeSession(m_opened.file, session, false);
            if (!analysis)
                throw RecordingFailure(ReadError());
            CheckUnchanged();
            rows.push_back({static_cast<std::int64_t>(index) + 1, session.StartTime, session.EndTime,
                            analysis->statistics});
        }
    }
    return StatisticsColumns(rows);
}

py::dict PyRecording::Events(const py::int_& number, const SampleRangeArguments& range)
{
    const CSession& session = *m_sessions[Pick(number)];
    SessionAnalysis analysis;
    {
        py::gil_scoped_release released;
        const std::lock_guard lock(m_mutex);
        CheckOpen();
        if (range.Limited()) {
            const std::vector<SamplePtr> samples = PickedSamples(session, range, false);
            analysis = AnalyzeSamples(samples.begin(), samples.end());
        } else {
            CheckUnchanged();
            std::optional<SessionAnalysis> analyzed = AnalyzeSession(m_opened.file, session, true);
            if (!analyzed)
                throw RecordingFailure(ReadError());
            CheckUnchanged();
            analysis = std::move(*analyzed);
        }
    }
    // An event that is still open gets NaT as its clear time and -1 as its clear index.
    const std::vector<CellEvent>& events = analysis.events;
    Columns columns(events.size());
    std::int8_t* mask = columns.Add<std::int8_t>("mask");
    std::int8_t* cell = columns.Add<std::int8_t>("cell");
    std::int64_t* set = columns.AddTimes("set");
    std::int64_t* setIndex = columns.Add<std::int64_t>("set_index");
    std::int64_t* clear = columns.AddTimes("clear");
    std::int64_t* clearIndex = columns.Add<std::int64_t>("clear_index");
    std::int64_t* duration = columns.Add<std::int64_t>("duration_s");
    bool* open = columns.Add<bool>("open");
    for (const CellEvent& event : events) {
        *mask++ = static_cast<std::int8_t>(event.mask);
        *cell++ = static_cast<std::int8_t>(event.cell);
        *set++ = EpochSeconds(event.setTime);
        *setIndex++ = event.setIndex;
        *clear++ = event.Open() ? NotATime : EpochSeconds(event.clearTime);
        *clearIndex++ = event.clearIndex.value_or(-1);
        *duration++ = event.durationSeconds;
        *open++ = event.Open();
    }
    return columns.Dict();
}

void PyRecording::ExportCsv(const py::int_& number, const std::string& path, bool filter,
                            const SampleRangeArguments& range)
{
    const CSession& session = *m_sessions[Pick(number)];
    // The target path is checked before the release. The target is then refused if it is the
    // recording itself (same device and inode), reported with the file-changed message.
    const std::string target = PathArgument(path);
    py::gil_scoped_release released;
    const std::lock_guard lock(m_mutex);
    CheckOpen();
    CheckNotWritingItself(target);
    CheckUnchanged();
    std::string failure;
    // The export's own failure message is raised as it stands, and the file is checked for changes
    // after the export as well.
    if (!ExportSession(m_opened, session, range, filter, target, failure))
        throw RecordingFailure(failure);
    CheckUnchanged();
}

void PyRecording::Extract(const py::int_& number, const std::string& path, const SampleRangeArguments& range)
{
    const CSession& session = *m_sessions[Pick(number)];
    // The same order as ExportCsv: the path is checked, the lock is taken, and the recording must
    // be open, must not be the target and must be unchanged before it is written.
    const std::string target = PathArgument(path);
    py::gil_scoped_release released;
    const std::lock_guard lock(m_mutex);
    CheckOpen();
    CheckNotWritingItself(target);
    CheckUnchanged();
    std::string failure;
    if (!ExtractSession(m_opened, session, range, target, failure))
        throw RecordingFailure(failure);
    CheckUnchanged();
}
