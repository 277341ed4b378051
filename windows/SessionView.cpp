/*
 * Shows one session's samples in a list that fills the view, and creates a chart pane (OnChart)
 * and an events pane (OnEvents) when they are first asked for. They share three things: the
 * document's current list, m_highlight and the chart's range selection returned by Range.
 * Selecting an event selects its list row and highlights its span on the chart. A new chart range
 * recomputes the events for that range and scrolls the list to it. Exports write the current list,
 * the listed events, or the chart range, each through a save dialog that starts in the recording's
 * folder.
 */
#include "windows/SessionView.h"

#include "analysis/SessionAnalysis.h"
#include "app/Resource.h"
#include "export/DefaultNames.h"
#include "export/EventsCsv.h"
#include "export/SaveWithDialog.h"
#include "framework/ContextMenu.h"
#include "framework/FrameWnd.h"
#include "framework/UserInteraction.h"
#include "framework/WinApp.h"
#include "framework/WaitCursor.h"
#include "recording/SampleText.h"
#include "recording/SummaryBuilder.h"
#include "windows/EventsPane.h"
#include "windows/GoToTimeDlg.h"
#include "windows/SessionChartPane.h"
#include "windows/SessionDoc.h"

#include <QLayout>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace {
// FitFrameToList allows eight of these on top of the list and its scroll bar.
constexpr int BorderWidth = 1;
// The share of the frame's height that the chart pane takes when it is first shown.
constexpr double ChartShare = 0.6;
// This is the list column that holds each sample's time. It is the scroll target in ShowRow and
// gives Go to Time's prefilled text.
constexpr int TimeColumn = 1;
}

CSessionView::CSessionView() : CFormView(IDD_SESSION_FORM, QSize(588, 308))
{
    // This geometry is in dialog units and serves only until OnSize gives the list the whole
    // client area.
    m_sampleList.setGeometry(DialogRect(7, 7, 574, 294));
    OnCommand(ID_SESSION_EXPORT, [this] { OnExport(); });
    OnCommand(ID_SESSION_CHART, [this] { OnChart(); });
    OnUpdateCommand(ID_SESSION_CHART, [this](CCmdUI& ui) { OnUpdateChart(ui); });
    OnCommand(ID_SESSION_EVENTS, [this] { OnEvents(); });
    OnUpdateCommand(ID_SESSION_EVENTS, [this](CCmdUI& ui) { OnUpdateEvents(ui); });
    OnCommand(ID_EVENTS_EXPORT, [this] { OnExportEvents(); });
    OnCommand(ID_EDIT_COPY, [this] { OnCopy(); });
    // Copy needs a selected row, and Go to Time needs at least one row.
    OnUpdateCommand(ID_EDIT_COPY, [this](CCmdUI& ui) { ui.Enable(m_sampleList.GetNextItem(-1, LVNI_SELECTED) >= 0); });
    OnCommand(ID_SESSION_GOTO_TIME, [this] { OnGoToTime(); });
    OnUpdateCommand(ID_SESSION_GOTO_TIME, [this](CCmdUI& ui) { ui.Enable(m_sampleList.GetItemCount() > 0); });
    OnCommand(ID_SESSION_ESCAPE, [this] { OnEscape(); });
    OnCommand(ID_FILE_CLOSE, [this] {
        if (CFrameWndEx* frame = GetParentFrame())
            frame->close();
    });
}

CSessionDoc* CSessionView::GetDocument() const
{
    return static_cast<CSessionDoc*>(CFormView::GetDocument());
}

void CSessionView::DoDataExchange(CDataExchange* exchange)
{
    CFormView::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_SAMPLE_LIST, m_sampleList);
}

void CSessionView::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    // The frame's width is fitted to the list's columns before the title shows the session's start
    // and end times.
    FitFrameToList();
    const CSession& session = *GetDocument()->GetSession();
    if (CFrameWndEx* frame = GetParentFrame())
        frame->SetTitle(QString::fromStdString(TimeText(session.StartTime) + " - " + TimeText(session.EndTime)));
}

void CSessionView::OnUpdate(CView*, long, void*)
{
    CWaitCursor wait;
    const CSessionDoc* document = GetDocument();
    // The list is refreshed on every update. The chart is refreshed only while shown, because
    // OnChart refreshes it again when it is shown.
    m_sampleList.SetSamples(document->SamplesBegin(), document->SamplesEnd());
    if (IsChartShown())
        m_chartPane->ShowSamples(document->SamplesBegin(), document->SamplesEnd());
    // The selected event's entry in the list as it is now.
    if (AreEventsShown())
        if (const CellEvent* event = m_eventsPane->SelectedEvent())
            SelectEvent(event);
}

void CSessionView::OnSize(int sizeType, int cx, int cy)
{
    CFormView::OnSize(sizeType, cx, cy);
    if (m_sampleList.IsAttached())
        m_sampleList.setGeometry(0, 0, cx, cy);
}

void CSessionView::OnContextMenu(QWidget*, QPoint screenPoint)
{
    CContextMenuManager::ShowPopupMenu(IDR_POPUP_EDIT, screenPoint, this, this);
}

void CSessionView::FitFrameToList()
{
    CFrameWndEx* frame = GetParentFrame();
    if (!frame)
        return;
    const int scrollBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // For example, a 500-pixel list with a 17-pixel scroll bar gives a client width of 500 + 17 +
    // 8 = 525.
    const int extra = m_sampleList.m_totalWidth + scrollBarWidth + 8 * BorderWidth;
    frame->SetClientWidth(extra);
}

FileDialogRequest CSessionView::SaveRequest(const std::string& name, const QString& extension, const QString& filter) const
{
    // Every save dialog here offers its own filter plus All and starts in the recording's folder.
    FileDialogRequest request;
    request.defaultName = QString::fromStdString(name);
    request.defaultExtension = extension;
    request.filters = {filter, QStringLiteral("All (*.*)")};
    request.folder = GetDocument()->m_recordingFolder;
    return request;
}

void CSessionView::OnExport()
{
    const CSessionDoc* document = GetDocument();
    const FileDialogRequest request
        = SaveRequest(DefaultCsvName(document->GetSession()->StartTime), QStringLiteral("csv"), QStringLiteral("CSV (*.csv)"));
    // The current list is written, so the CSV holds summaries while Filter is on.
    SaveWithDialog(request, [document](const std::string& path) {
        return WriteCsvFile(path, document->SamplesBegin(), document->SamplesEnd());
    });
}

bool CSessionView::IsChartShown() const
{
    return m_chartPane && !m_chartPane->isHidden();
}

void CSessionView::OnChart()
{
    CFrameWndEx* frame = GetParentFrame();
    if (!frame)
        return;
    // Hiding keeps the pane and its chart state, so a later show reuses them.
    if (IsChartShown()) {
        m_chartPane->hide();
        return;
    }
    const bool first = !m_chartPane;
    if (first) {
        // The chart receives the full sample list once to set its range, while ShowSamples
        // receives the current list each time the chart is shown.
        m_chartPane = new CSessionChartPane(frame, m_sampleList);
        CSessionChart& chart = m_chartPane->m_chart;
        const CSessionDoc* document = GetDocument();
        chart.SetSessionSamples(document->m_samples.begin(), document->m_samples.end());
        chart.OnRangeChanged = [this] { OnRangeChanged(); };
        chart.OnExportRange = [this] { OnExportRange(); };
        chart.OnExtractRange = [this] { OnExtractRange(); };
        chart.SetSaveFolder(GetDocument()->m_recordingFolder);
    }
    {
        CWaitCursor wait;
        const CSessionDoc* document = GetDocument();
        m_chartPane->ShowSamples(document->SamplesBegin(), document->SamplesEnd());
    }
    // The highlight is applied again, because an event may have been selected while the chart was
    // hidden.
    m_chartPane->m_chart.SetHighlight(m_highlight);
    m_chartPane->show();
    if (first)
        frame->resizeDocks({m_chartPane}, {static_cast<int>(frame->height() * ChartShare)}, Qt::Vertical);
}

void CSessionView::OnUpdateChart(CCmdUI& ui) const
{
    ui.Enable();
    ui.SetCheck(IsChartShown());
}

bool CSessionView::AreEventsShown() const
{
    return m_eventsPane && !m_eventsPane->isHidden();
}

void CSessionView::OnEvents()
{
    CFrameWndEx* frame = GetParentFrame();
    if (!frame)
        return;
    // The frame grows by the pane's width as far as the screen has room, so the list keeps its
    // width, and gives back what it grew by; where there is no room the pane takes its width
    // from the list.
    const int separator = frame->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, frame);
    if (AreEventsShown()) {
        m_eventsPane->hide();
        // Hiding the pane drops the event highlight from the chart. The list row stays selected.
        SelectEvent(nullptr);
        // The frame's least size follows the pane's going only once its layout has seen it.
        frame->layout()->activate();
        if (m_eventsGrowth > 0 && !frame->isMaximized() && !frame->isFullScreen())
            frame->resize(std::max(frame->width() - m_eventsGrowth, frame->minimumWidth()), frame->height());
        m_eventsGrowth = 0;
        return;
    }
    if (!m_eventsPane) {
        // Events are computed once, when the pane is made; after that only OnRangeChanged
        // recomputes them.
        m_eventsPane = new CEventsPane(frame, this);
        m_eventsPane->OnEventSelected = [this](const CellEvent* event) { SelectEvent(event); };
        ShowEvents();
    }
    const int paneWidth = m_eventsPane->sizeHint().width();
    // The growth the frame actually made is kept so that hiding the pane can undo exactly that
    // much.
    m_eventsGrowth = frame->GrowWidthOnScreen(paneWidth + separator);
    m_eventsPane->show();
    // The dock is sized after it is shown, so the pane gets its preferred width.
    frame->resizeDocks({m_eventsPane}, {paneWidth}, Qt::Horizontal);
    // Showing the pane again highlights its still-selected event.
    if (const CellEvent* event = m_eventsPane->SelectedEvent())
        SelectEvent(event);
}

void CSessionView::OnUpdateEvents(CCmdUI& ui) const
{
    ui.Enable();
    ui.SetCheck(AreEventsShown());
}

int CSessionView::RowHolding(std::int64_t index) const
{
    const CSessionDoc* document = GetDocument();
    const auto begin = document->SamplesBegin();
    const auto end = document->SamplesEnd();
    // Entries in record order; a summary stands at its first sample's index.
    const auto after = std::upper_bound(begin, end, index,
                                        [](std::int64_t wanted, const SamplePtr& entry) { return wanted < entry->GetIndex(); });
    return after == begin ? -1 : static_cast<int>(after - begin) - 1;
}

void CSessionView::SelectEvent(const CellEvent* event)
{
    // The highlight is reset first, so a null event or a special time leaves none.
    m_highlight.reset();
    if (event) {
        const int row = RowHolding(event->setIndex);
        if (row >= 0)
            ShowRow(row);
        const CSessionDoc* document = GetDocument();
        const boost::posix_time::ptime end
            = event->clearIndex || document->m_samples.empty() ? event->clearTime : document->m_samples.back()->GetTime();
        // Special times, such as not-a-date-time, give no highlight; the row is still shown.
        if (!event->setTime.is_special() && !end.is_special())
            m_highlight = CellHighlight{event->mask == MaskKind::OC ? OCMap : ODCMap, event->cell,
                                        ChartSeconds(event->setTime), ChartSeconds(end)};
    }
    // The chart is updated even while hidden, so it already shows the right highlight when it
    // opens.
    if (m_chartPane)
        m_chartPane->m_chart.SetHighlight(m_highlight);
}

void CSessionView::ShowRow(int row)
{
    m_sampleList.SelectItem(row);
    // The time column is used as the scroll target, and the row is centred.
    m_sampleList.scrollTo(m_sampleList.model()->index(row, TimeColumn), QAbstractItemView::PositionAtCenter);
}

void CSessionView::OnExportEvents()
{
    if (!m_eventsPane)
        return;
    // These are the events as the pane lists them, filtered and sorted, copied before the dialog
    // opens.
    const std::vector<CellEvent> events = m_eventsPane->ListedEvents();
    const FileDialogRequest request = SaveRequest(DefaultEventsName(GetDocument()->GetSession()->StartTime),
                                                  QStringLiteral("csv"), QStringLiteral("CSV (*.csv)"));
    SaveWithDialog(request, [&events](const std::string& path) { return WriteEventsCsvFile(path, events); });
}

const SampleSelection* CSessionView::Range() const
{
    // Null when there is no chart pane or the chart has no selection.
    return m_chartPane && m_chartPane->m_chart.Selection() ? &*m_chartPane->m_chart.Selection() : nullptr;
}

void CSessionView::ShowEvents()
{
    if (!m_eventsPane)
        return;
    CWaitCursor wait;
    // With a range, only the range's samples are analysed and the pane's title names the range.
    // Without one, the whole session is analysed.
    if (const SampleSelection* range = Range()) {
        const std::vector<SamplePtr> samples = range->Samples();
        m_eventsPane->SetEvents(AnalyzeSamples(samples.begin(), samples.end()).events);
        m_eventsPane->setWindowTitle(QStringLiteral("Events between %1 and %2")
                                         .arg(QString::fromStdString(TimeText(range->from)),
                                              QString::fromStdString(TimeText(range->to))));
    } else {
        const CSessionDoc* document = GetDocument();
        m_eventsPane->SetEvents(AnalyzeSamples(document->m_samples.begin(), document->m_samples.end()).events);
        m_eventsPane->setWindowTitle(QStringLiteral("Events"));
    }
}

void CSessionView::OnRangeChanged()
{
    if (m_eventsPane) {
        // The highlight is cleared before the events are replaced, since the selected event
        // belongs to the list that is about to go.
        SelectEvent(nullptr);
        ShowEvents();
    }
    if (const SampleSelection* range = Range()) {
        // The list scrolls to the row holding the range's first sample.
        const int row = RowHolding(range->Samples().front()->GetIndex());
        if (row >= 0)
            ShowRow(row);
    }
}

void CSessionView::OnExportRange()
{
    const SampleSelection* range = Range();
    if (!range)
        return;
    const std::vector<SamplePtr> samples = range->Samples();
    // The export follows Filter: while it is on, summaries are built from the range's samples;
    // otherwise the samples are written as they are.
    const std::vector<SamplePtr> entries = GetDocument()->IsFiltered() ? BuildSummaries(samples) : samples;
    const FileDialogRequest request
        = SaveRequest(DefaultCsvName(samples.front()->GetTime()), QStringLiteral("csv"), QStringLiteral("CSV (*.csv)"));
    SaveWithDialog(request, [&entries](const std::string& path) { return WriteCsvFile(path, entries.begin(), entries.end()); });
}

void CSessionView::OnExtractRange()
{
    const SampleSelection* range = Range();
    if (!range)
        return;
    // Extraction always writes raw samples, whatever the Filter state.
    const std::vector<SamplePtr> samples = range->Samples();
    const FileDialogRequest request = SaveRequest(DefaultExtractName(samples.front()->GetTime()), QStringLiteral("kvd"),
                                                  QStringLiteral("KVD (*.kvd)"));
    SaveWithDialog(request,
                   [&samples](const std::string& path) { return WriteRecordingFile(path, samples.begin(), samples.end()); });
}

void CSessionView::OnCopy()
{
    m_sampleList.CopySelection();
}

void CSessionView::OnGoToTime()
{
    const int row = m_sampleList.GetNextItem(-1, LVNI_SELECTED);
    // The dialog is prefilled with the selected row's time, or row 0's when none is selected.
    CGoToTimeDlg dialog(m_sampleList.GetItemText(std::max(row, 0), TimeColumn), GetParentFrame());
    if (dialog.DoModal() == QDialog::Accepted && dialog.Time())
        GoToTime(*dialog.Time());
}

void CSessionView::GoToTime(const boost::posix_time::ptime& time)
{
    const std::vector<SamplePtr>& samples = GetDocument()->m_samples;
    const CSample* first = nullptr;
    const CSample* last = nullptr;
    const CSample* atOrBefore = nullptr;
    // Samples with special times are skipped. first and last are the earliest and latest valid
    // samples in record order, and atOrBefore is the latest one in record order whose time is not
    // after the asked time.
    for (const SamplePtr& sample : samples) {
        const boost::posix_time::ptime at = sample->GetTime();
        if (at.is_special())
            continue;
        first = first ? first : sample.get();
        last = sample.get();
        if (at <= time)
            atOrBefore = sample.get();
    }
    if (!first)
        return;
    QString said;
    const QString asked = QString::fromStdString(TimeText(time));
    // A time before the session selects the first sample, and a time after it selects the last,
    // each with a status message. A time within the session leaves the message empty, which clears
    // the status text.
    if (time < first->GetTime()) {
        atOrBefore = first;
        said = QStringLiteral("%1 is before the session: its first sample is selected").arg(asked);
    } else if (time > last->GetTime()) {
        said = QStringLiteral("%1 is after the session: its last sample is selected").arg(asked);
    }
    // The sample's index is mapped to a row of the current list, so a summary row is found while
    // Filter is on.
    const int row = RowHolding(atOrBefore->GetIndex());
    if (row >= 0)
        ShowRow(row);
    if (CFrameWndEx* frame = GetParentFrame())
        frame->SetMessageText(said);
}

void CSessionView::OnEscape()
{
    // The first Escape clears the chart's range; the next one, with no range left, closes the
    // window.
    if (Range()) {
        m_chartPane->m_chart.ClearRange();
        return;
    }
    if (CFrameWndEx* frame = GetParentFrame())
        frame->close();
}
