#pragma once

#include "charts/ChartPainter.h"
#include "framework/UserInteraction.h"
#include "framework/View.h"
#include "lists/SampleListCtrl.h"

#include <optional>

class CCmdUI;
class CEventsPane;
class CSessionChartPane;
struct CellEvent;
struct SampleSelection;
class CSessionDoc;

// The session window's view: the sample list, fitted to its columns.
class CSessionView : public CFormView
{
public:
    CSessionView();

    CSessionDoc* GetDocument() const;

    void DoDataExchange(CDataExchange* exchange) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, long hint, void* hintObject) override;
    void OnSize(int sizeType, int cx, int cy) override;
    // The Edit popup with Copy, over the list.
    void OnContextMenu(QWidget* window, QPoint screenPoint) override;

    // Makes the frame's client area exactly as wide as the list's columns need.
    void FitFrameToList();
    // Writes the listed samples to a CSV file that the user names.
    void OnExport();
    // Shows or hides the chart pane below the list; checked while it is shown.
    void OnChart();
    void OnUpdateChart(CCmdUI& ui) const;
    // Shows or hides the events pane right of the list; checked while it is shown.
    void OnEvents();
    void OnUpdateEvents(CCmdUI& ui) const;
    // Selects the listed entry that holds the event's set sample and outlines the event's run
    // on the chart; null takes the outline away.
    void SelectEvent(const CellEvent* event);
    // Writes the events as the pane lists them to a CSV file that the user names.
    void OnExportEvents();
    // The chart's range was set or cleared: the events pane lists the range's events and the
    // list shows the entry holding its first sample.
    void OnRangeChanged();
    // Writes the chart's range to a CSV file as the list shows it, filtered or not.
    void OnExportRange();
    // Writes the records of the chart's range to a recording file.
    void OnExtractRange();
    // Copies the selected rows of the list.
    void OnCopy();
    // Asks for a time and goes to it.
    void OnGoToTime();
    // Selects the entry holding the sample at or before the time and shows it; a time before
    // the session's first sample or after its last selects that sample and says so in the
    // status bar.
    void GoToTime(const boost::posix_time::ptime& time);
    // Esc: clears the chart's range, or without one closes the window.
    void OnEscape();

    CSampleListCtrl m_sampleList;
    // Made on first use; the frame owns them.
    CSessionChartPane* m_chartPane = nullptr;
    CEventsPane* m_eventsPane = nullptr;

private:
    bool IsChartShown() const;
    bool AreEventsShown() const;
    // The row of the listed entry that holds the sample of the record index; -1 for none.
    int RowHolding(std::int64_t index) const;
    // The chart's range; null without one.
    const SampleSelection* Range() const;
    // The events of the range, or of the session without one, with the pane's title.
    void ShowEvents();
    // Selects the row and scrolls it to the middle of the list.
    void ShowRow(int row);
    // What a save dialog of the window asks: the name, the extension and its filters, and the
    // recording's folder to start in.
    FileDialogRequest SaveRequest(const std::string& name, const QString& extension, const QString& filter) const;

    // The run outlined on the chart, kept while the chart is hidden.
    std::optional<CellHighlight> m_highlight;
    // The pixels the frame grew by to show the events pane.
    int m_eventsGrowth = 0;
};
