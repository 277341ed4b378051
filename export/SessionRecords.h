#pragma once

#include "recording/RecordingFile.h"
#include "recording/SampleIo.h"
#include "recording/Session.h"

#include <string>

// The records of a session, for a writer that reads them while it writes target: from the
// recording a block at a time, or from a copy made first when target is the recording's own
// file, which the writer may rewrite in place while it is read.
class SessionRecords
{
public:
    SessionRecords(OpenedRecording& recording, const CSession& session);

    // Makes the copy when target is the recording's file; false when it cannot be read.
    bool PrepareFor(const std::string& target);
    // Tells the observer every record of the session, in order; false when a record cannot be
    // read whole.
    bool Read(const RecordObserver& observer);

private:
    OpenedRecording& m_recording;
    const CSession& m_session;
    std::string m_copy;
    bool m_copied = false;
};
