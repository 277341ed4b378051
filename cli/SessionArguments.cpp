#include "cli/SessionArguments.h"

#include "analysis/SampleRange.h"
#include "recording/Messages.h"
#include "recording/SampleText.h"
#include "recording/SessionSamples.h"
#include "recording/SummaryBuilder.h"

#include <cctype>

namespace {

// "-1" is a (wrong) session number, not an option.
bool IsOption(const std::string& argument)
{
    return argument.size() > 1 && argument[0] == '-' && !std::isdigit(static_cast<unsigned char>(argument[1]));
}

// The time after --from or --to; false with the problem when it is missing or no time.
bool TakeTime(const Arguments& arguments, std::size_t& i, std::optional<boost::posix_time::ptime>& time,
              std::string& problem)
{
    const std::string& option = arguments[i];
    if (++i == arguments.size()) {
        problem = option + " needs a time";
        return false;
    }
    time = ParseRangeTime(arguments[i]);
    if (!time)
        problem = "Not a time: " + arguments[i] + " (write 2015-Feb-09 20:49:25 or 2015-02-09T20:49:25)";
    return time.has_value();
}

} // namespace

bool ParseSessionArguments(const Arguments& arguments, const SessionOptions& options, SessionArguments& parsed,
                           std::string& problem)
{
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (options.filter && argument == "--filter") {
            parsed.filter = true;
        } else if (options.output && argument == "-o") {
            if (++i == arguments.size()) {
                problem = "-o needs a file name";
                return false;
            }
            parsed.output = arguments[i];
        } else if (options.format && argument == "--format") {
            if (++i == arguments.size()) {
                problem = "--format needs tsv, csv or json";
                return false;
            }
            if (!ParseTableFormat(arguments[i], parsed.format)) {
                problem = "unknown format " + arguments[i] + ": use tsv, csv or json";
                return false;
            }
        } else if (options.range && (argument == "--from" || argument == "--to")) {
            if (!TakeTime(arguments, i, argument == "--from" ? parsed.from : parsed.to, problem))
                return false;
        } else if (IsOption(argument)) {
            problem = "unknown option " + argument;
            return false;
        } else {
            positional.push_back(argument);
        }
    }
    if (positional.size() != 2 && !(options.sessionOptional && positional.size() == 1)) {
        problem = options.sessionOptional ? "the command takes a file and at most one session number"
                                          : "the command takes a file and a session number";
        return false;
    }
    parsed.path = positional[0];
    parsed.everySession = positional.size() == 1;
    if (!parsed.everySession)
        parsed.session = positional[1];
    if (parsed.everySession && parsed.Ranged()) {
        problem = "--from and --to need a session number";
        return false;
    }
    if (parsed.from && parsed.to && *parsed.from > *parsed.to) {
        problem = "--from " + TimeText(*parsed.from) + " is after --to " + TimeText(*parsed.to);
        return false;
    }
    return true;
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
