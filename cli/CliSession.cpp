/*
 * Opens the recordings named on the command line, from a file or from standard input, cuts them
 * into sessions and picks one by number, writing every problem as a message through ReportFailure
 * or ReportWarning. LoadRecording combines opening and segmentation and keeps the sessions in the
 * order found, so PickSession can index them by number.
 */
#include "cli/CliSession.h"

#include "cli/Command.h"
#include "cli/Console.h"
#include "recording/Messages.h"

#include <charconv>

namespace {

constexpr const char* StandardInputName = "standard input";

// The message about the recording, naming it when asked to and it does not already.
std::string AboutRecording(const std::string& message, const std::string& path, bool nameFile)
{
    // The path is put in front only when asked to and the message does not already hold it, so it
    // is never named twice.
    if (!nameFile || message.find(path) != std::string::npos)
        return message;
    return path + ": " + message;
}

} // namespace

bool OpenCliRecording(const std::string& path, OpenedRecording& opened, bool nameFile)
{
    std::string error;
    if (path != "-") {
        if (!OpenRecording(path, opened, error))
            ReportFailure(AboutRecording(error, path, nameFile));
        // Success is judged by error staying empty, not by the call's return value.
        return error.empty();
    }
    std::string bytes;
    // Standard input is read whole into memory before it is opened as a recording.
    if (!ReadStandardInput(bytes)) {
        ReportFailure(Messages::WithPath(Messages::ErrorReading, StandardInputName));
        return false;
    }
    if (!OpenRecordingBytes(std::move(bytes), StandardInputName, opened, error))
        ReportFailure(AboutRecording(error, StandardInputName, nameFile));
    return error.empty();
}

bool SegmentCliRecording(OpenedRecording& opened, const SessionSink& sink, const SegmentationProgress& progress,
                         bool nameFile)
{
    return ReportSegmentationEnd(SegmentSessions(opened.file, sink, progress), opened, nameFile);
}

bool ReportSegmentationEnd(SegmentationEnd end, const OpenedRecording& opened, bool nameFile)
{
    switch (end) {
    case SegmentationEnd::Complete:
        return true;
    // A final session of a single sample only warns: the segmentation still finished.
    case SegmentationEnd::LoneFinalSample:
        ReportWarning(AboutRecording(Messages::LastSessionOneSample, opened.file.Path, nameFile));
        return true;
    case SegmentationEnd::ReadError:
    case SegmentationEnd::Cancelled:
        break;
    }
    // Read errors and cancellation share one message naming the file.
    ReportFailure(Messages::WithPath(Messages::ErrorReading, opened.file.Path));
    return false;
}

bool LoadRecording(const std::string& path, CliRecording& recording)
{
    return OpenCliRecording(path, recording.opened)
        && SegmentCliRecording(recording.opened,
                               [&](const SessionPtr& session) { recording.sessions.push_back(session); });
}

std::string NoSessionText(const std::string& number, std::size_t count)
{
    return "No session " + number + ": the file holds " + std::to_string(count)
         + (count == 1 ? " session" : " sessions");
}

SessionPtr PickSession(const CliRecording& recording, const std::string& number)
{
    const char* const end = number.data() + number.size();
    unsigned long long value = 0;
    const std::from_chars_result parsed = std::from_chars(number.data(), end, value);
    // from_chars takes digits only: a sign, a space, trailing characters or no digits at all, as
    // in "3a" or "-1", make N not a number. A value too large for unsigned long long still counts
    // as a number and gets the no-session message.
    if (parsed.ptr != end || parsed.ec == std::errc::invalid_argument) {
        ReportFailure("Not a session number: " + number);
        return {};
    }
    const std::size_t count = recording.sessions.size();
    // 0 and numbers past the count share the no-session message: N 4 of three sessions gives "No
    // session 4: the file holds 3 sessions".
    if (parsed.ec == std::errc::result_out_of_range || value < 1 || value > count) {
        ReportFailure(NoSessionText(number, count));
        return {};
    }
    // Numbers start from 1, so session 1 is element 0.
    return recording.sessions[value - 1];
}
