#pragma once

#include "recording/RecordingFile.h"
#include "recording/Segmentation.h"

#include <string>
#include <vector>

// A recording named on the command line, opened and cut into sessions.
struct CliRecording
{
    OpenedRecording opened;
    std::vector<SessionPtr> sessions;
};

// Opens the file, or reads the recording from standard input when path is "-", writing the
// user's message to standard error when it cannot be used; with nameFile the message names
// the recording.
bool OpenCliRecording(const std::string& path, OpenedRecording& opened, bool nameFile = false);

// Cuts the opened recording into sessions for the sink, writing the user's messages to
// standard error (a lone final sample is only a warning). False when it cannot be read.
bool SegmentCliRecording(OpenedRecording& opened, const SessionSink& sink, const SegmentationProgress& progress = {},
                         bool nameFile = false);

// Writes the user's message of how the segmentation of the opened recording ended, as
// SegmentCliRecording does; false when it could not be read.
bool ReportSegmentationEnd(SegmentationEnd end, const OpenedRecording& opened, bool nameFile);

// Opens and segments the file, keeping its sessions. False after a message, as above.
bool LoadRecording(const std::string& path, CliRecording& recording);

// "No session N: the file holds COUNT sessions", N as given.
std::string NoSessionText(const std::string& number, std::size_t count);

// The session with the given 1-based number, or null after writing to standard error why
// there is none.
SessionPtr PickSession(const CliRecording& recording, const std::string& number);
