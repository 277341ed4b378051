#include "analysis/SessionAnalysis.h"

#include "recording/SampleDecode.h"
#include "recording/SampleIo.h"
#include "recording/SessionSamples.h"

#include <algorithm>
#include <bit>

namespace {

constexpr int MaskWord[MaskKindCount] = {1, 2};

// The bits of word 3 that the temperature comes from.
constexpr std::uint32_t TemperatureBits = 0x03FF03FF;

// The stack of every raw value, as StackOfRaw gives it: one load a sample instead of a
// conversion and two operations.
// What flags I (bit 0) and B (bit 1) add to the flag counts: I in the low half, B in the high.
constexpr std::uint64_t FlagCounts[4] = {0, 1, std::uint64_t{1} << 32, (std::uint64_t{1} << 32) | 1};

constexpr std::array<double, 1024> StackTable = [] {
    std::array<double, 1024> table{};
    for (std::uint32_t raw = 0; raw < table.size(); ++raw)
        table[raw] = SampleDecode::StackOfRaw(raw);
    return table;
}();

void Include(ValueRange& range, double value)
{
    range.min = std::min(range.min, value);
    range.max = std::max(range.max, value);
}

} // namespace

SessionAnalyzer::SessionAnalyzer(bool collectEvents) : m_collectEvents(collectEvents)
{
}

void SessionAnalyzer::Add(std::int64_t index, const SampleRecord& record)
{
    AddRun(1, [&](std::int64_t) { return index; }, [&](std::int64_t) { return record; });
}

void SessionAnalyzer::AddRecords(std::int64_t firstIndex, const unsigned char* bytes, std::int64_t count)
{
    // Captured by value, so that the loops keep them in registers.
    AddRun(count, [firstIndex](std::int64_t i) { return firstIndex + i; },
           [bytes](std::int64_t i) { return RecordFromBytes(bytes + i * SampleRecord::Size); });
}

void SessionAnalyzer::AddSamples(AnalysisSampleIterator begin, AnalysisSampleIterator end)
{
    AddRun(end - begin, [begin](std::int64_t i) { return std::int64_t{begin[i]->GetIndex()}; },
           [begin](std::int64_t i) { return begin[i]->Record(); });
}

template <typename IndexAt, typename RecordAt>
void SessionAnalyzer::AddRun(std::int64_t count, IndexAt indexAt, RecordAt recordAt)
{
    // Few enough records that the second pass finds them in the first-level cache.
    constexpr std::int64_t Chunk = 256;
    for (std::int64_t start = 0; start < count; start += Chunk) {
        const std::int64_t end = std::min(count, start + Chunk);
        TimeFigures time = m_time;
        for (std::int64_t i = start; i < end; ++i)
            AddTime(time, indexAt(i), recordAt(i));
        m_time = time;
        ValueFigures values = m_values;
        for (std::int64_t i = start; i < end; ++i)
            AddValues(values, recordAt(i));
        m_values = values;
    }
    m_samples += count;
}

// Inlined into the loops of AddRun, which keep the figures in registers. The step from a
// sample counts for that sample's charge rate (the idle seconds are what is left); the cells
// set in it hold on through the step, which the running duration keeps for them. Only whole
// seconds forwards between times that decode count; the first sample has no time before it.
[[gnu::always_inline]] inline void SessionAnalyzer::AddTime(TimeFigures& t, std::int64_t index,
                                                            const SampleRecord& record)
{
    const SampleDecode::DecodedSeconds decoded = t.seconds.Of(record.words[0]);
    const std::int64_t seconds = decoded.valid ? decoded.seconds : BeforeAnyTime;
    const std::int64_t step = std::max<std::int64_t>(seconds - t.lastSeconds, 0);
    t.durationSeconds += step;
    t.chargingSeconds += t.lastChargeRate > 0 ? step : 0;
    t.dischargingSeconds += t.lastChargeRate < 0 ? step : 0;
    t.lastSeconds = seconds >= 0 ? seconds : AfterAnyTime;
    t.lastChargeRate = SampleDecode::ChargeRate(record.words[4]);
    const std::uint32_t cellBits[MaskKindCount] = {record.words[MaskWord[0]] & SampleDecode::CellBits,
                                                   record.words[MaskWord[1]] & SampleDecode::CellBits};
    if (cellBits[0] != m_setBits[0] || cellBits[1] != m_setBits[1])
        FollowCells(index, record.words[0], cellBits[0], cellBits[1], t.durationSeconds);
}

[[gnu::always_inline]] inline void SessionAnalyzer::AddValues(ValueFigures& v, const SampleRecord& record)
{
    // A temperature that repeats the last one changes neither its lowest nor its highest.
    if (const std::uint32_t bits = record.words[3] & TemperatureBits; bits != v.temperatureBits) {
        v.temperatureBits = bits;
        KnownTemperature& known = m_knownTemperatures[(bits ^ bits >> 16) & 0xFF];
        if (known.bits != bits)
            known = {bits, SampleDecode::Temperature(bits)};
        v.lastTemperature = known.temperature;
        Include(v.temperature, v.lastTemperature);
    }
    v.temperatureSum += v.lastTemperature;
    // The stack falls as its raw value rises; its extremes are taken from the raw values.
    const std::uint32_t stackRaw = SampleDecode::StackRaw(record.words[4]);
    v.stackRawLowest = std::min(v.stackRawLowest, stackRaw);
    v.stackRawHighest = std::max(v.stackRawHighest, stackRaw);
    v.stackSum += StackTable[stackRaw];
    // Whole numbers: their sum in an integer is the sum in doubles, exactly.
    const int chargeRate = SampleDecode::ChargeRate(record.words[4]);
    v.chargeRateLowest = std::min(v.chargeRateLowest, chargeRate);
    v.chargeRateHighest = std::max(v.chargeRateHighest, chargeRate);
    v.chargeRateSum += chargeRate;
    static_assert(SampleDecode::FlagIBit == 1u << 29 && SampleDecode::FlagBBit == 1u << 30);
    v.flagSamples += FlagCounts[(record.words[3] >> 29) & 3];
}

void SessionAnalyzer::FollowCells(std::int64_t index, std::uint32_t word0, std::uint32_t ocBits,
                                  std::uint32_t odcBits, std::int64_t durationSeconds)
{
    const std::uint32_t cellBits[MaskKindCount] = {ocBits, odcBits};
    for (int mask = 0; mask < MaskKindCount; ++mask) {
        const std::uint32_t bits = cellBits[mask];
        std::uint32_t changed = bits ^ m_setBits[mask];
        while (changed) {
            const int cell = std::countr_zero(changed);
            changed &= changed - 1;
            if (bits & (1u << cell))
                Set(static_cast<MaskKind>(mask), cell, index, word0, durationSeconds);
            else
                Clear(static_cast<MaskKind>(mask), cell, index, word0, durationSeconds);
        }
        m_setBits[mask] = bits;
    }
}

void SessionAnalyzer::Set(MaskKind mask, int cell, std::int64_t index, std::uint32_t word0,
                          std::int64_t durationSeconds)
{
    Slot& slot = m_slots[static_cast<int>(mask)][cell];
    slot.secondsAtSet = durationSeconds;
    ++m_cells[static_cast<int>(mask)][cell].events;
    if (!m_collectEvents)
        return;
    slot.event = m_events.size();
    CellEvent& event = m_events.emplace_back();
    event.mask = mask;
    event.cell = cell;
    event.setIndex = index;
    event.setTime = SampleDecode::Time(word0);
}

void SessionAnalyzer::Clear(MaskKind mask, int cell, std::int64_t index, std::uint32_t word0,
                            std::int64_t durationSeconds)
{
    const Slot& slot = m_slots[static_cast<int>(mask)][cell];
    const std::int64_t seconds = durationSeconds - slot.secondsAtSet;
    m_cells[static_cast<int>(mask)][cell].onSeconds += seconds;
    if (!m_collectEvents)
        return;
    CellEvent& event = m_events[slot.event];
    event.clearIndex = index;
    event.clearTime = SampleDecode::Time(word0);
    event.durationSeconds = seconds;
}

SessionAnalysis SessionAnalyzer::Result() const
{
    SessionAnalysis result{{}, m_events};
    SessionStatistics& statistics = result.statistics;
    const TimeFigures& t = m_time;
    const ValueFigures& v = m_values;
    statistics.samples = m_samples;
    statistics.durationSeconds = t.durationSeconds;
    statistics.chargingSeconds = t.chargingSeconds;
    statistics.dischargingSeconds = t.dischargingSeconds;
    statistics.idleSeconds = t.durationSeconds - t.chargingSeconds - t.dischargingSeconds;
    statistics.flagISamples = static_cast<std::int64_t>(v.flagSamples & 0xFFFFFFFF);
    statistics.flagBSamples = static_cast<std::int64_t>(v.flagSamples >> 32);
    statistics.cells = m_cells;
    if (m_samples > 0) {
        const double samples = static_cast<double>(m_samples);
        statistics.temperature = {v.temperature.min, v.temperatureSum / samples, v.temperature.max};
        statistics.stack = {SampleDecode::StackOfRaw(v.stackRawHighest), v.stackSum / samples,
                            SampleDecode::StackOfRaw(v.stackRawLowest)};
        statistics.chargeRate = {static_cast<double>(v.chargeRateLowest),
                                 static_cast<double>(v.chargeRateSum) / samples,
                                 static_cast<double>(v.chargeRateHighest)};
    }
    // Cells still set at the last sample hold on to it.
    for (int mask = 0; mask < MaskKindCount; ++mask) {
        for (std::uint32_t bits = m_setBits[mask]; bits; bits &= bits - 1) {
            const int cell = std::countr_zero(bits);
            const Slot& slot = m_slots[mask][cell];
            const std::int64_t seconds = statistics.durationSeconds - slot.secondsAtSet;
            statistics.cells[mask][cell].onSeconds += seconds;
            if (m_collectEvents)
                result.events[slot.event].durationSeconds = seconds;
        }
    }
    return result;
}

void SessionAnalyzer::NextSession()
{
    m_samples = 0;
    m_time = {};
    m_values = {};
    m_cells = {};
    m_events.clear();
    m_slots = {};
    m_setBits[0] = m_setBits[1] = 0;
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
