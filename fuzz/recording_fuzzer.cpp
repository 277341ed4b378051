// A recording's bytes through open, segmentation, every session's samples, Filter, every
// text and CSV line, extraction, and the analysis held to its definitions.

#include "analysis/SessionAnalysis.h"
#include "export/SessionFiles.h"
#include "fuzz/FuzzCheck.h"
#include "recording/RecordingFile.h"
#include "recording/SampleIo.h"
#include "recording/SampleText.h"
#include "recording/Segmentation.h"
#include "recording/SessionSamples.h"
#include "recording/SummaryBuilder.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Record i of the input occupies bytes i * RecordSize up to (i + 1) * RecordSize.
constexpr std::size_t RecordSize = SampleRecord::Size;

std::size_t Lines(const std::string& text)
{
    // Counts newline characters, so a text whose every line ends in a newline has exactly this
    // many lines.
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Every text a list or the command line shows of the sample.
void FormatEveryText(const CSample& sample)
{
    // All appenders write into one string. Because the time is appended first, its text must be
    // the string's prefix, which the final check compares.
    std::string text;
    AppendTimeText(text, sample.GetTime());
    AppendFlagsText(text, sample);
    AppendCellLettersText(text, sample.GetOCMask());
    AppendCellFlagsCsvText(text, sample.GetODCMask());
    AppendTemperatureText(text, sample.GetTemperature());
    AppendStackText(text, sample.GetStack());
    AppendChargeRateText(text, sample.GetChargeRate());
    FUZZ_CHECK(TimeText(sample.GetTime()) == text.substr(0, TimeText(sample.GetTime()).size()));
}

std::string Csv(const std::vector<SamplePtr>& samples)
{
    std::string csv;
    // The sink always returns true to keep streaming, so a false result from StreamCsv can only
    // come from StreamCsv itself and fails the check.
    FUZZ_CHECK(StreamCsv(samples.begin(), samples.end(), [&csv](std::string_view bytes) {
        csv.append(bytes);
        return true;
    }));
    return csv;
}

bool SameFigures(const SessionStatistics& a, const SessionStatistics& b, bool counts = true)
{
    const auto same = [](const ValueRange& x, const ValueRange& y) {
        return x.min == y.min && x.mean == y.mean && x.max == y.max;
    };
    // With counts false, samples and undatedSamples are skipped. This lets an analysis of the
    // dated samples alone be compared, where those two counts must differ.
    return (!counts || (a.samples == b.samples && a.undatedSamples == b.undatedSamples))
        && a.durationSeconds == b.durationSeconds && a.chargingSeconds == b.chargingSeconds
        && a.dischargingSeconds == b.dischargingSeconds && a.idleSeconds == b.idleSeconds
        && a.gapSeconds == b.gapSeconds && a.flagISamples == b.flagISamples && a.flagBSamples == b.flagBSamples
        && same(a.temperature, b.temperature) && same(a.stack, b.stack) && same(a.chargeRate, b.chargeRate)
        && a.cells == b.cells;
}

bool SameEvents(const std::vector<CellEvent>& a, const std::vector<CellEvent>& b)
{
    // std::equal over both full ranges is false when the lengths differ, so a missing or extra
    // event counts as a mismatch.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const CellEvent& x, const CellEvent& y) {
        return x.mask == y.mask && x.cell == y.cell && x.setIndex == y.setIndex && x.clearIndex == y.clearIndex
            && x.durationSeconds == y.durationSeconds && x.setTime == y.setTime && x.clearTime == y.clearTime;
    });
}

// What holds of every analysis: the durations add up, each mean lies within its range, and
// the cells' figures are those of their events.
void CheckDefinitions(const SessionAnalysis& analysis)
{
    const SessionStatistics& s = analysis.statistics;
    // Each second of the duration must fall into exactly one of charging, discharging or idle.
    FUZZ_CHECK(s.chargingSeconds + s.dischargingSeconds + s.idleSeconds == s.durationSeconds);
    FUZZ_CHECK(s.durationSeconds >= 0 && s.gapSeconds >= 0);
    FUZZ_CHECK(s.undatedSamples >= 0 && s.undatedSamples <= s.samples);
    for (const ValueRange& range : {s.temperature, s.stack, s.chargeRate})
        FUZZ_CHECK(range.min <= range.mean && range.mean <= range.max);
    // The per-cell figures are rebuilt from zero, indexed by mask kind and cell number. The
    // comparison at the end therefore requires s.cells to hold exactly the event counts and summed
    // on-seconds of the events.
    std::array<std::array<CellActivity, AnalysisCellCount>, MaskKindCount> cells{};
    for (const CellEvent& event : analysis.events) {
        CellActivity& cell = cells[static_cast<int>(event.mask)][event.cell];
        ++cell.events;
        cell.onSeconds += event.durationSeconds;
        // No single event may be negative or last longer than the whole session.
        FUZZ_CHECK(event.durationSeconds >= 0 && event.durationSeconds <= s.durationSeconds);
    }
    FUZZ_CHECK(cells == s.cells);
}

// The session's analysis streamed from the file, from its samples and as the segmentation
// read it agree; its samples whose time decodes give the same figures alone.
void CheckAnalysis(OpenedRecording& opened, const CSession& session, const std::vector<SamplePtr>& samples,
                   const SessionStatistics& segmented)
{
    const SessionAnalysis fromSamples = AnalyzeSamples(samples.begin(), samples.end());
    CheckDefinitions(fromSamples);
    // Streaming the analysis from the file must succeed for every session the segmentation
    // reported.
    const std::optional<SessionAnalysis> streamed = AnalyzeSession(opened.file, session);
    FUZZ_CHECK(streamed);
    FUZZ_CHECK(SameFigures(streamed->statistics, fromSamples.statistics));
    FUZZ_CHECK(SameEvents(streamed->events, fromSamples.events));
    // segmented holds the statistics AnalyzeEverySession produced while segmenting, and they must
    // match the sample-based figures, counts included.
    FUZZ_CHECK(SameFigures(segmented, fromSamples.statistics));
    std::vector<SamplePtr> dated;
    std::copy_if(samples.begin(), samples.end(), std::back_inserter(dated),
                 [](const SamplePtr& sample) { return !sample->GetTime().is_not_a_date_time(); });
    const SessionAnalysis datedAlone = AnalyzeSamples(dated.begin(), dated.end());
    // Undated samples must change no figure except the counts, and the events must be identical
    // without them.
    FUZZ_CHECK(SameFigures(datedAlone.statistics, fromSamples.statistics, false));
    FUZZ_CHECK(SameEvents(datedAlone.events, fromSamples.events));
    // For 10 samples of which 3 are undated, dated holds 7, so undatedSamples must be 3.
    FUZZ_CHECK(fromSamples.statistics.undatedSamples == static_cast<std::int64_t>(samples.size() - dated.size()));
}

// The session's samples, its summaries, its extraction and its analysis, each checked against
// the file.
void CheckSession(OpenedRecording& opened, const CSession& session, const SessionStatistics& segmented,
                  const std::string& bytes)
{
    std::vector<SamplePtr> samples;
    FUZZ_CHECK(ReadSessionSamples(opened.file, session, samples));
    CheckAnalysis(opened, session, samples, segmented);
    // The session's declared SampleCount must equal the number of samples actually read.
    FUZZ_CHECK(samples.size() == static_cast<std::size_t>(session.SampleCount));
    for (const SamplePtr& sample : samples)
        FormatEveryText(*sample);
    // The CSV must have one line per sample plus one more line.
    FUZZ_CHECK(Lines(Csv(samples)) == samples.size() + 1);

    const std::vector<SamplePtr> summaries = BuildSummaries(samples);
    std::int64_t covered = 0;
    for (const SamplePtr& summary : summaries) {
        // Summaries must all be non-empty, and together they must cover the session's samples
        // exactly once, with their counts summing to SampleCount.
        FUZZ_CHECK(summary->GetCount() > 0);
        covered += summary->GetCount();
        FormatEveryText(*summary);
    }
    FUZZ_CHECK(covered == session.SampleCount);
    FUZZ_CHECK(Lines(Csv(summaries)) == summaries.size() + 1);

    std::string extracted;
    FUZZ_CHECK(StreamRecords(samples.begin(), samples.end(), [&extracted](std::string_view part) {
        extracted.append(part);
        return true;
    }));
    // The re-encoded records must equal the session's slice of the input. For StartIndex 5 and 3
    // samples, that slice is bytes 5 * RecordSize up to 8 * RecordSize.
    FUZZ_CHECK(extracted == bytes.substr(session.StartIndex * RecordSize, samples.size() * RecordSize));
    OpenedRecording reopened;
    std::string error;
    // The extract, reopened and segmented on its own, must come back as one complete session of
    // the same length.
    FUZZ_CHECK(OpenRecordingBytes(extracted, "extracted", reopened, error));
    std::vector<SessionPtr> again;
    FUZZ_CHECK(SegmentSessions(reopened.file, [&again](const SessionPtr& s) { again.push_back(s); })
               == SegmentationEnd::Complete);
    FUZZ_CHECK(again.size() == 1 && again[0]->SampleCount == session.SampleCount);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    OpenedRecording opened;
    std::string error;
    // Opening may reject the input only when its length is not a whole number of records. A
    // whole-record input that fails to open fails the check.
    if (!OpenRecordingBytes(bytes, "fuzz", opened, error)) {
        FUZZ_CHECK(size % RecordSize != 0);
        return 0;
    }
    std::vector<SessionPtr> sessions;
    std::vector<SessionStatistics> segmented;
    const SegmentationEnd end =
        AnalyzeEverySession(opened.file, [&](const SessionPtr& session, const SessionStatistics& statistics) {
            sessions.push_back(session);
            segmented.push_back(statistics);
        });
    // Segmentation may only run to the end or stop at a lone final sample.
    FUZZ_CHECK(end == SegmentationEnd::Complete || end == SegmentationEnd::LoneFinalSample);

    // Sessions are contiguous, at least two samples long, and cover every record but a lone last one.
    const std::int64_t count = static_cast<std::int64_t>(size / RecordSize);
    // next is the index at which the following session must start.
    std::int64_t next = 0;
    for (const SessionPtr& session : sessions) {
        FUZZ_CHECK(session->StartIndex == next);
        FUZZ_CHECK(session->EndIndex - session->StartIndex + 1 == session->SampleCount);
        FUZZ_CHECK(session->SampleCount >= 2);
        const unsigned char* record = reinterpret_cast<const unsigned char*>(bytes.data());
        // Each session's start and end times must equal the times decoded from its first and last
        // records.
        FUZZ_CHECK(session->StartTime == CSample(0, RecordFromBytes(record + session->StartIndex * RecordSize)).GetTime());
        FUZZ_CHECK(session->EndTime == CSample(0, RecordFromBytes(record + session->EndIndex * RecordSize)).GetTime());
        next = session->EndIndex + 1;
    }
    // With 10 records and a lone final sample, the last session must end at index 8, leaving next
    // at 9.
    FUZZ_CHECK(next == (end == SegmentationEnd::LoneFinalSample ? count - 1 : count));

    // Each session is checked together with the statistics that segmentation produced for it,
    // matched by position.
    for (std::size_t i = 0; i < sessions.size(); ++i)
        CheckSession(opened, *sessions[i], segmented[i], bytes);
    return 0;
}
