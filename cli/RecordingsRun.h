#pragma once

#include "cli/TableWriter.h"
#include "recording/Segmentation.h"

#include <span>
#include <string>
#include <string_view>

class CliOutput;
struct SessionArguments;

// One recording's part of a table over many recordings.
struct RecordingJob
{
    const std::string& path;
    TableWriter& table;
    bool nameFile;   // one of many: messages about it name it
    SegmentationProgress progress;
};

// Writes the recording's table through the job's writer; false after a message when the
// recording cannot be used or read whole.
using RecordingTable = bool (*)(const RecordingJob& job);

// Writes the table of every recording the arguments' files stand for, made on every core
// and written in their order: the tables of many recordings under one header. Shows the
// progress on a terminal unless --quiet. The exit status: a failure when any recording
// could not be used.
int RunOverRecordings(const SessionArguments& arguments, std::span<const std::string_view> columns,
                      RecordingTable table, CliOutput& out);
