#pragma once

#include "analysis/SampleRange.h"
#include "recording/RecordingFile.h"
#include "recording/Session.h"

#include <pybind11/pybind11.h>

#include <boost/date_time/posix_time/ptime.hpp>

#include <cstdint>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A failure the program reports to its user, with the program's own message ("Error opening
// PATH", "File size is not a multiple of sample size", ...): kovelo.RecordingError in Python.
struct RecordingFailure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// The range of a session's samples to keep, as kovelo-cli's --from and --to: from a Python
// value that is None, a time as text ("2015-Feb-09 20:49:25", "2015-02-09T20:49:25") or whole
// seconds since 1970-01-01 00:00:00.
struct SampleRangeArguments : TimeBounds
{
    SampleRangeArguments(const pybind11::object& start, const pybind11::object& end);
};

// A recording opened and cut into sessions for kovelo.Recording. Each method reads what it
// answers from the file, without the interpreter, one method at a time; the columns are numpy
// arrays in a dict, in the order of the DataFrame's columns.
class PyRecording
{
public:
    // Opens and segments the file; RecordingFailure with the user's message when it cannot be used.
    explicit PyRecording(const std::string& path);

    const std::string& Path() const { return m_path; }
    // "Last session contains just one sample", or empty.
    const std::string& Warning() const { return m_warning; }
    std::size_t SessionCount() const { return m_sessions.size(); }

    // number, start, end, samples, start_index, end_index.
    pybind11::dict Sessions() const;
    // time, flag_i, flag_b, oc, odc, temperature, stack, charge_rate, count, index.
    pybind11::dict Samples(std::int64_t number, bool filter, const SampleRangeArguments& range);
    // One row per session, or for session N (of its range).
    pybind11::dict StatsOfEverySession();
    pybind11::dict StatsOfSession(std::int64_t number, const SampleRangeArguments& range);
    // One row per cell event of session N (of its range); mask and cell as codes, see Module.cpp.
    pybind11::dict Events(std::int64_t number, const SampleRangeArguments& range);
    void ExportCsv(std::int64_t number, const std::string& path, bool filter, const SampleRangeArguments& range);
    void Extract(std::int64_t number, const std::string& path, const SampleRangeArguments& range);

    void Close();
    bool Closed() const { return !m_opened.stream; }

private:
    const CSession& Pick(std::int64_t number) const;
    void CheckOpen() const;
    // The session's samples, those of the range, then with filter their summaries, as the
    // command line reads them. Called with the lock held.
    std::vector<SamplePtr> PickedSamples(const CSession& session, const SampleRangeArguments& range, bool filter);
    std::string ReadError() const;

    std::string m_path;
    OpenedRecording m_opened;
    std::vector<SessionPtr> m_sessions;
    std::string m_warning;
    std::mutex m_mutex;
};
