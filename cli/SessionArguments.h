#pragma once

#include "cli/CliSession.h"
#include "cli/Command.h"
#include "cli/TableWriter.h"

#include <boost/date_time/posix_time/ptime.hpp>

#include <optional>
#include <string>
#include <vector>

// The arguments FILE N [--filter] [-o OUT] [--format F] [--from TIME] [--to TIME] of the
// commands on one session.
struct SessionArguments
{
    std::string path;
    std::string session;
    bool everySession = false;   // N left out where the command allows it
    bool filter = false;
    std::string output;   // empty when -o is not given; "-" is standard output
    TableFormat format = TableFormat::Tsv;
    // The range of times to keep; an end left out is the session's start or end.
    std::optional<boost::posix_time::ptime> from;
    std::optional<boost::posix_time::ptime> to;

    bool Ranged() const { return from || to; }
};

// Which options a command takes, and whether N may be left out.
struct SessionOptions
{
    bool filter = false;
    bool output = false;
    bool format = false;
    bool sessionOptional = false;
    bool range = false;   // --from and --to, only together with N
};

// False with the problem when the arguments do not fit the command.
bool ParseSessionArguments(const Arguments& arguments, const SessionOptions& options, SessionArguments& parsed,
                           std::string& problem);

// Reads the session of the loaded recording: its raw samples, those of them in the range of
// --from and --to, then with --filter the summaries of these. False after writing to standard
// error why not, also when the range keeps no sample.
bool ReadPickedSession(CliRecording& recording, const CSession& session, const SessionArguments& arguments,
                       std::vector<SamplePtr>& samples);

// Opens the file and reads session N as ReadPickedSession does. False after a message.
bool ReadSessionOfArguments(const SessionArguments& arguments, std::vector<SamplePtr>& samples);
