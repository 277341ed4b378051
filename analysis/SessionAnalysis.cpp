#include "analysis/SessionAnalysis.h"

#include "recording/SampleDecode.h"
#include "recording/SampleIo.h"

#include <algorithm>
#include <bit>
#include <istream>

namespace {

constexpr int MaskWord[MaskKindCount] = {1, 2};

// The whole seconds from one sample to the next when both times decode and the step is
// forwards; 0 otherwise.
std::int64_t Step(const SampleRecord& from, const SampleRecord& to)
{
    std::int64_t before = 0;
    std::int64_t after = 0;
    if (!SampleDecode::SecondsSince2000(from.words[0], before) || !SampleDecode::SecondsSince2000(to.words[0], after))
        return 0;
    return std::max<std::int64_t>(after - before, 0);
}

void Include(ValueRange& range, double value, bool first)
{
    range.min = first ? value : std::min(range.min, value);
    range.max = first ? value : std::max(range.max, value);
}

} // namespace

SessionAnalyzer::SessionAnalyzer(bool collectEvents) : m_collectEvents(collectEvents)
{
}

void SessionAnalyzer::Add(std::int64_t index, const SampleRecord& record)
{
    if (m_previous)
        CountStep(*m_previous, record);
    FollowCells(index, record);
    AddValues(record);
    m_previous = record;
}

// The step from a sample counts for that sample's charge rate; the cells set in it hold on
// through the step, which the running duration keeps for them.
void SessionAnalyzer::CountStep(const SampleRecord& from, const SampleRecord& to)
{
    const std::int64_t step = Step(from, to);
    m_statistics.durationSeconds += step;
    const int chargeRate = SampleDecode::ChargeRate(from.words[4]);
    (chargeRate > 0 ? m_statistics.chargingSeconds
                    : chargeRate < 0 ? m_statistics.dischargingSeconds : m_statistics.idleSeconds) += step;
}

void SessionAnalyzer::FollowCells(std::int64_t index, const SampleRecord& record)
{
    for (int mask = 0; mask < MaskKindCount; ++mask) {
        const std::uint32_t bits = record.words[MaskWord[mask]] & SampleDecode::CellBits;
        std::uint32_t changed = bits ^ m_setBits[mask];
        while (changed) {
            const int cell = std::countr_zero(changed);
            changed &= changed - 1;
            if (bits & (1u << cell))
                Set(static_cast<MaskKind>(mask), cell, index, record);
            else
                Clear(static_cast<MaskKind>(mask), cell, index, record);
        }
        m_setBits[mask] = bits;
    }
}

void SessionAnalyzer::Set(MaskKind mask, int cell, std::int64_t index, const SampleRecord& record)
{
    Slot& slot = m_slots[static_cast<int>(mask)][cell];
    slot.secondsAtSet = m_statistics.durationSeconds;
    ++m_statistics.cells[static_cast<int>(mask)][cell].events;
    if (!m_collectEvents)
        return;
    slot.event = m_events.size();
    CellEvent& event = m_events.emplace_back();
    event.mask = mask;
    event.cell = cell;
    event.setIndex = index;
    event.setTime = SampleDecode::Time(record.words[0]);
}

void SessionAnalyzer::Clear(MaskKind mask, int cell, std::int64_t index, const SampleRecord& record)
{
    const Slot& slot = m_slots[static_cast<int>(mask)][cell];
    const std::int64_t seconds = m_statistics.durationSeconds - slot.secondsAtSet;
    m_statistics.cells[static_cast<int>(mask)][cell].onSeconds += seconds;
    if (!m_collectEvents)
        return;
    CellEvent& event = m_events[slot.event];
    event.clearIndex = index;
    event.clearTime = SampleDecode::Time(record.words[0]);
    event.durationSeconds = seconds;
}

void SessionAnalyzer::AddValues(const SampleRecord& record)
{
    const bool first = m_statistics.samples == 0;
    const double values[3] = {SampleDecode::Temperature(record.words[3]), SampleDecode::Stack(record.words[4]),
                              static_cast<double>(SampleDecode::ChargeRate(record.words[4]))};
    ValueRange* ranges[3] = {&m_statistics.temperature, &m_statistics.stack, &m_statistics.chargeRate};
    for (int i = 0; i < 3; ++i) {
        Include(*ranges[i], values[i], first);
        m_sums[i] += values[i];
    }
    m_statistics.flagISamples += (record.words[3] & SampleDecode::FlagIBit) != 0;
    m_statistics.flagBSamples += (record.words[3] & SampleDecode::FlagBBit) != 0;
    ++m_statistics.samples;
}

SessionAnalysis SessionAnalyzer::Result() const
{
    SessionAnalysis result{m_statistics, m_events};
    SessionStatistics& statistics = result.statistics;
    ValueRange* ranges[3] = {&statistics.temperature, &statistics.stack, &statistics.chargeRate};
    for (int i = 0; i < 3; ++i)
        ranges[i]->mean = statistics.samples > 0 ? m_sums[i] / static_cast<double>(statistics.samples) : 0;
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
    for (auto it = begin; it != end; ++it)
        analyzer.Add((*it)->GetIndex(), (*it)->Record());
    return analyzer.Result();
}

std::optional<SessionAnalysis> AnalyzeSession(CFileMgr& file, const CSession& session, bool collectEvents)
{
    constexpr std::int64_t BlockRecords = 4096;
    SessionAnalyzer analyzer(collectEvents);
    if (!file.Stream)
        return std::nullopt;
    file.Stream->clear();
    file.Stream->seekg(static_cast<std::streamoff>(session.StartIndex) * SampleRecord::Size);
    std::vector<unsigned char> block(BlockRecords * SampleRecord::Size);
    for (std::int64_t done = 0; done < session.SampleCount; done += BlockRecords) {
        const std::int64_t count = std::min<std::int64_t>(BlockRecords, session.SampleCount - done);
        file.Stream->read(reinterpret_cast<char*>(block.data()), count * static_cast<std::streamsize>(SampleRecord::Size));
        if (file.Stream->gcount() != count * static_cast<std::streamsize>(SampleRecord::Size))
            return std::nullopt;
        for (std::int64_t i = 0; i < count; ++i)
            analyzer.Add(session.StartIndex + done + i, RecordFromBytes(block.data() + i * SampleRecord::Size));
    }
    return analyzer.Result();
}
