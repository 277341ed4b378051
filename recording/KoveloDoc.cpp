/*
 * The main document, which replaces its recording and sessions only when a new file opens and
 * segments without being cancelled.
 */
#include "recording/KoveloDoc.h"

#include "framework/Progress.h"
#include "framework/UserInteraction.h"
#include "framework/WaitCursor.h"
#include "framework/WinApp.h"

#include <QFileInfo>

CKoveloDoc::CKoveloDoc()
{
    // Save has nothing to write and never touches a recording.
    OnCommand(ID_FILE_SAVE, [] {});
}

bool CKoveloDoc::OnOpenDocument(const QString& path)
{
    // Opened into a local so that a failure leaves the current recording untouched.
    OpenedRecording next;
    std::string error;
    if (!OpenRecording(path.toStdString(), next, error)) {
        AfxMessageBox(QString::fromStdString(error), MessageIcon::Exclamation);
        return false;
    }
    std::vector<SessionPtr> sessions;
    SegmentationEnd end = SegmentationEnd::Complete;
    {
        // The wait cursor and the progress end with this scope, before the outcome is judged.
        CWaitCursor wait;
        const auto progress = UserInteraction().BeginProgress(
            QStringLiteral("Reading %1...").arg(QFileInfo(path).fileName()));
        end = SegmentSessions(
            next.file, [&sessions](const SessionPtr& session) { sessions.push_back(session); },
            [&progress](std::int64_t done, std::int64_t total) { return progress->Step(done, total); });
    }
    // Only cancelling refuses the file; any other end of segmentation is kept and reported by
    // SegmentationOutcome.
    if (end == SegmentationEnd::Cancelled)
        return false;
    m_recording = std::move(next);
    m_sessions = std::move(sessions);
    m_segmentationEnd = end;
    return true;
}
