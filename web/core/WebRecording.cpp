/*
 * WebRecording opens a recording through a reader the page supplies, and cuts it into sessions
 * once while it is being built, keeping only each session's description. Afterwards it answers the
 * page's session-level queries: typed-array lists, list texts, and statistics as JSON or pane
 * texts. Per-session statistics read the session from the file again. OpenSession hands a session
 * number to SessionView, which reads the records back through Opened() and SessionOf. The
 * constructor's refusal or warning should be checked before the other calls are used.
 */
#include "web/core/WebRecording.h"

#include "analysis/SessionAnalysis.h"
#include "analysis/StatisticsTexts.h"
#include "cli/AnalysisTables.h"
#include "cli/CliOutput.h"
#include "recording/Messages.h"
#include "recording/SampleText.h"
#include "recording/Segmentation.h"
#include "web/core/JsValues.h"
#include "web/core/PaneTexts.h"
#include "web/core/RangeSource.h"
#include "web/core/SessionView.h"

WebRecording::WebRecording(std::string name, double size, emscripten::val read, emscripten::val progress)
{
    // The page's read function is wrapped so the recording is read in blocks of BufferSize.
    auto source = std::make_unique<RangeSource>(std::move(read), size, OpenedRecording::BufferSize);
    // On failure OpenRecordingSource fills in m_refusal, and the recording has no sessions.
    if (!OpenRecordingSource(std::move(source), name, m_opened, m_refusal))
        return;
    const SegmentationEnd end = SegmentSessions(
        m_opened.file, [this](const SessionPtr& session) { m_sessions.push_back(session); },
        [&progress](std::int64_t done, std::int64_t total) {
            // An undefined progress never cancels; otherwise its result, converted to bool,
            // decides whether to go on.
            return progress.isUndefined()
                || progress(static_cast<double>(done), static_cast<double>(total)).as<bool>();
        });
    switch (end) {
    case SegmentationEnd::Complete: break;
    // A lone final sample only warns. After a read error or a cancel, the sessions found so far
    // stay in m_sessions alongside the refusal.
    case SegmentationEnd::LoneFinalSample: m_warning = Messages::LastSessionOneSample; break;
    case SegmentationEnd::ReadError: m_refusal = Messages::WithPath(Messages::ErrorReading, name); break;
    case SegmentationEnd::Cancelled: m_refusal = "Cancelled"; break;
    }
}

const CSession* WebRecording::SessionOf(int number) const
{
    // Session numbers start at 1; 0, negatives and numbers past the count give null.
    if (number < 1 || number > SessionCount())
        return nullptr;
    return m_sessions[static_cast<std::size_t>(number - 1)].get();
}

emscripten::val WebRecording::Sessions() const
{
    std::vector<double> start;
    std::vector<double> end;
    std::vector<std::int32_t> samples;
    std::vector<std::int32_t> startIndex;
    std::vector<std::int32_t> endIndex;
    for (const SessionPtr& session : m_sessions) {
        // Start and end times become seconds since 1970.
        start.push_back(JsValues::EpochSeconds(session->StartTime));
        end.push_back(JsValues::EpochSeconds(session->EndTime));
        samples.push_back(session->SampleCount);
        startIndex.push_back(session->StartIndex);
        endIndex.push_back(session->EndIndex);
    }
    emscripten::val sessions = emscripten::val::object();
    sessions.set("start", JsValues::TypedArray("Float64Array", start));
    sessions.set("end", JsValues::TypedArray("Float64Array", end));
    sessions.set("samples", JsValues::TypedArray("Int32Array", samples));
    sessions.set("startIndex", JsValues::TypedArray("Int32Array", startIndex));
    sessions.set("endIndex", JsValues::TypedArray("Int32Array", endIndex));
    return sessions;
}

emscripten::val WebRecording::SessionTexts(int from, int to) const
{
    emscripten::val rows = emscripten::val::array();
    // Unlike SessionOf, from and to are 0-based positions and to is excluded: from 0 to 2 gives
    // the texts of sessions 1 and 2.
    for (int number = std::max(from, 0); number < std::min(to, SessionCount()); ++number) {
        const CSession& session = *m_sessions[static_cast<std::size_t>(number)];
        rows.call<void>("push", JsValues::Texts({TimeText(session.StartTime), TimeText(session.EndTime)}));
    }
    return rows;
}

emscripten::val WebRecording::StatisticsJson(int number)
{
    // Number 0 asks for every session, so only other numbers are checked.
    if (number != 0 && !SessionOf(number))
        return JsValues::Error("No session " + std::to_string(number));
    std::string text;
    CliOutput out([&text](std::string_view part) {
        text.append(part);
        return true;
    });
    TableWriter table(out, TableFormat::Json);
    BeginStatistics(table, Name());
    bool read = true;
    if (number == 0) {
        std::int64_t written = 0;
        const SegmentationEnd end =
            AnalyzeEverySession(m_opened.file, [&](const SessionPtr& session, const SessionStatistics& statistics) {
                // ++written numbers the sessions from 1 in the order they are analysed.
                WriteStatistics(table, ++written, *session, statistics);
            });
        // A lone final sample still counts as a complete read.
        read = end == SegmentationEnd::Complete || end == SegmentationEnd::LoneFinalSample;
    } else {
        const std::optional<SessionAnalysis> analysis = AnalyzeSession(m_opened.file, *SessionOf(number), false);
        read = analysis.has_value();
        if (read)
            WriteStatistics(table, number, *SessionOf(number), analysis->statistics);
    }
    // The table is closed and flushed even after a failed read, but then the error is returned
    // instead of the JSON.
    table.End();
    out.Flush();
    if (!read)
        return JsValues::Error(Messages::WithPath(Messages::ErrorReading, Name()));
    emscripten::val json = emscripten::val::object();
    json.set("json", text);
    return json;
}

emscripten::val WebRecording::StatisticsTexts(int number)
{
    const CSession* session = SessionOf(number);
    if (!session)
        return JsValues::Error("No session " + std::to_string(number));
    // The session is read and analysed again from the file, without events.
    const std::optional<SessionAnalysis> analysis = AnalyzeSession(m_opened.file, *session, false);
    if (!analysis)
        return JsValues::Error(Messages::WithPath(Messages::ErrorReading, Name()));
    return PaneTexts(TextsOfStatistics(analysis->statistics));
}

std::unique_ptr<SessionView> WebRecording::OpenSession(int number)
{
    return std::make_unique<SessionView>(*this, number);
}
