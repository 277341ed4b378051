/*
 * Shows the main window's session list and acts on the selected session. The constructor builds
 * the template that opens session windows from CSessionDoc, CSessionFrame and CSessionView, and
 * routes the Expand, Extract, Copy and Statistics commands. OnUpdate refills the list from the
 * document, then refreshes the status-bar count and the statistics, and reports how segmentation
 * ended. The statistics pane is created once in OnInitialUpdate; its visibility is kept under
 * StatisticsPaneKey, and its content is recomputed from the recording on selection changes, with
 * m_statisticsSession remembering which session it shows.
 */
#include "windows/KoveloView.h"

#include "analysis/SessionAnalysis.h"
#include "app/Resource.h"
#include "export/DefaultNames.h"
#include "export/SaveWithDialog.h"
#include "export/SessionFiles.h"
#include "framework/ContextMenu.h"
#include "framework/FrameWnd.h"
#include "framework/UserInteraction.h"
#include "framework/WaitCursor.h"
#include "framework/WinApp.h"
#include "recording/CountText.h"
#include "recording/KoveloDoc.h"
#include "recording/Messages.h"
#include "settings/ParameterStore.h"
#include "windows/SessionDoc.h"
#include "windows/SessionFrame.h"
#include "windows/SessionView.h"
#include "windows/StatisticsPane.h"

#include <QFileInfo>
#include <QItemSelectionModel>

namespace {

// Whether the statistics pane shows: 1 or 0.
constexpr const char* StatisticsPaneKey = "StatisticsPane";

// Only these two outcomes produce a message; every other outcome passes silently.
void ReportSegmentationEnd(SegmentationEnd end, const CFileMgr& file)
{
    if (end == SegmentationEnd::LoneFinalSample)
        AfxMessageBox(QString::fromLatin1(Messages::LastSessionOneSample), MessageIcon::Exclamation);
    else if (end == SegmentationEnd::ReadError)
        AfxMessageBox(QString::fromStdString(Messages::WithPath(Messages::ErrorReading, file.Path)),
                      MessageIcon::Exclamation);
}

} // namespace

CKoveloView::CKoveloView() : CFormView(IDD_KOVELO_FORM, QSize(214, 182))
{
    // This geometry is in dialog units and serves only until OnInitialUpdate and OnSize give the
    // list the whole client area.
    m_sessionList.setGeometry(DialogRect(0, 0, 207, 174));
    // A double click and Return both take the same path, which expands the selected session only
    // if a row is selected.
    m_sessionList.OnDblClk = [this] { OnDblClkSessionList(); };
    m_sessionList.OnReturn = [this] { OnDblClkSessionList(); };
    // The template is registered with the application; its three factories make the document,
    // frame and view of each session window.
    m_pSessionTemplate = new CMultiDocTemplate(
        IDR_SESSIONFRAME,
        [] { return new CSessionDoc; },
        [] { return new CSessionFrame; },
        [] { return new CSessionView; });
    AfxGetApp()->AddDocTemplate(m_pSessionTemplate);

    // Expand, Extract and Copy share one update handler, so all three are enabled only while a
    // session row is selected.
    const auto updateSessionCommand = [this](CCmdUI& ui) { OnUpdateSessionCommand(ui); };
    OnUpdateCommand(ID_SESSIONS_EXPAND, updateSessionCommand);
    OnUpdateCommand(ID_SESSIONS_EXTRACT, updateSessionCommand);
    OnCommand(ID_SESSIONS_EXPAND, [this] { OnExpandSession(); });
    OnCommand(ID_SESSIONS_EXTRACT, [this] { OnExtractSessionData(); });
    OnCommand(ID_VIEW_STATISTICS, [this] { OnViewStatistics(); });
    OnUpdateCommand(ID_VIEW_STATISTICS, [this](CCmdUI& ui) { OnUpdateViewStatistics(ui); });
    OnCommand(ID_EDIT_COPY, [this] { m_sessionList.CopySelection(); });
    OnUpdateCommand(ID_EDIT_COPY, updateSessionCommand);
}

CKoveloDoc* CKoveloView::GetDocument() const
{
    return static_cast<CKoveloDoc*>(CFormView::GetDocument());
}

void CKoveloView::DoDataExchange(CDataExchange* exchange)
{
    CFormView::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_SESSION_LIST, m_sessionList);
}

void CKoveloView::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    SetScrollSizes(QSize(0, 0));
    m_sessionList.setGeometry(GetClientRect());
    CFrameWndEx* frame = GetParentFrame();
    // The pane and its selection connection are made only once, so a repeated initial update adds
    // no second pane or handler. The pane shows by default when no setting is stored.
    if (!m_statisticsPane && frame) {
        m_statisticsPane = new CStatisticsPane(frame);
        m_statisticsPane->setVisible(ParameterStore::GetInt(StatisticsPaneKey, 1) != 0);
        connect(m_sessionList.selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this] { ShowSelectedStatistics(); });
    }
    ShowSelectedStatistics();
}

void CKoveloView::OnUpdate(CView*, long, void*)
{
    CKoveloDoc* document = GetDocument();
    m_sessionList.SetSessions(document->Sessions());
    ShowSessionCount();
    ShowSelectedStatistics();
    // The document's segmentation outcome decides whether a message appears after the list is
    // refilled.
    ReportSegmentationEnd(document->SegmentationOutcome(), document->FileMgr());
}

void CKoveloView::ShowSessionCount()
{
    CFrameWndEx* frame = GetParentFrame();
    if (!frame)
        return;
    // With no recording path, for example before any file is opened, the status text is cleared
    // instead of showing "0 sessions".
    if (GetDocument()->GetPathName().isEmpty()) {
        frame->SetInfoText(QString());
        return;
    }
    const std::size_t count = GetDocument()->Sessions().size();
    const QString number = QString::fromStdString(UserCountText(static_cast<std::int64_t>(count)));
    // Exactly one session reads "1 session"; any other count, 0 included, uses the plural with the
    // formatted number.
    frame->SetInfoText(count == 1 ? QStringLiteral("1 session") : QStringLiteral("%1 sessions").arg(number));
}

void CKoveloView::OnSize(int sizeType, int cx, int cy)
{
    CFormView::OnSize(sizeType, cx, cy);
    // Until DoDataExchange has attached the list, the resize is skipped.
    if (m_sessionList.IsAttached())
        m_sessionList.setGeometry(0, 0, cx, cy);
}

void CKoveloView::OnContextMenu(QWidget*, QPoint screenPoint)
{
    CContextMenuManager::ShowPopupMenu(IDR_POPUP_EDIT, screenPoint, this, this);
}

void CKoveloView::OnUpdateSessionCommand(CCmdUI& ui) const
{
    // GetNextItem from -1 with LVNI_SELECTED finds the first selected row and returns -1 when none
    // is selected.
    ui.Enable(m_sessionList.GetNextItem(-1, LVNI_SELECTED) != -1);
}

void CKoveloView::OnExpandSession()
{
    // The document is created before the session is checked. It is closed again on a missing
    // session, a failed read or a failed frame, so no session window without content is left.
    // SetSession has already told the user about a read failure.
    auto* document = static_cast<CSessionDoc*>(m_pSessionTemplate->CreateNewDocument());
    const SessionPtr session = m_sessionList.GetSelectedSession();
    if (!session || !document->SetSession(&GetDocument()->FileMgr(), session)) {
        document->OnCloseDocument();
        return;
    }
    CFrameWndEx* frame = m_pSessionTemplate->CreateNewFrame(document, nullptr);
    if (!frame) {
        document->OnCloseDocument();
        return;
    }
    m_pSessionTemplate->InitialUpdateFrame(frame, document, true);
}

void CKoveloView::OnDblClkSessionList()
{
    if (m_sessionList.GetNextItem(-1, LVNI_SELECTED) != -1)
        OnExpandSession();
}

void CKoveloView::OnViewStatistics()
{
    if (!m_statisticsPane)
        return;
    // This is a toggle: a hidden pane is shown, and a shown one is hidden. The state is stored as
    // 1 or 0, and a newly shown pane then catches up with a selection made while it was hidden.
    const bool show = m_statisticsPane->isHidden();
    m_statisticsPane->setVisible(show);
    ParameterStore::SetInt(StatisticsPaneKey, show ? 1 : 0);
    ShowSelectedStatistics();
}

void CKoveloView::OnUpdateViewStatistics(CCmdUI& ui) const
{
    ui.Enable(m_statisticsPane != nullptr);
    ui.SetCheck(m_statisticsPane && !m_statisticsPane->isHidden());
}

void CKoveloView::ShowSelectedStatistics()
{
    // While the pane is hidden nothing is read and m_statisticsSession is left as it was, so
    // showing the pane again recomputes only if the selection has changed.
    if (!m_statisticsPane || m_statisticsPane->isHidden())
        return;
    const SessionPtr session = m_sessionList.GetSelectedSession();
    // A selection grown from its first row leaves the statistics as they are.
    if (session && session == m_statisticsSession)
        return;
    m_statisticsSession = session;
    if (!session) {
        m_statisticsPane->ShowNone(QStringLiteral("No session selected"));
        return;
    }
    // AnalyzeSession reads the session's records through the recording file; without a result, the
    // pane shows the read-error message with the path.
    CWaitCursor wait;
    const std::optional<SessionAnalysis> analysis = AnalyzeSession(GetDocument()->FileMgr(), *session, false);
    if (analysis)
        m_statisticsPane->ShowStatistics(analysis->statistics);
    else
        m_statisticsPane->ShowNone(QString::fromStdString(Messages::WithPath(Messages::ErrorReading, GetDocument()->FileMgr().Path)));
}

CSessionDoc* CKoveloView::FindSessionDocument(const SessionPtr& session) const
{
    for (CDocument* document : m_pSessionTemplate->GetDocuments()) {
        auto* sessionDocument = dynamic_cast<CSessionDoc*>(document);
        // The match is by object identity, not by equal session contents.
        if (sessionDocument && sessionDocument->GetSession().get() == session.get())
            return sessionDocument;
    }
    return nullptr;
}

void CKoveloView::OnExtractSessionData()
{
    const SessionPtr session = m_sessionList.GetSelectedSession();
    if (!session)
        return;
    FileDialogRequest request;
    // The suggested name comes from the session's start time, and the dialog starts in the
    // recording's folder.
    request.defaultName = QString::fromStdString(DefaultExtractName(session->StartTime));
    request.defaultExtension = QStringLiteral("kvd");
    request.filters = {QStringLiteral("KVD (*.kvd)"), QStringLiteral("All (*.*)")};
    request.folder = QFileInfo(GetDocument()->GetPathName()).absolutePath();
    const std::optional<std::string> path = PromptSaveTarget(request);
    if (!path)
        return;

    // The records are gathered before the target is replaced, so the open recording may be the target.
    bool readFailed = false;
    WriteOutcome outcome = WriteOutcome::Written;
    {
        CWaitCursor wait;
        // The callback runs inside WriteFileThrough, and its return value decides whether the
        // write succeeds. An open session document that shows this session supplies its samples;
        // otherwise a new document reads them.
        outcome = WriteFileThrough(*path, [&](const ByteSink& sink) {
            CSessionDoc* document = FindSessionDocument(session);
            if (!document) {
                document = static_cast<CSessionDoc*>(m_pSessionTemplate->CreateNewDocument());
                if (!document->SetSession(&GetDocument()->FileMgr(), session)) {
                    // SetSession has already told the user about the read failure, so the write
                    // outcome is not reported a second time.
                    readFailed = true;
                    document->OnChangedViewList();
                    return false;
                }
            }
            // m_samples is written rather than the current list, so the file receives every record
            // even while Filter is on.
            const bool streamed = StreamRecords(document->m_samples.begin(), document->m_samples.end(), sink);
            // OnChangedViewList is called on whichever document supplied the records, on the
            // success path as well as the failure path.
            document->OnChangedViewList();
            return streamed;
        });
    }
    if (!readFailed)
        ReportWriteOutcome(outcome, *path);
}
