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
    AddRun(count, [&](std::int64_t i) { return firstIndex + i; },
           [&](std::int64_t i) { return RecordFromBytes(bytes + i * SampleRecord::Size); });
}

void SessionAnalyzer::AddSamples(AnalysisSampleIterator begin, AnalysisSampleIterator end)
{
    AddRun(end - begin, [&](std::int64_t i) { return std::int64_t{begin[i]->GetIndex()}; },
           [&](std::int64_t i) { return begin[i]->Record(); });
}

template <typename IndexAt, typename RecordAt>
void SessionAnalyzer::AddRun(std::int64_t count, IndexAt indexAt, RecordAt recordAt)
{
    Running running = m_running;
    for (std::int64_t i = 0; i < count; ++i)
        AddTo(running, indexAt(i), recordAt(i));
    running.samples += count;
    m_running = running;
}

// Inlined into the loop of AddRun, which keeps the running figures in registers. The step
// from a sample counts for that sample's charge rate (the idle seconds are what is left);
// the cells set in it hold on through the step, which the running duration keeps for them.
// Only whole seconds forwards between times that decode count; the first sample has no
// time before it.
[[gnu::always_inline]] inline void SessionAnalyzer::AddTo(Running& r, std::int64_t index, const SampleRecord& record)
{
    const SampleDecode::DecodedSeconds seconds = r.seconds.Of(record.words[0]);
    const std::int64_t step =
        r.lastSeconds.valid && seconds.valid ? std::max<std::int64_t>(seconds.seconds - r.lastSeconds.seconds, 0) : 0;
    r.durationSeconds += step;
    r.chargingSeconds += r.lastChargeRate > 0 ? step : 0;
    r.dischargingSeconds += r.lastChargeRate < 0 ? step : 0;
    r.lastSeconds = seconds;
    const std::uint32_t cellBits[MaskKindCount] = {record.words[MaskWord[0]] & SampleDecode::CellBits,
                                                   record.words[MaskWord[1]] & SampleDecode::CellBits};
    if (cellBits[0] != m_setBits[0] || cellBits[1] != m_setBits[1])
        FollowCells(index, record.words[0], cellBits[0], cellBits[1], r.durationSeconds);

    // A temperature that repeats the last one changes neither its lowest nor its highest.
    if (const std::uint32_t bits = record.words[3] & TemperatureBits; bits != r.temperatureBits) {
        r.temperatureBits = bits;
        KnownTemperature& known = m_knownTemperatures[(bits ^ bits >> 16) & 0xFF];
        if (known.bits != bits)
            known = {bits, SampleDecode::Temperature(bits)};
        r.lastTemperature = known.temperature;
        Include(r.temperature, r.lastTemperature);
    }
    r.temperatureSum += r.lastTemperature;
    // The stack falls as its raw value rises; its extremes are taken from the raw values.
    const std::uint32_t stackRaw = SampleDecode::StackRaw(record.words[4]);
    r.stackRawLowest = std::min(r.stackRawLowest, stackRaw);
    r.stackRawHighest = std::max(r.stackRawHighest, stackRaw);
    r.stackSum += SampleDecode::StackOfRaw(stackRaw);
    // Whole numbers: their sum in an integer is the sum in doubles, exactly.
    r.lastChargeRate = SampleDecode::ChargeRate(record.words[4]);
    r.chargeRateLowest = std::min(r.chargeRateLowest, r.lastChargeRate);
    r.chargeRateHighest = std::max(r.chargeRateHighest, r.lastChargeRate);
    r.chargeRateSum += r.lastChargeRate;
    r.flagISamples += (record.words[3] & SampleDecode::FlagIBit) != 0;
    r.flagBSamples += (record.words[3] & SampleDecode::FlagBBit) != 0;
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
    const Running& r = m_running;
    statistics.samples = r.samples;
    statistics.durationSeconds = r.durationSeconds;
    statistics.chargingSeconds = r.chargingSeconds;
    statistics.dischargingSeconds = r.dischargingSeconds;
    statistics.idleSeconds = r.durationSeconds - r.chargingSeconds - r.dischargingSeconds;
    statistics.flagISamples = r.flagISamples;
    statistics.flagBSamples = r.flagBSamples;
    statistics.cells = m_cells;
    if (r.samples > 0) {
        const double samples = static_cast<double>(r.samples);
        statistics.temperature = {r.temperature.min, r.temperatureSum / samples, r.temperature.max};
        statistics.stack = {SampleDecode::StackOfRaw(r.stackRawHighest), r.stackSum / samples,
                            SampleDecode::StackOfRaw(r.stackRawLowest)};
        statistics.chargeRate = {static_cast<double>(r.chargeRateLowest),
                                 static_cast<double>(r.chargeRateSum) / samples,
                                 static_cast<double>(r.chargeRateHighest)};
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
