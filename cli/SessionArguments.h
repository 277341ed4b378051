#pragma once

#include "cli/CliSession.h"
#include "cli/TableWriter.h"

#include <boost/date_time/posix_time/ptime.hpp>

#include <optional>
#include <string>
#include <vector>

// The checked arguments of a command: FILE... or FILE N, and its options.
struct SessionArguments
{
    std::vector<std::string> files;   // recordings and folders as given
    std::string path;                 // the first of them: the recording of a command on one
    std::string session;
    bool everySession = false;   // N left out where the command allows it
    bool filter = false;
    std::string output;   // -o as given, "-" (standard output) when it may be left out and is
    TableFormat format = TableFormat::Tsv;
    // The range of times to keep; an end left out is the session's start or end.
    std::optional<boost::posix_time::ptime> from;
    std::optional<boost::posix_time::ptime> to;
    std::string size;   // plot's WIDTHxHEIGHT as given; empty for the default
    bool quiet = false;

    bool Ranged() const { return from || to; }
};

// N of the arguments, once a session was picked with it.
std::int64_t SessionNumber(const SessionArguments& arguments);

// Reads the session of the loaded recording: its raw samples, those of them in the range of
// --from and --to, then with --filter the summaries of these. False after writing to standard
// error why not, also when the range keeps no sample.
bool ReadPickedSession(CliRecording& recording, const CSession& session, const SessionArguments& arguments,
                       std::vector<SamplePtr>& samples);

// Opens and segments the file of the arguments and picks their session N; null after a message.
SessionPtr LoadSessionOfArguments(const SessionArguments& arguments, CliRecording& recording);

// Opens the file and reads session N as ReadPickedSession does. False after a message.
bool ReadSessionOfArguments(const SessionArguments& arguments, std::vector<SamplePtr>& samples);
