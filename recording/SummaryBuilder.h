#pragma once

#include "recording/Sample.h"
#include "recording/SummarySample.h"

#include <boost/shared_ptr.hpp>

#include <functional>
#include <vector>

using SummaryPtr = boost::shared_ptr<CSummarySample>;
using SummarySink = std::function<void(const SummaryPtr&)>;

// Cuts samples, given one at a time in order, into runs of consecutive samples whose two cell
// masks equal those of the sample before them, compared on the whole mask words. Each run's
// summary goes to the sink once the next run starts, the last one on Finish.
class SummaryBuilder
{
public:
    explicit SummaryBuilder(SummarySink sink);

    // The sample joins the run, kept in the summary's Samples.
    void Add(const SamplePtr& sample);
    // The sample joins the run's figures only.
    void Include(const CSample& sample);
    void Finish();

private:
    CSummarySample& RunOf(const CSample& sample);

    SummarySink m_sink;
    SummaryPtr m_run;
};

// One summary per run of the samples, as the builder cuts them, each keeping its samples.
std::vector<SamplePtr> BuildSummaries(const std::vector<SamplePtr>& samples);
