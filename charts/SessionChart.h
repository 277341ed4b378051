#pragma once

#include "charts/ChartData.h"
#include "charts/ChartLayout.h"
#include "charts/ChartPainter.h"
#include "charts/ChartSelection.h"

#include <QWidget>

#include <functional>

// The chart of a session window's list: the curves and cell maps over time, with a cursor
// at one row. The wheel zooms the time axis, a drag pans it, Shift and a drag zoom to the
// band, a double-click shows the whole session, a click picks the row at or before the time
// and the context menu saves the chart as PNG. Ctrl and a drag select a range of the
// session's samples, whose edges then drag; Esc or a click outside it clears it.
class CSessionChart : public QWidget
{
public:
    explicit CSessionChart(QWidget* parent = nullptr);

    // Shows the entries from begin to end; they must stay in place until the next call. The
    // time axis keeps its range when the entries span the same time, else shows them whole.
    void SetSamples(SampleIterator begin, SampleIterator end);
    // The row the cursor stands at; -1 for none.
    void SetCursorRow(int row);
    int CursorRow() const { return m_cursorRow; }
    // Outlines a run of a cell's bit; none for no outline. It stays through SetSamples.
    void SetHighlight(const std::optional<CellHighlight>& highlight);
    const std::optional<CellHighlight>& Highlight() const { return m_view.highlight; }

    // The session's raw samples, which ranges are selected of; they must stay in place.
    void SetSessionSamples(SampleIterator begin, SampleIterator end);
    // Selects the samples between two times, in either order; none there clears the range.
    void SelectRange(double a, double b);
    void ClearRange();
    const std::optional<SampleSelection>& Selection() const { return m_selection; }
    // Shows the selected range across the plots.
    void ZoomToRange();

    const ChartData& Data() const { return m_data; }
    const TimeRange& VisibleRange() const { return m_view.range; }
    void SetVisibleRange(const TimeRange& range);
    void ShowWholeSession();
    // The x in the widget of a time, and the time at an x.
    double XOfTime(double time) const;
    double TimeAtX(double x) const;

    // Asks for a file name, starting in the folder given, and writes the chart as the widget
    // shows it.
    void SavePng();
    void SetSaveFolder(const QString& folder) { m_saveFolder = folder; }

    // Called with the row at or before the time clicked.
    std::function<void(int row)> OnSampleClicked;
    // Called when a range is set, settled after a drag, or cleared.
    std::function<void()> OnRangeChanged;
    // The context menu's range commands.
    std::function<void()> OnExportRange;
    std::function<void()> OnExtractRange;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Drag { None, Pan, Band, Range, Edge };

    TimeRange Whole() const { return WholeRange(m_data.first, m_data.last); }
    ChartLayout Layout() const;
    // The time of the selection's other edge when the point is at one of its edges.
    std::optional<double> FixedEdgeNear(QPoint position) const;
    // Shows the selection as it is now; the drags' steps.
    void ShowSelection(std::optional<SampleSelection> selection);
    void ShowHoverText(QPoint position, QPoint global);
    QString HoverText(int row) const;

    ChartData m_data;
    const SamplePtr* m_first = nullptr;
    int m_cursorRow = -1;
    ChartView m_view;

    Drag m_drag = Drag::None;
    QPoint m_pressPosition;
    QPoint m_dragPosition;
    TimeRange m_pressRange;
    bool m_moved = false;
    double m_anchorTime = 0.0;   // the edge that stays while a range drags

    SessionSamples m_session;
    std::optional<SampleSelection> m_selection;
    QString m_saveFolder;
};
