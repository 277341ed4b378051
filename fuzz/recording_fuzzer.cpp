// A recording's bytes through open, segmentation, every session's samples, Filter, every
// text and CSV line, and extraction.

#include "export/SessionFiles.h"
#include "fuzz/FuzzCheck.h"
#include "recording/RecordingFile.h"
#include "recording/SampleIo.h"
#include "recording/SampleText.h"
#include "recording/Segmentation.h"
#include "recording/SessionSamples.h"
#include "recording/SummaryBuilder.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::size_t RecordSize = SampleRecord::Size;

std::size_t Lines(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Every text a list or the command line shows of the sample.
void FormatEveryText(const CSample& sample)
{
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
    FUZZ_CHECK(StreamCsv(samples.begin(), samples.end(), [&csv](std::string_view bytes) {
        csv.append(bytes);
        return true;
    }));
    return csv;
}

// The session's samples, its summaries and its extraction, each checked against the file.
void CheckSession(OpenedRecording& opened, const CSession& session, const std::string& bytes)
{
    std::vector<SamplePtr> samples;
    FUZZ_CHECK(ReadSessionSamples(opened.file, session, samples));
    FUZZ_CHECK(samples.size() == static_cast<std::size_t>(session.SampleCount));
    for (const SamplePtr& sample : samples)
        FormatEveryText(*sample);
    FUZZ_CHECK(Lines(Csv(samples)) == samples.size() + 1);

    const std::vector<SamplePtr> summaries = BuildSummaries(samples);
    std::int64_t covered = 0;
    for (const SamplePtr& summary : summaries) {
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
    FUZZ_CHECK(extracted == bytes.substr(session.StartIndex * RecordSize, samples.size() * RecordSize));
    OpenedRecording reopened;
    std::string error;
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
    if (!OpenRecordingBytes(bytes, "fuzz", opened, error)) {
        FUZZ_CHECK(size % RecordSize != 0);
        return 0;
    }
    std::vector<SessionPtr> sessions;
    const SegmentationEnd end =
        SegmentSessions(opened.file, [&sessions](const SessionPtr& session) { sessions.push_back(session); });
    FUZZ_CHECK(end == SegmentationEnd::Complete || end == SegmentationEnd::LoneFinalSample);

    // Sessions are contiguous, at least two samples long, and cover every record but a lone last one.
    const std::int64_t count = static_cast<std::int64_t>(size / RecordSize);
    std::int64_t next = 0;
    for (const SessionPtr& session : sessions) {
        FUZZ_CHECK(session->StartIndex == next);
        FUZZ_CHECK(session->EndIndex - session->StartIndex + 1 == session->SampleCount);
        FUZZ_CHECK(session->SampleCount >= 2);
        const unsigned char* record = reinterpret_cast<const unsigned char*>(bytes.data());
        FUZZ_CHECK(session->StartTime == CSample(0, RecordFromBytes(record + session->StartIndex * RecordSize)).GetTime());
        FUZZ_CHECK(session->EndTime == CSample(0, RecordFromBytes(record + session->EndIndex * RecordSize)).GetTime());
        next = session->EndIndex + 1;
    }
    FUZZ_CHECK(next == (end == SegmentationEnd::LoneFinalSample ? count - 1 : count));

    for (const SessionPtr& session : sessions)
        CheckSession(opened, *session, bytes);
    return 0;
}
