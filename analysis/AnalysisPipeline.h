#pragma once

#include "analysis/SessionAnalysis.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Analyses the sessions of a recording on a second thread while the recording is still being
// cut into sessions. Records and session ends are handed over in file order, as the
// segmentation tells them; each session's statistics reach the sink in the same order, on the
// analysing thread. At most a few blocks of records are in flight, so memory stays constant.
class AnalysisPipeline
{
public:
    using StatisticsSink = std::function<void(const SessionPtr& session, const SessionStatistics& statistics)>;

    explicit AnalysisPipeline(StatisticsSink sink);
    ~AnalysisPipeline();
    AnalysisPipeline(const AnalysisPipeline&) = delete;
    AnalysisPipeline& operator=(const AnalysisPipeline&) = delete;

    // The count records that follow those handed over so far (20 bytes each); they are copied.
    void AddRecords(const unsigned char* bytes, std::int64_t count);
    // The session whose last record is the last one handed over.
    void EndSession(const SessionPtr& session);
    // Waits until every session handed over has reached the sink.
    void Finish();

private:
    // Records and the sessions that end among them: a session ends after the record count
    // given with it.
    struct Batch
    {
        std::int64_t first = 0;   // the index of the first record
        std::vector<unsigned char> bytes;
        std::vector<std::pair<std::int64_t, SessionPtr>> ends;
    };

    void HandOver();
    Batch SpareBatch();
    void Work();
    void Analyse(const Batch& batch);

    StatisticsSink m_sink;
    SessionAnalyzer m_analyzer{false};
    std::vector<unsigned char> m_records;   // the batch being analysed, on the analysing thread
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Batch> m_queue;
    std::vector<Batch> m_spare;
    bool m_finishing = false;
    Batch m_filling = SpareBatch();
    std::int64_t m_handedRecords = 0;
    std::thread m_worker;
};
