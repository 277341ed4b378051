/*
 * Hands records and session ends from the segmenting thread to a worker thread that analyses them,
 * in the same order. The caller fills m_filling, and HandOver moves it onto m_queue once it holds
 * enough records or session ends, waiting while 16 batches are queued. Work pops each batch, feeds
 * it to the one m_analyzer, sends each finished session to the sink, then clears the batch and
 * stores it in m_spare for SpareBatch to reuse. Because the analyzer lives across batches, a
 * session may span several batches. Finish hands over the last partial batch and joins the worker
 * once the queue is drained.
 */
#include "analysis/AnalysisPipeline.h"

#include "recording/SampleRecord.h"

namespace {

constexpr std::size_t BatchBytes = std::size_t{16384} * SampleRecord::Size;
constexpr std::size_t BatchSessions = 1024;
constexpr std::size_t BatchesInFlight = 16;

} // namespace

// m_worker is declared last, so every other member, m_filling included, is built before Work
// starts running on the new thread.
AnalysisPipeline::AnalysisPipeline(StatisticsSink sink)
    : m_sink(std::move(sink)), m_worker([this] { Work(); })
{
}

AnalysisPipeline::~AnalysisPipeline()
{
    // Finish returns at once if it already ran, so an explicit Finish followed by destruction
    // joins only once.
    Finish();
}

void AnalysisPipeline::AddRecords(const unsigned char* bytes, std::int64_t count)
{
    m_filling.bytes.insert(m_filling.bytes.end(), bytes, bytes + count * SampleRecord::Size);
    m_handedRecords += count;
    if (m_filling.bytes.size() >= BatchBytes)
        HandOver();
}

void AnalysisPipeline::EndSession(const SessionPtr& session)
{
    // The end is a record count within this batch, not a global index: after 300 records in this
    // batch it is 300, and Analyse adds records up to there before emitting the session.
    m_filling.ends.emplace_back(static_cast<std::int64_t>(m_filling.bytes.size() / SampleRecord::Size), session);
    if (m_filling.ends.size() >= BatchSessions)
        HandOver();
}

void AnalysisPipeline::Finish()
{
    if (!m_worker.joinable())
        return;
    // This may hand over a batch with no records and no ends; Analyse then adds nothing.
    HandOver();
    {
        std::lock_guard lock(m_mutex);
        m_finishing = true;
    }
    m_changed.notify_all();
    m_worker.join();
}

void AnalysisPipeline::HandOver()
{
    {
        std::unique_lock lock(m_mutex);
        // This blocks the producer while 16 batches are queued, which bounds memory; Work notifies
        // after each pop.
        m_changed.wait(lock, [this] { return m_queue.size() < BatchesInFlight; });
        m_queue.push_back(std::move(m_filling));
    }
    m_changed.notify_all();
    m_filling = SpareBatch();
    // first carries the global index of the next record: after 16384 records have been handed
    // over, the new batch starts at 16384.
    m_filling.first = m_handedRecords;
}

// A batch whose buffer was used before, when there is one: fresh memory costs page faults.
AnalysisPipeline::Batch AnalysisPipeline::SpareBatch()
{
    std::lock_guard lock(m_mutex);
    if (m_spare.empty()) {
        Batch batch;
        // A fresh buffer gets room for two batches' worth of bytes.
        batch.bytes.reserve(2 * BatchBytes);
        return batch;
    }
    Batch batch = std::move(m_spare.back());
    m_spare.pop_back();
    return batch;
}

void AnalysisPipeline::Work()
{
    for (;;) {
        Batch batch;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_queue.empty() || m_finishing; });
            // The worker exits only when the queue is empty, so batches queued before m_finishing
            // was set are still analysed.
            if (m_queue.empty())
                return;
            batch = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // This wakes a HandOver waiting for room in the queue.
        m_changed.notify_all();
        Analyse(batch);
        // clear keeps the buffers' capacity, which is what makes the spare batch worth reusing.
        batch.bytes.clear();
        batch.ends.clear();
        std::lock_guard lock(m_mutex);
        m_spare.push_back(std::move(batch));
    }
}

void AnalysisPipeline::Analyse(const Batch& batch)
{
    // The records were written on the other thread: one copy brings them into this core's
    // cache faster than the analysis's own reads would.
    m_records.assign(batch.bytes.begin(), batch.bytes.end());
    const auto records = static_cast<std::int64_t>(m_records.size() / SampleRecord::Size);
    std::int64_t done = 0;
    const auto addTo = [&](std::int64_t end) {
        // batch.first + done is the global index of the first record passed.
        m_analyzer.AddRecords(batch.first + done, m_records.data() + done * SampleRecord::Size, end - done);
        done = end;
    };
    for (const auto& [end, session] : batch.ends) {
        addTo(end);
        m_sink(session, m_analyzer.Result().statistics);
        m_analyzer.NextSession();
    }
    // Records after the last end belong to a session that continues in a later batch; the analyzer
    // keeps its state until the next NextSession.
    addTo(records);
}
