/*
 * Holds one session's samples, read through the recording file, and, while Filter is on, the
 * summaries built from them. SamplesBegin and SamplesEnd return whichever list is current, so
 * views show samples or summaries without knowing which. SetSession must run before any view reads
 * the document. OnFilter flips the flag, rebuilds or drops the summaries, and updates every view.
 */
#include "windows/SessionDoc.h"

#include "app/Resource.h"
#include "framework/UserInteraction.h"
#include "framework/WaitCursor.h"
#include "recording/Messages.h"
#include "recording/SessionSamples.h"
#include "recording/SummaryBuilder.h"

#include <QFileInfo>

CSessionDoc::CSessionDoc()
{
    OnCommand(ID_SESSION_FILTER, [this] { OnFilter(); });
    OnUpdateCommand(ID_SESSION_FILTER, [this](CCmdUI& ui) { OnUpdateFilter(ui); });
}

bool CSessionDoc::SetSession(CFileMgr* fileMgr, const SessionPtr& session)
{
    m_pFileMgr = fileMgr;
    // The recording's folder is kept so that later save dialogs can start there.
    m_recordingFolder = QFileInfo(QString::fromStdString(fileMgr->Path)).absolutePath();
    m_session = session;
    bool complete = false;
    {
        CWaitCursor wait;
        // Views are updated only after a complete read. On failure the samples are cleared and the
        // message appears only after the block has ended the wait cursor.
        complete = ReadSessionSamples(*m_pFileMgr, *m_session, m_samples);
        if (complete)
            UpdateAllViews(nullptr);
    }
    if (!complete) {
        m_samples.clear();
        AfxMessageBox(QString::fromStdString(Messages::WithPath(Messages::ErrorReading, m_pFileMgr->Path)),
                      MessageIcon::Exclamation);
    }
    return complete;
}

CSessionDoc::SampleIterator CSessionDoc::SamplesBegin() const
{
    return CurrentList().begin();
}

CSessionDoc::SampleIterator CSessionDoc::SamplesEnd() const
{
    return CurrentList().end();
}

void CSessionDoc::OnFilter()
{
    // Summaries are built anew each time Filter turns on and dropped when it turns off, so they
    // always match m_samples.
    m_filtered = !m_filtered;
    m_summaries.clear();
    if (m_filtered) {
        CWaitCursor wait;
        m_summaries = BuildSummaries(m_samples);
    }
    UpdateAllViews(nullptr);
}

void CSessionDoc::OnUpdateFilter(CCmdUI& ui) const
{
    // The command is always enabled; its check mark shows whether summaries are listed.
    ui.Enable(true);
    ui.SetCheck(m_filtered);
}
