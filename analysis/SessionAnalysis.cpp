#include "analysis/SessionAnalysis.h"

#include "analysis/AnalysedRecords.h"
#include "recording/SampleDecode.h"
#include "recording/SampleIo.h"
#include "recording/SessionSamples.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

using AnalysedRecords::LowHalf;
using AnalysedRecords::RecordBytes;
using AnalysedRecords::SampleRecords;

namespace {

constexpr int MaskWord[MaskKindCount] = {1, 2};

// The steps that count for the durations; a longer one is a gap.
constexpr std::int64_t LongestStepSeconds = 5;

// The bits of word 3 that the temperature comes from, and those of the flags.
constexpr std::uint32_t TemperatureBits = 0x03FF03FF;
constexpr int FlagShift = 29;

// What the flags of word 3 add to the flag counts: I in the low half, B in the high.
constexpr std::uint64_t FlagCounts[4] = {0, 1, std::uint64_t{1} << 32, (std::uint64_t{1} << 32) | 1};

// The slot of rateSeconds a step from a sample of this charge rate counts for.
constexpr int RateClass(int chargeRate)
{
    return (chargeRate > 0) | (chargeRate < 0) << 1;
}

// The charge rate of every low half of word 4: one load a sample.
constexpr std::array<std::int16_t, 0x10000> ChargeRates = [] {
    std::array<std::int16_t, 0x10000> table{};
    for (std::uint32_t half = 0; half < table.size(); ++half)
        table[half] = SampleDecode::ChargeRate(LowHalf(half));
    return table;
}();

// The bits of both cell masks in one word: OC's in the low half, ODC's in the high half.
constexpr int CellBitsOfMask = 32;

template <typename Records>
std::uint64_t CellsOf(const Records& records, std::int64_t i)
{
    return (records.Word(i, MaskWord[0]) & SampleDecode::CellBits)
         | std::uint64_t{records.Word(i, MaskWord[1]) & SampleDecode::CellBits} << CellBitsOfMask;
}

// The charge rates of a class: 0, above 0, below 0.
constexpr int ClassLowest[3] = {0, 1, -1024};
constexpr int ClassHighest[3] = {0, 1023, -1};

// The mean of a sum, kept within the lowest and highest value: rounding never takes it out.
double MeanWithin(double sum, std::int64_t count, double lowest, double highest)
{
    return std::clamp(sum / static_cast<double>(count), lowest, highest);
}

} // namespace

SessionAnalyzer::SessionAnalyzer(bool collectEvents) : m_collectEvents(collectEvents)
{
}

// The charge rates met so far that are of the class.
SessionAnalyzer::WholeRange SessionAnalyzer::QuietChargeRates(const WholeRange& met, std::size_t rateClass)
{
    const int lowest = std::max(met.lowest, ClassLowest[rateClass]);
    const int highest = std::min(met.Highest(), ClassHighest[rateClass]);
    return {lowest, static_cast<unsigned>(highest - lowest)};
}

void SessionAnalyzer::Add(std::int64_t index, const SampleRecord& record)
{
    unsigned char bytes[SampleRecord::Size];
    RecordToBytes(record, bytes);
    AddRecords(index, bytes, 1);
}

void SessionAnalyzer::AddRecords(std::int64_t firstIndex, const unsigned char* bytes, std::int64_t count)
{
    AddUndecoded(RecordBytes(firstIndex, bytes), count);
}

void SessionAnalyzer::AddRun(const RecordRun& run)
{
    AddDecoded<true>(RecordBytes(run.first, run.bytes), run.seconds, run.count);
}

void SessionAnalyzer::AddSamples(AnalysisSampleIterator begin, AnalysisSampleIterator end)
{
    AddUndecoded(SampleRecords(begin), end - begin);
}

// Decodes the records' times a chunk at a time, then adds them.
template <typename Records>
void SessionAnalyzer::AddUndecoded(const Records& records, std::int64_t count)
{
    constexpr std::int64_t Chunk = 256;
    std::int64_t seconds[Chunk];
    for (std::int64_t start = 0; start < count; start += Chunk) {
        const std::int64_t size = std::min(Chunk, count - start);
        const Records chunk = records.From(start);
        for (std::int64_t i = 0; i < size; ++i)
            seconds[i] = m_seconds.Of(chunk.Word(i, 0));
        AddDecoded<false>(chunk, seconds, size);
    }
}

// Segmented: the records come as the segmentation cut them, so that the samples of a session
// after its second step plainly, each time decoding and 0 to 5 seconds after the one before.
template <bool Segmented, typename Records>
void SessionAnalyzer::AddDecoded(const Records& records, const std::int64_t* seconds, std::int64_t count)
{
    const std::int64_t checked = Segmented ? std::clamp<std::int64_t>(2 - m_samples, 0, count) : count;
    for (std::int64_t i = 0; i < count;) {
        const std::int64_t end = i < checked ? checked : count;
        i = i < checked ? AddPlain<false>(records, seconds, i, end) : AddPlain<true>(records, seconds, i, end);
        if (i < end)
            AddSpecial(records, seconds, i++);
    }
    m_samples += count;
}

// Adds the samples from i on while they are plain: the time decodes and steps 0 to 5 seconds
// on (taken as given when StepsPlain), and a changed temperature was met before. Returns the
// first sample that is not plain. No call is made while the samples are added: the running
// figures stay in locals, and the cells are followed afterwards at the samples where they
// changed.
template <bool StepsPlain, typename Records>
std::int64_t SessionAnalyzer::AddPlain(const Records& records, const std::int64_t* seconds, std::int64_t i,
                                       std::int64_t count)
{
    Running& r = m_running;
    const Records first = records.From(i);
    Records at = first;
    const std::int64_t* const begin = seconds + i;
    const std::int64_t* time = begin;
    const std::int64_t* const end = seconds + count;
    const std::int64_t firstSeconds = r.lastSeconds;
    std::int64_t lastSeconds = firstSeconds;
    std::uint64_t cellWords = r.cellWords;
    std::uint32_t rawWord3 = r.word3;
    std::uint16_t stackHalf = r.stackHalf;
    std::size_t rateClass = r.rateClass;
    std::int64_t chargeRateSum = 0;
    // Steps count for a charge rate's class from where it began.
    std::int64_t classSince = firstSeconds;
    // The charge rates that change neither the lowest and highest nor the class.
    WholeRange quiet = QuietChargeRates(r.chargeRates, rateClass);
    std::int64_t* const rateSeconds = m_rateSeconds;
    // Where the runs of samples of one word 3 and of one stack started.
    const std::int64_t* word3Since = time - m_runs.word3Samples;
    const std::int64_t* stackSince = time - m_runs.stackSamples;
    // The samples whose cells changed.
    std::array<std::uint32_t, 64> cellChanges;
    std::size_t cellChangeCount = 0;
    for (; time != end; ++time, at = at.From(1)) {
        if constexpr (!StepsPlain) {
            if (static_cast<std::uint64_t>(*time - lastSeconds) > LongestStepSeconds)
                break;
            lastSeconds = *time;
        }
        if (const std::uint64_t words = at.CellWords(0); words != cellWords) {
            if (cellChangeCount == cellChanges.size())
                break;
            cellChanges[cellChangeCount++] = static_cast<std::uint32_t>(time - begin);
            cellWords = words;
        }
        if (const std::uint32_t raw = at.RawWord(0, 3); raw != rawWord3) {
            const std::uint32_t word3 = at.Word(0, 3);
            const KnownTemperature& known = KnownAt(word3 & TemperatureBits);
            if (known.bits != (word3 & TemperatureBits))
                break;
            if (TakeWord3(word3, known.hundredths, time - word3Since))
                word3Since = time;
            rawWord3 = raw;
        }
        if (const std::uint16_t half = at.StackHalf(0); half != stackHalf) {
            if (const std::uint32_t stackRaw = SampleDecode::StackRaw(at.Word(0, 4)); stackRaw != r.stackRaw) {
                TakeStack(stackRaw, time - stackSince);
                stackSince = time;
            }
            stackHalf = half;
        }
        const int chargeRate = ChargeRates[at.RateHalf(0)];
        chargeRateSum += chargeRate;
        if (!quiet.Holds(chargeRate)) [[unlikely]] {
            r.chargeRates.Include(chargeRate);
            if (const std::size_t now = RateClass(chargeRate); now != rateClass) {
                rateSeconds[rateClass] += *time - classSince;
                classSince = *time;
                rateClass = now;
            }
            quiet = QuietChargeRates(r.chargeRates, rateClass);
        }
    }
    // A sample whose cells changed but that was not taken after all.
    if (const auto taken = static_cast<std::uint32_t>(time - begin);
        cellChangeCount > 0 && cellChanges[cellChangeCount - 1] == taken) {
        --cellChangeCount;
        cellWords = cellChangeCount > 0 ? first.CellWords(cellChanges[cellChangeCount - 1]) : r.cellWords;
    }
    // The last sample taken; the one that stopped the loop may have been looked at.
    lastSeconds = time != begin ? time[-1] : firstSeconds;
    rateSeconds[rateClass] += lastSeconds - classSince;
    for (std::size_t c = 0; c < cellChangeCount; ++c) {
        const std::int64_t at = cellChanges[c];
        if (const std::uint64_t cells = CellsOf(first, at); cells != m_setCells)
            FollowCells(first.Index(at), first.Word(at, 0), cells, r.durationSeconds + begin[at] - firstSeconds);
    }
    // Every step counted: the duration grew by the time from the first sample to the last.
    r.durationSeconds += lastSeconds - firstSeconds;
    r.lastSeconds = lastSeconds;
    r.cellWords = cellWords;
    r.word3 = rawWord3;
    r.stackHalf = stackHalf;
    r.rateClass = rateClass;
    r.chargeRateSum += chargeRateSum;
    m_runs.word3Samples = time - word3Since;
    m_runs.stackSamples = time - stackSince;
    return time - seconds;
}

// Adds the sample at i whatever it is.
template <typename Records>
void SessionAnalyzer::AddSpecial(const Records& records, const std::int64_t* seconds, std::int64_t i)
{
    const std::int64_t time = seconds[i];
    if (time < 0) {
        ++m_undatedSamples;
        return;
    }
    Running& r = m_running;
    const bool first = r.lastSeconds == NoSecondsYet;
    std::int64_t step = time - r.lastSeconds;
    if (static_cast<std::uint64_t>(step) > LongestStepSeconds) {
        m_gapSeconds += step > LongestStepSeconds ? step : 0;
        step = 0;
    }
    AddStep(r, time, step);
    if (const std::uint64_t cellWords = records.CellWords(i); first || cellWords != r.cellWords) {
        r.cellWords = cellWords;
        if (const std::uint64_t cells = CellsOf(records, i); cells != m_setCells)
            FollowCells(records.Index(i), records.Word(i, 0), cells, r.durationSeconds);
    }
    if (const std::uint32_t rawWord3 = records.RawWord(i, 3); first || rawWord3 != r.word3) {
        const std::uint32_t word3 = records.Word(i, 3);
        const std::int64_t hundredths = Known(word3 & TemperatureBits).hundredths;
        if (first) {
            m_runs.temperatures = {static_cast<int>(hundredths), 0};
            m_runs.temperatureHundredths = hundredths;
            m_runs.flagCount = FlagCounts[word3 >> FlagShift & 3];
        } else if (TakeWord3(word3, hundredths, m_runs.word3Samples)) {
            m_runs.word3Samples = 0;
        }
        r.word3 = rawWord3;
    }
    ++m_runs.word3Samples;
    const std::uint32_t word4 = records.Word(i, 4);
    r.stackHalf = records.StackHalf(i);
    if (const std::uint32_t stackRaw = SampleDecode::StackRaw(word4); first || stackRaw != r.stackRaw) {
        if (first)
            m_runs.stackRaws = {static_cast<int>(stackRaw), 0};
        TakeStack(stackRaw, m_runs.stackSamples);
        m_runs.stackSamples = 0;
    }
    ++m_runs.stackSamples;
    const int chargeRate = SampleDecode::ChargeRate(word4);
    r.chargeRateSum += chargeRate;
    if (first)
        r.chargeRates = {chargeRate, 0};
    else
        r.chargeRates.Include(chargeRate);
    r.rateClass = RateClass(chargeRate);
}

inline void SessionAnalyzer::AddStep(Running& r, std::int64_t seconds, std::int64_t step)
{
    r.lastSeconds = seconds;
    r.durationSeconds += step;
    m_rateSeconds[r.rateClass] += step;
}

// Adds the figures of the samples of the word 3 before, then takes those of this one.
// False when the word's figures are those of the run, which goes on.
inline bool SessionAnalyzer::TakeWord3(std::uint32_t word3, std::int64_t hundredths, std::int64_t samplesBefore)
{
    Runs& runs = m_runs;
    const std::uint64_t flagCount = FlagCounts[word3 >> FlagShift & 3];
    if (hundredths == runs.temperatureHundredths && flagCount == runs.flagCount)
        return false;
    runs.temperatureSum += samplesBefore * runs.temperatureHundredths;
    runs.flagSamples += static_cast<std::uint64_t>(samplesBefore) * runs.flagCount;
    runs.flagCount = flagCount;
    runs.temperatureHundredths = hundredths;
    if (!runs.temperatures.Holds(static_cast<int>(hundredths))) [[unlikely]]
        runs.temperatures.Include(static_cast<int>(hundredths));
    return true;
}

// Adds the samples of the stack before, then takes this one.
inline void SessionAnalyzer::TakeStack(std::uint32_t stackRaw, std::int64_t samplesBefore)
{
    Runs& runs = m_runs;
    runs.stackRawSum += samplesBefore * m_running.stackRaw;
    m_running.stackRaw = stackRaw;
    if (!runs.stackRaws.Holds(static_cast<int>(stackRaw))) [[unlikely]]
        runs.stackRaws.Include(static_cast<int>(stackRaw));
}

inline const SessionAnalyzer::KnownTemperature& SessionAnalyzer::KnownAt(std::uint32_t temperatureBits) const
{
    return m_knownTemperatures[temperatureBits >> 16];
}

const SessionAnalyzer::KnownTemperature& SessionAnalyzer::Known(std::uint32_t temperatureBits)
{
    KnownTemperature& known = m_knownTemperatures[temperatureBits >> 16];
    if (known.bits != temperatureBits)
        known = {temperatureBits, std::llround(SampleDecode::Temperature(temperatureBits) * 100)};
    return known;
}

void SessionAnalyzer::FollowCells(std::int64_t index, std::uint32_t word0, std::uint64_t cells,
                                  std::int64_t durationSeconds)
{
    for (std::uint64_t changed = cells ^ m_setCells; changed; changed &= changed - 1) {
        const int bit = std::countr_zero(changed);
        CellFigures& figures = m_cellFigures[bit];
        if (cells >> bit & 1) {
            figures.secondsAtSet = durationSeconds;
            ++figures.activity.events;
            if (m_collectEvents)
                SetEvent(figures, bit, index, word0);
        } else {
            const std::int64_t seconds = durationSeconds - figures.secondsAtSet;
            figures.activity.onSeconds += seconds;
            if (m_collectEvents)
                ClearEvent(m_events[figures.event], index, word0, seconds);
        }
    }
    m_setCells = cells;
}

void SessionAnalyzer::SetEvent(CellFigures& figures, int bit, std::int64_t index, std::uint32_t word0)
{
    figures.event = m_events.size();
    CellEvent& event = m_events.emplace_back();
    event.mask = static_cast<MaskKind>(bit / CellBitsOfMask);
    event.cell = bit % CellBitsOfMask;
    event.setIndex = index;
    event.setTime = SampleDecode::Time(word0);
}

void SessionAnalyzer::ClearEvent(CellEvent& event, std::int64_t index, std::uint32_t word0, std::int64_t seconds)
{
    event.clearIndex = index;
    event.clearTime = SampleDecode::Time(word0);
    event.durationSeconds = seconds;
}

SessionAnalysis SessionAnalyzer::Result() const
{
    SessionAnalysis result{{}, m_events};
    SessionStatistics& statistics = result.statistics;
    const Running& r = m_running;
    const Runs& runs = m_runs;
    statistics.samples = m_samples;
    statistics.undatedSamples = m_undatedSamples;
    statistics.durationSeconds = r.durationSeconds;
    statistics.chargingSeconds = m_rateSeconds[RateClass(1)];
    statistics.dischargingSeconds = m_rateSeconds[RateClass(-1)];
    statistics.idleSeconds = m_rateSeconds[RateClass(0)];
    statistics.gapSeconds = m_gapSeconds;
    const std::uint64_t flagSamples = runs.FlagSamples();
    statistics.flagISamples = static_cast<std::int64_t>(flagSamples & 0xFFFFFFFF);
    statistics.flagBSamples = static_cast<std::int64_t>(flagSamples >> 32);
    if (const std::int64_t dated = m_samples - m_undatedSamples; dated > 0) {
        const double lowest = static_cast<double>(runs.temperatures.lowest) / 100;
        const double highest = static_cast<double>(runs.temperatures.Highest()) / 100;
        statistics.temperature = {
            lowest, MeanWithin(static_cast<double>(runs.TemperatureSum()) / 100, dated, lowest, highest), highest};
        // The stack falls as its raw value rises.
        const double stackLowest = SampleDecode::StackOfRaw(static_cast<std::uint32_t>(runs.stackRaws.Highest()));
        const double stackHighest = SampleDecode::StackOfRaw(static_cast<std::uint32_t>(runs.stackRaws.lowest));
        const std::int64_t stackRawSum = runs.stackRawSum + runs.stackSamples * r.stackRaw;
        const double stackSum = 33.0 * static_cast<double>(dated) - static_cast<double>(stackRawSum) / 31;
        statistics.stack = {stackLowest, MeanWithin(stackSum, dated, stackLowest, stackHighest), stackHighest};
        const double chargeRateLowest = r.chargeRates.lowest;
        const double chargeRateHighest = r.chargeRates.Highest();
        statistics.chargeRate = {chargeRateLowest,
                                 MeanWithin(static_cast<double>(r.chargeRateSum), dated, chargeRateLowest,
                                            chargeRateHighest),
                                 chargeRateHighest};
    }
    for (int mask = 0; mask < MaskKindCount; ++mask)
        for (int cell = 0; cell < AnalysisCellCount; ++cell)
            statistics.cells[mask][cell] = m_cellFigures[mask * CellBitsOfMask + cell].activity;
    // Cells still set at the last sample hold on to it.
    for (std::uint64_t cells = m_setCells; cells; cells &= cells - 1) {
        const int bit = std::countr_zero(cells);
        const CellFigures& figures = m_cellFigures[bit];
        const std::int64_t seconds = statistics.durationSeconds - figures.secondsAtSet;
        statistics.cells[bit / CellBitsOfMask][bit % CellBitsOfMask].onSeconds += seconds;
        if (m_collectEvents)
            result.events[figures.event].durationSeconds = seconds;
    }
    return result;
}

void SessionAnalyzer::NextSession()
{
    m_samples = 0;
    m_running = {};
    m_runs = {};
    m_gapSeconds = 0;
    m_undatedSamples = 0;
    std::fill(std::begin(m_rateSeconds), std::end(m_rateSeconds), 0);
    m_events.clear();
    m_cellFigures = {};
    m_setCells = 0;
}

CellActivity SessionStatistics::MaskTotal(int mask) const
{
    CellActivity total;
    for (const CellActivity& cell : cells[mask]) {
        total.events += cell.events;
        total.onSeconds += cell.onSeconds;
    }
    return total;
}

SessionAnalysis AnalyzeSamples(AnalysisSampleIterator begin, AnalysisSampleIterator end)
{
    SessionAnalyzer analyzer;
    analyzer.AddSamples(begin, end);
    return analyzer.Result();
}

std::optional<SessionAnalysis> AnalyzeSession(CFileMgr& file, const CSession& session, bool collectEvents)
{
    SessionAnalyzer analyzer(collectEvents);
    const bool read = ReadSessionRecords(file, session, [&analyzer](std::int64_t first, const unsigned char* bytes,
                                                                    std::int64_t count) {
        analyzer.AddRecords(first, bytes, count);
    });
    if (!read)
        return std::nullopt;
    return analyzer.Result();
}

SegmentationEnd AnalyzeEverySession(CFileMgr& file, const StatisticsSink& sink, const SegmentationProgress& progress)
{
    SessionAnalyzer analyzer(false);
    return SegmentSessions(
        file,
        [&](const SessionPtr& session) {
            sink(session, analyzer.Result().statistics);
            analyzer.NextSession();
        },
        progress, [&analyzer](const RecordRun& run) { analyzer.AddRun(run); });
}
