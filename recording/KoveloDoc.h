#pragma once

#include "framework/Document.h"
#include "recording/RecordingFile.h"
#include "recording/Segmentation.h"

#include <vector>

// The main document: the one recording file that the main window shows, cut into sessions.
class CKoveloDoc : public CDocument
{
public:
    CKoveloDoc();

    // Opens, measures and segments the file, with progress the user may cancel. A refused,
    // failed or cancelled open keeps the previous file and its sessions.
    bool OnOpenDocument(const QString& path) override;

    CFileMgr& FileMgr() { return m_recording.file; }
    const std::vector<SessionPtr>& Sessions() const { return m_sessions; }
    // How the segmentation of the open file ended.
    SegmentationEnd SegmentationOutcome() const { return m_segmentationEnd; }

private:
    OpenedRecording m_recording;
    std::vector<SessionPtr> m_sessions;
    SegmentationEnd m_segmentationEnd = SegmentationEnd::Complete;
};
