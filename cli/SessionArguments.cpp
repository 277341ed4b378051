/*
 * Turns checked arguments into one session's samples. LoadSessionOfArguments opens the recording
 * and picks session N. ReadPickedSession reads its samples, cuts them to the time range and, with
 * --filter, summarises them. ReadSessionOfArguments chains the two over a recording that lives
 * only for the call.
 */
#include "cli/SessionArguments.h"

#include "analysis/SampleRange.h"
#include "cli/Command.h"
#include "recording/Messages.h"
#include "recording/SampleText.h"
#include "recording/SessionSamples.h"
#include "recording/SummaryBuilder.h"

#include <charconv>

std::int64_t SessionNumber(const SessionArguments& arguments)
{
    std::int64_t number = 0;
    // from_chars leaves number untouched when the text does not parse, so a failure gives 0.
    std::from_chars(arguments.session.data(), arguments.session.data() + arguments.session.size(), number);
    return number;
}

bool ReadPickedSession(CliRecording& recording, const CSession& session, const SessionArguments& arguments,
                       std::vector<SamplePtr>& samples)
{
    if (!ReadSessionSamples(recording.opened.file, session, samples)) {
        ReportFailure(Messages::WithPath(Messages::ErrorReading, arguments.path));
        return false;
    }
    // An unlimited range keeps every sample and skips both the erase and the empty check.
    if (const TimeBounds range{arguments.from, arguments.to}; range.Limited()) {
        std::erase_if(samples, [&range](const SamplePtr& sample) { return !range.Holds(sample->GetTime()); });
        if (samples.empty()) {
            ReportFailure(NoSamplesText(range, session));
            return false;
        }
    }
    // The summaries are built only from the samples left in the range.
    if (arguments.filter)
        samples = BuildSummaries(samples);
    return true;
}

SessionPtr LoadSessionOfArguments(const SessionArguments& arguments, CliRecording& recording)
{
    return LoadRecording(arguments.path, recording) ? PickSession(recording, arguments.session) : SessionPtr();
}

bool ReadSessionOfArguments(const SessionArguments& arguments, std::vector<SamplePtr>& samples)
{
    CliRecording recording;
    const SessionPtr session = LoadSessionOfArguments(arguments, recording);
    // Short-circuits: nothing is read when loading or picking failed, since that step has already
    // reported why.
    return session && ReadPickedSession(recording, *session, arguments, samples);
}
