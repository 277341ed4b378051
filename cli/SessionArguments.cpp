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
    if (arguments.Ranged()) {
        // An end left out takes in every sample on its side.
        const boost::posix_time::ptime from = arguments.from.value_or(boost::posix_time::ptime(boost::date_time::min_date_time));
        const boost::posix_time::ptime to = arguments.to.value_or(boost::posix_time::ptime(boost::date_time::max_date_time));
        samples = SamplesInRange(samples.begin(), samples.end(), from, to);
        if (samples.empty()) {
            ReportFailure("No samples between " + TimeText(arguments.from.value_or(session.StartTime)) + " and "
                          + TimeText(arguments.to.value_or(session.EndTime)));
            return false;
        }
    }
    if (arguments.filter)
        samples = BuildSummaries(samples);
    return true;
}

bool ReadSessionOfArguments(const SessionArguments& arguments, std::vector<SamplePtr>& samples)
{
    CliRecording recording;
    if (!LoadRecording(arguments.path, recording))
        return false;
    const SessionPtr session = PickSession(recording, arguments.session);
    return session && ReadPickedSession(recording, *session, arguments, samples);
}
