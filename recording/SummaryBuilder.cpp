/*
 * Each run becomes one CSummarySample that collects the samples or figures given to it, and each
 * finished run goes to the sink. RunOf either continues the current summary or flushes it and
 * starts a new one, so a builder is fed in order and closed with Finish.
 */
#include "recording/SummaryBuilder.h"

#include <boost/make_shared.hpp>

// Every sample of a run has the masks of its first, so a sample is compared with the run's.

SummaryBuilder::SummaryBuilder(SummarySink sink) : m_sink(std::move(sink))
{
}

void SummaryBuilder::Add(const SamplePtr& sample)
{
    RunOf(*sample).Add(sample);
}

void SummaryBuilder::Include(const CSample& sample)
{
    RunOf(sample).Include(sample);
}

void SummaryBuilder::Finish()
{
    if (m_run)
        m_sink(m_run);
    m_run.reset();
}

CSummarySample& SummaryBuilder::RunOf(const CSample& sample)
{
    // A sample whose masks differ ends the current run; Finish sends it and clears m_run, so the
    // check below opens a fresh summary for this sample.
    if (m_run && (sample.GetOCMask() != m_run->GetOCMask() || sample.GetODCMask() != m_run->GetODCMask()))
        Finish();
    if (!m_run)
        m_run = boost::make_shared<CSummarySample>();
    return *m_run;
}

std::vector<SamplePtr> BuildSummaries(const std::vector<SamplePtr>& samples)
{
    std::vector<SamplePtr> summaries;
    SummaryBuilder builder([&summaries](const SummaryPtr& summary) { summaries.push_back(summary); });
    for (const SamplePtr& sample : samples)
        builder.Add(sample);
    // Runs are sent only when a later run starts, so without this call the last run would never
    // reach summaries.
    builder.Finish();
    return summaries;
}
