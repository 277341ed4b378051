#pragma once

#include "recording/RecordingFile.h"
#include "recording/Session.h"
#include "web/core/ByteChunks.h"

#include <emscripten/val.h>

#include <memory>
#include <string>
#include <vector>

class SessionView;

// A recording the page holds, read through its reader (see RangeSource) and cut into sessions
// without ever holding the file. What a call cannot do comes back as {error: message}.
class WebRecording
{
public:
    // progress(done, total) is told the records read so far after each block; false cancels.
    WebRecording(std::string name, double size, emscripten::val read, emscripten::val progress);

    // Why the recording cannot be used ("File size is not a multiple of sample size", "Error
    // reading NAME", "Cancelled"), or nothing.
    const std::string& Refusal() const { return m_refusal; }
    // "Last session contains just one sample", or nothing.
    const std::string& Warning() const { return m_warning; }
    const std::string& Name() const { return m_opened.file.Path; }

    int SessionCount() const { return static_cast<int>(m_sessions.size()); }
    // {start, end: Float64Array of seconds since 1970 (NaN where the time does not decode),
    // samples, startIndex, endIndex: Int32Array}, a value per session.
    emscripten::val Sessions() const;
    // The start and end texts of sessions from to to, as the session list shows them.
    emscripten::val SessionTexts(int from, int to) const;
    // kovelo-cli stats --format json of every session (number 0) or of session number.
    emscripten::val StatisticsJson(int number);
    // The Statistics pane's texts of session number (see PaneTexts).
    emscripten::val StatisticsTexts(int number);

    // Session number (from 1) read into memory for a view of its samples.
    std::unique_ptr<SessionView> OpenSession(int number);

    OpenedRecording& Opened() { return m_opened; }
    const CSession* SessionOf(int number) const;

private:
    OpenedRecording m_opened;
    std::vector<SessionPtr> m_sessions;
    std::string m_refusal;
    std::string m_warning;
};
