#pragma once

#include "analysis/SampleRange.h"
#include "recording/RecordingFile.h"
#include "recording/Session.h"

#include <pybind11/pybind11.h>

#include <boost/date_time/posix_time/ptime.hpp>

#include <atomic>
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

// A recording used after close(): ValueError in Python, naming the file by its bytes.
struct ClosedFailure : std::logic_error
{
    using std::logic_error::logic_error;
};

// A path from Python as the core takes it; ValueError, as Python's open() gives, when it holds
// a NUL byte, which would cut it short.
std::string PathArgument(const std::string& path);

// The range of a session's samples to keep, as kovelo-cli's --from and --to: from a Python
// value that is None, a time as text ("2015-Feb-09 20:49:25", "2015-02-09T20:49:25") or whole
// seconds since 1970-01-01 00:00:00.
struct SampleRangeArguments : TimeBounds
{
    SampleRangeArguments(const pybind11::object& start, const pybind11::object& end);
};

// A recording opened and cut into sessions for kovelo.Recording. Each method reads what it
// answers from the file, without the interpreter, one method at a time; the columns are numpy
// arrays in a dict, in the order of the DataFrame's columns. A file written since it was opened
// is read no more: its sessions would no longer be those listed (RecordingFailure "File changed
// since it was opened: PATH"). Session numbers are Python integers of any size.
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
    pybind11::dict Samples(const pybind11::int_& number, bool filter, const SampleRangeArguments& range);
    // One row per session, or for session N (of its range).
    pybind11::dict StatsOfEverySession();
    pybind11::dict StatsOfSession(const pybind11::int_& number, const SampleRangeArguments& range);
    // One row per cell event of session N (of its range); mask and cell as codes, see Module.cpp.
    pybind11::dict Events(const pybind11::int_& number, const SampleRangeArguments& range);
    // The file written may not be the recording itself, which its sessions would no longer fit.
    void ExportCsv(const pybind11::int_& number, const std::string& path, bool filter,
                   const SampleRangeArguments& range);
    void Extract(const pybind11::int_& number, const std::string& path, const SampleRangeArguments& range);

    void Close();
    bool Closed() const { return m_closed; }

private:
    // The index of session N; IndexError when there is none.
    std::size_t Pick(const pybind11::int_& number) const;
    void CheckOpen() const;
    // Called with the lock held, before and after each read of the file.
    void CheckUnchanged() const;
    void CheckNotWritingItself(const std::string& path) const;
    // The session's samples, those of the range, then with filter their summaries, as the
    // command line reads them. Called with the lock held.
    std::vector<SamplePtr> PickedSamples(const CSession& session, const SampleRangeArguments& range, bool filter);
    std::string ReadError() const;

    std::string m_path;
    OpenedRecording m_opened;
    std::vector<SessionPtr> m_sessions;
    std::string m_warning;
    std::mutex m_mutex;
    // Read without the lock by the checks before it is taken.
    std::atomic<bool> m_closed = false;
};
