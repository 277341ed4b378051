/*
 * A run of samples is folded into one sample. The first sample included fixes index, time and
 * masks, and every sample adds to the three sums and may set flag bits. The getters report the
 * stored first values and divide the sums by m_count to give means.
 */
#include "recording/SummarySample.h"

#include "recording/SampleDecode.h"

// An empty summary answers index 0, no time, empty masks and zero means.

CSummarySample::~CSummarySample() = default;

std::int32_t CSummarySample::GetCount() const
{
    return m_count;
}

std::int32_t CSummarySample::GetIndex() const
{
    return m_index;
}

boost::posix_time::ptime CSummarySample::GetTime() const
{
    return m_time;
}

CellMask CSummarySample::GetOCMask() const
{
    return m_ocMask;
}

CellMask CSummarySample::GetODCMask() const
{
    return m_odcMask;
}

std::int16_t CSummarySample::GetChargeRate() const
{
    // Integer division truncates toward zero: -7 / 2 is -3.
    return m_count == 0 ? 0 : static_cast<std::int16_t>(ChargeRateSum / m_count);
}

double CSummarySample::GetStack() const
{
    return m_count == 0 ? 0.0 : StackSum / m_count;
}

double CSummarySample::GetTemperature() const
{
    return m_count == 0 ? 0.0 : TemperatureSum / m_count;
}

void CSummarySample::Add(const SamplePtr& sample)
{
    Include(*sample);
    Samples.push_back(sample);
}

void CSummarySample::Include(const CSample& sample)
{
    // The test reads the count before the increment, so only the first sample of the run sets
    // these four fields.
    if (m_count++ == 0) {
        m_index = sample.GetIndex();
        m_time = sample.GetTime();
        m_ocMask = sample.GetOCMask();
        m_odcMask = sample.GetODCMask();
    }
    // Flag bits in word 3 of the record are only ever set, never cleared, so each one ends up as
    // the OR over every sample included.
    std::uint32_t& word3 = m_record.words[3];
    if (!(word3 & SampleDecode::FlagIBit) && sample.GetFlagI())
        word3 |= SampleDecode::FlagIBit;
    if (!(word3 & SampleDecode::FlagBBit) && sample.GetFlagB())
        word3 |= SampleDecode::FlagBBit;
    TemperatureSum += sample.GetTemperature();
    StackSum += sample.GetStack();
    // ChargeRateSum is 64-bit and m_count is 32-bit, so at most 2^31 rates of 16 bits each cannot
    // overflow it.
    ChargeRateSum += sample.GetChargeRate();
}
