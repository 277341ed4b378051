/*
 * Runs the session chart widget. Mouse, wheel, key and menu events change a ChartView (range,
 * cursor, highlight, selection and strip text), and PaintChart draws that view with the ChartData
 * built from the entries. A press picks the kind of drag from the modifiers and the position.
 * Moves update the pan or the selection live, and the release settles into a click, a band zoom or
 * a selected range. Selections come from the separate SessionSamples, and ShowSelection keeps
 * m_selection, the view's selection and the strip text in step.
 */
#include "charts/SessionChart.h"

#include "charts/ChartImage.h"
#include "charts/ChartLayout.h"
#include "charts/ChartTexts.h"
#include "export/DefaultNames.h"
#include "export/SaveWithDialog.h"
#include "framework/UserInteraction.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

namespace {

// A press that moves less than this is a click.
constexpr int ClickSlack = 4;
// A press this near a selected range's edge drags the edge.
constexpr int EdgeSlack = 4;
// Each notch of the wheel shows this share of the range.
constexpr double WheelZoom = 0.8;
// Wide enough for three time labels whatever the span shown.
constexpr int MinimumWidth = 440;
constexpr int MinimumHeight = 320;

} // namespace

CSessionChart::CSessionChart(QWidget* parent) : QWidget(parent)
{
    // Mouse tracking delivers moves with no button held, which the hover text and the edge cursor
    // rely on.
    setMouseTracking(true);
    setMinimumSize(MinimumWidth, MinimumHeight);
    // Tells Qt that the paint event covers the whole widget, so no background is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    setStatusTip(QStringLiteral(
        "Wheel: zoom, drag: pan, Shift+drag: zoom to band, Ctrl+drag: select a range, double-click: whole session"));
    m_view.strip = true;
    // Sets the strip's first text; it is empty while there are no session samples.
    ShowSelection(std::nullopt);
}

ChartLayout CSessionChart::Layout() const
{
    return LayOutChart(size(), m_view.strip);
}

void CSessionChart::SetSessionSamples(SampleIterator begin, SampleIterator end)
{
    m_session.Set(begin, end);
    // A new set of session samples drops the old selection, which pointed into the previous
    // samples.
    ShowSelection(std::nullopt);
}

void CSessionChart::SelectRange(double a, double b)
{
    // A span holding no sample yields nullopt, which clears the selection but still reports a
    // change.
    ShowSelection(m_session.Select(a, b));
    if (OnRangeChanged)
        OnRangeChanged();
}

void CSessionChart::ClearRange()
{
    // Returning early when nothing is selected means OnRangeChanged fires only on a real change.
    if (!m_selection)
        return;
    ShowSelection(std::nullopt);
    if (OnRangeChanged)
        OnRangeChanged();
}

void CSessionChart::ZoomToRange()
{
    if (m_selection)
        SetVisibleRange(m_selection->Times());
}

void CSessionChart::ShowSelection(std::optional<SampleSelection> selection)
{
    m_selection = std::move(selection);
    if (m_selection) {
        m_view.selection = m_selection->Times();
        m_view.stripText = SelectionText(*m_selection);
    } else {
        m_view.selection.reset();
        // With no selection the strip shows a hint, unless there is no session to select from.
        m_view.stripText = m_session.Empty() ? QString() : QStringLiteral("Ctrl+drag: select a range");
    }
    update();
}

std::optional<double> CSessionChart::FixedEdgeNear(QPoint position) const
{
    // Only points inside the plot blocks can grab an edge.
    if (!m_selection || !Layout().Blocks().contains(position))
        return std::nullopt;
    const TimeRange times = m_selection->Times();
    const double fromDistance = std::abs(XOfTime(times.from) - position.x());
    const double toDistance = std::abs(XOfTime(times.to) - position.x());
    if (std::min(fromDistance, toDistance) > EdgeSlack)
        return std::nullopt;
    // Returns the opposite edge, which stays fixed while the near one drags. With edges at x 100
    // and 300, a press at 298 is 2 pixels from "to", which is within 4, so "from" is returned.
    return fromDistance < toDistance ? times.to : times.from;
}

void CSessionChart::SetSamples(SampleIterator begin, SampleIterator end)
{
    const TimeRange before = Whole();
    const bool hadData = !m_data.Empty();
    m_data = BuildChartData(begin, end);
    // HoverText indexes rows from this pointer, so the entries must lie contiguously and stay in
    // place.
    m_first = begin == end ? nullptr : &*begin;
    // Row indices belong to the old data, so the cursor is cleared.
    m_cursorRow = -1;
    m_view.cursor.reset();
    // The zoom resets only on the first data or when the whole span changes; reloading entries
    // with the same span keeps the view.
    if (!hadData || Whole() != before)
        m_view.range = Whole();
    update();
}

void CSessionChart::SetCursorRow(int row)
{
    // Rows out of range become -1, which hides the cursor.
    m_cursorRow = row >= 0 && row < m_data.RowCount() ? row : -1;
    if (m_cursorRow >= 0)
        m_view.cursor = m_data.RowTimes()[m_cursorRow];
    else
        m_view.cursor.reset();
    update();
}

void CSessionChart::SetHighlight(const std::optional<CellHighlight>& highlight)
{
    m_view.highlight = highlight;
    update();
}

void CSessionChart::SetVisibleRange(const TimeRange& range)
{
    m_view.range = FittedRange(range, Whole());
    update();
}

void CSessionChart::ShowWholeSession()
{
    SetVisibleRange(Whole());
}

double CSessionChart::XOfTime(double time) const
{
    return Layout().X(m_view.range, time);
}

double CSessionChart::TimeAtX(double x) const
{
    return Layout().Time(m_view.range, x);
}

void CSessionChart::SavePng()
{
    FileDialogRequest request;
    request.defaultName = QString::fromStdString(DefaultPngName(m_data.start));
    request.defaultExtension = QStringLiteral("png");
    request.filters = {QStringLiteral("PNG (*.png)"), QStringLiteral("All (*.*)")};
    request.folder = m_saveFolder;
    // The colours are refreshed from the palette here, since the image is rendered outside
    // paintEvent.
    m_view.colours = ChartColoursFor(palette());
    SaveWithDialog(request,
                   [this](const std::string& path) { return WriteChartPng(path, RenderChart(m_data, m_view, size())); });
}

void CSessionChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_view.colours = ChartColoursFor(palette());
    PaintChart(painter, size(), m_data, m_view);
    // During a Shift drag, a translucent band spans from the press to the pointer across the
    // blocks' height.
    if (m_drag == Drag::Band) {
        const QRect blocks = Layout().Blocks();
        const int left = std::min(m_pressPosition.x(), m_dragPosition.x());
        const int right = std::max(m_pressPosition.x(), m_dragPosition.x());
        const QRect band(left, blocks.top(), right - left + 1, blocks.height());
        QColor shade = m_view.colours.selectionEdge;
        shade.setAlpha(50);
        painter.fillRect(band, shade);
        painter.setPen(m_view.colours.selectionEdge);
        painter.drawRect(band.adjusted(0, 0, -1, -1));
    }
}

void CSessionChart::mousePressEvent(QMouseEvent* event)
{
    // Only the left button starts a drag, and only when there is data; anything else goes to
    // QWidget.
    if (event->button() != Qt::LeftButton || m_data.Empty())
        return QWidget::mousePressEvent(event);
    // The press position and range are kept, so a pan is measured from where it began rather than
    // from the last move.
    m_pressPosition = m_dragPosition = event->position().toPoint();
    m_pressRange = m_view.range;
    m_moved = false;
    // Shift takes priority over Ctrl, and both over grabbing an edge; a plain press anywhere else
    // pans.
    if (event->modifiers() & Qt::ShiftModifier) {
        m_drag = Drag::Band;
    } else if (event->modifiers() & Qt::ControlModifier) {
        m_drag = Drag::Range;
        m_anchorTime = TimeAtX(m_pressPosition.x());
    } else if (const std::optional<double> fixed = FixedEdgeNear(m_pressPosition)) {
        m_drag = Drag::Edge;
        m_anchorTime = *fixed;
    } else {
        m_drag = Drag::Pan;
    }
}

void CSessionChart::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    if (m_drag == Drag::None) {
        // With no button held, the cursor hints at a draggable edge and the tooltip follows the
        // pointer.
        if (FixedEdgeNear(position))
            setCursor(Qt::SizeHorCursor);
        else
            unsetCursor();
        ShowHoverText(position, event->globalPosition().toPoint());
        return;
    }
    m_dragPosition = position;
    // Once the pointer has moved 4 pixels (Manhattan distance) the press stays a drag, even if the
    // pointer comes back.
    m_moved = m_moved || (position - m_pressPosition).manhattanLength() >= ClickSlack;
    if (!m_moved)
        return;
    if (m_drag == Drag::Pan) {
        // Pixels become seconds at the press's scale. Over 300 columns showing 600 s, moving 30
        // pixels left gives an offset of +60 s.
        const double offset = (m_pressPosition.x() - position.x()) * m_pressRange.Span() / Layout().Columns();
        m_view.range = PannedRange(m_pressRange, offset, Whole());
    } else if (m_drag == Drag::Range || m_drag == Drag::Edge) {
        // The selection follows the pointer live; OnRangeChanged waits for the release.
        ShowSelection(m_session.Select(m_anchorTime, TimeAtX(position.x())));
    }
    update();
}

void CSessionChart::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_drag == Drag::None)
        return QWidget::mouseReleaseEvent(event);
    const Drag drag = m_drag;
    // m_drag is cleared before any callback or selection change runs.
    m_drag = Drag::None;
    // A press that never moved is a click, except on an edge, where it leaves the selection as it
    // was.
    if (!m_moved && drag != Drag::Edge) {
        const double time = TimeAtX(m_pressPosition.x());
        // A plain click outside the selection clears it, and one inside keeps it; either way, the
        // row at or before the time is reported.
        if (drag == Drag::Pan && m_selection && (time < m_selection->Times().from || time > m_selection->Times().to))
            ClearRange();
        const int row = m_data.RowAtOrBefore(time);
        if (row >= 0 && OnSampleClicked)
            OnSampleClicked(row);
    } else if (drag == Drag::Range || drag == Drag::Edge) {
        // An edge press that never moved reaches here unmoved and changes nothing.
        if (m_moved)
            SelectRange(m_anchorTime, TimeAtX(event->position().x()));
    } else if (drag == Drag::Band) {
        const double a = TimeAtX(m_pressPosition.x());
        const double b = TimeAtX(event->position().x());
        // The band's ends are put in order, since the drag may go either way.
        SetVisibleRange({std::min(a, b), std::max(a, b)});
    }
    update();
}

void CSessionChart::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseDoubleClickEvent(event);
    // Clearing the drag makes the release after the double-click fall through to QWidget.
    m_drag = Drag::None;
    ShowWholeSession();
}

void CSessionChart::wheelEvent(QWheelEvent* event)
{
    if (m_data.Empty())
        return;
    // angleDelta counts eighths of a degree, 120 per notch. Two notches forward show 0.8^2 = 0.64
    // of the range; one back shows 1.25.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0)
        return;
    // The time under the pointer, clamped into the visible range, anchors the zoom.
    const double anchor = std::clamp(TimeAtX(event->position().x()), m_view.range.from, m_view.range.to);
    m_view.range = ZoomedRange(m_view.range, anchor, std::pow(WheelZoom, notches), Whole());
    event->accept();
    update();
}

void CSessionChart::contextMenuEvent(QContextMenuEvent* event)
{
    auto* menu = new QMenu(this);
    // The menu deletes itself when closed, since popup returns at once.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (m_selection) {
        menu->addAction(QStringLiteral("Zoom to Range"), this, [this] { ZoomToRange(); });
        menu->addAction(QStringLiteral("Export Range..."), this, [this] {
            if (OnExportRange)
                OnExportRange();
        });
        menu->addAction(QStringLiteral("Extract Range..."), this, [this] {
            if (OnExtractRange)
                OnExtractRange();
        });
        menu->addAction(QStringLiteral("Clear Range"), this, [this] { ClearRange(); });
        menu->addSeparator();
    }
    QAction* save = menu->addAction(QStringLiteral("Save as PNG..."), this, [this] { SavePng(); });
    // Saving stays listed but is disabled while there is no data.
    save->setEnabled(!m_data.Empty());
    menu->popup(event->globalPos());
}

void CSessionChart::keyPressEvent(QKeyEvent* event)
{
    // Esc is consumed only when there is a selection; otherwise it goes on to QWidget.
    if (event->key() == Qt::Key_Escape && m_selection) {
        ClearRange();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CSessionChart::ShowHoverText(QPoint position, QPoint global)
{
    const ChartLayout layout = Layout();
    const bool over = layout.Blocks().contains(position);
    // Outside the blocks, or before the first row, there is no row and the tooltip is hidden.
    const int row = over ? m_data.RowAtOrBefore(layout.Time(m_view.range, position.x())) : -1;
    if (row < 0) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(global, HoverText(row), this);
}

QString CSessionChart::HoverText(int row) const
{
    QStringList lines;
    // Assumes each row indexes, one to one, the entries given to SetSamples.
    for (const std::string& line : HoverLines(*m_first[row]))
        lines << QString::fromStdString(line);
    return lines.join(QLatin1Char('\n'));
}
