/*
 * Paints a whole chart with QPainter through a short-lived painter object that PaintChart builds
 * for one call. The object lays the chart out for the size and works out the time ticks once. It
 * then draws the legend, strip, plots, cell maps, time axis, selection and cursor in that order,
 * each later part over the earlier ones. Colours come from the view, and ChartColoursFor derives
 * them from a palette by mixing its text and base. ChartTimeTicks repeats the same layout and tick
 * computation outside painting.
 */
#include "charts/ChartPainter.h"

#include "charts/ChartTexts.h"
#include "charts/ChartTicks.h"
#include "charts/Decimation.h"
#include "recording/SampleText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <cmath>

namespace {

// The narrowest outline, so that a run of a moment still shows.
constexpr int HighlightMinimumWidth = 3;

constexpr const char* CurveTitles[CurveCount] = {"Temperature (\u00B0C)", "Stack", "Charge rate"};
// Beside the plots the titles of the list's columns; the legend has the whole names.
constexpr const char* AxisTitles[CurveCount] = {"Temp", "Stack", "Charge"};
constexpr const char* MapTitles[CellMapCount] = {"OC", "ODC"};
constexpr const char* CellLetters = "ABCDEFGHIJKLMNOPQRST";
constexpr int ValueTickSpacing = 26;
constexpr int TickLength = 5;
constexpr int LegendGap = 12;   // between the keys and the count
constexpr int EdgeMargin = 2;   // kept clear at the chart's right edge

QString Latin1(const std::string& text)
{
    // Each byte becomes one character, with the length taken from the string rather than a
    // terminator.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The colour a share of the way from one colour to another.
QColor Mixed(const QColor& from, const QColor& to, double share)
{
    // Each channel moves linearly: a share of 0 gives from and 1 gives to. The result is opaque
    // whatever the inputs' alpha.
    const auto channel = [share](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * share)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()));
}

// The pixels a character of a time label takes at most.
double TimeLabelCharWidth(const QFontMetricsF& metrics)
{
    // Takes the per-character width of the widest label shape: a clock time of 8 characters, or
    // each month's first three letters with a day, 6 characters. Label boxes built from it hold
    // any such label.
    double width = metrics.horizontalAdvance(QStringLiteral("00:00:00")) / 8;
    for (const std::string_view month : MonthNames)
        width = std::max(width, metrics.horizontalAdvance(QString::fromLatin1(month.data(), 3) + QStringLiteral("-00")) / 6);
    return width;
}

std::vector<TimeTick> TimeAxisTicks(const ChartLayout& layout, QSize size, const TimeRange& range,
                                    const QFontMetricsF& metrics)
{
    TimeAxisRoom room;
    room.width = layout.Columns();
    room.charWidth = TimeLabelCharWidth(metrics);
    // Labels may spill left of the plots into the margin and right up to the image edge, less
    // EdgeMargin on each side.
    room.before = layout.Left() - EdgeMargin;
    room.after = size.width() - EdgeMargin - (layout.Left() + layout.Columns());
    return TimeTicks(range, room);
}

// Paints one chart; each part of the chart has a member of its own.
class ChartPainter
{
public:
    ChartPainter(QPainter& painter, QSize size, const ChartData& data, const ChartView& view)
        : m_painter(painter), m_size(size), m_data(data), m_view(view), m_colours(view.colours),
          m_layout(LayOutChart(size, view.strip)), m_metrics(ChartFont())
    {
        // Measured on the painter's device so that widths match its resolution, the same way
        // PaintTimeAxis measures them.
        m_timeTicks = TimeAxisTicks(m_layout, size, view.range, QFontMetricsF(ChartFont(), painter.device()));
    }

    void Paint()
    {
        // Saved here and restored at the end, so the caller gets the painter's state back as
        // given.
        m_painter.save();
        m_painter.setFont(ChartFont());
        m_painter.fillRect(QRect(QPoint(0, 0), m_size), m_colours.background);
        PaintLegend();
        PaintStrip();
        // With no points, or a range of no length, the blocks hold the empty text instead; a zero
        // span would also make X divide by zero.
        if (m_data.Empty() || m_view.range.Span() <= 0) {
            m_painter.setPen(m_colours.text);
            m_painter.drawText(m_layout.Blocks(), Qt::AlignCenter,
                               QString::fromStdString(ChartEmptyText(m_data)));
        } else {
            for (int curve = 0; curve < CurveCount; ++curve)
                PaintPlot(static_cast<ChartCurve>(curve));
            for (int map = 0; map < CellMapCount; ++map)
                PaintCellMap(static_cast<CellMapKind>(map));
            PaintTimeAxis();
            PaintSelection();
            PaintCursor();
        }
        m_painter.restore();
    }

private:
    double X(double time) const { return m_layout.X(m_view.range, time); }

    // The curves' and maps' keys from the left, the session's extent and count on the right.
    // The count always shows: where the keys leave too little room they close up, and what
    // still does not fit of them gives way to it.
    void PaintLegend()
    {
        const QRect& legend = m_layout.legend;
        const QString count = m_data.Empty() ? QString() : CountLegend();
        // The count and a gap are taken off the right first so the count always shows; keys that
        // still overflow are clipped at keysEnd.
        const int countWidth = count.isEmpty() ? 0 : m_metrics.horizontalAdvance(count) + LegendGap;
        const int keysEnd = legend.right() + 1 - countWidth;
        // The keys start at the plots' left edge, so their room runs from there, not from the
        // legend's left.
        const bool compact = KeysWidth(false) > keysEnd - m_layout.Left();
        m_painter.save();
        m_painter.setClipRect(QRect(legend.left(), legend.top(), keysEnd - legend.left(), legend.height()));
        const int x = PaintKeys(compact);
        m_painter.restore();
        if (count.isEmpty())
            return;
        const QString extent = Latin1(ChartExtentText(m_data));
        // The extent and count are right-aligned after the keys, or after keysEnd where the keys
        // were clipped. If both do not fit, the extent is dropped.
        const QRect room(std::min(x, keysEnd), legend.top(), legend.right() - std::min(x, keysEnd), legend.height());
        QString text = extent + QStringLiteral("   ") + count;
        if (m_metrics.horizontalAdvance(text) > room.width())
            text = count;
        m_painter.setPen(m_colours.text);
        m_painter.drawText(room, Qt::AlignRight | Qt::AlignVCenter, text);
    }

    QString CountLegend() const { return QString::fromStdString(ChartCountText(m_data)); }

    struct KeySpacing
    {
        int line;    // a curve's line and the space after it
        int patch;   // a map's patch and the space after it
        int gap;     // between keys
    };

    // Compact spacing shortens each key line, patch and gap so that more keys fit a narrow legend.
    static KeySpacing Spacing(bool compact) { return compact ? KeySpacing{16, 14, 8} : KeySpacing{24, 17, 18}; }

    // Sums exactly what PaintKeys advances by, so the two must change together.
    int KeysWidth(bool compact) const
    {
        const KeySpacing spacing = Spacing(compact);
        int width = 0;
        for (const char* title : CurveTitles)
            width += spacing.line + m_metrics.horizontalAdvance(QString::fromUtf8(title)) + spacing.gap;
        for (const char* title : MapTitles)
            width += spacing.patch + m_metrics.horizontalAdvance(QString::fromLatin1(title)) + spacing.gap;
        return width;
    }

    // Draws the keys from the plots' left edge; the x after the last.
    int PaintKeys(bool compact)
    {
        const KeySpacing spacing = Spacing(compact);
        const int middle = m_layout.legend.center().y();
        int x = m_layout.Left();
        m_painter.setRenderHint(QPainter::Antialiasing, false);
        for (int curve = 0; curve < CurveCount; ++curve) {
            m_painter.setPen(QPen(m_colours.curves[curve], 2));
            // The key line stops 6 pixels short of its text.
            m_painter.drawLine(x, middle, x + spacing.line - 6, middle);
            x = LegendText(x + spacing.line, QString::fromUtf8(CurveTitles[curve])) + spacing.gap;
        }
        for (int map = 0; map < CellMapCount; ++map) {
            // A 12 × 9 patch spanning from 4 pixels above the legend's middle line to 4 below.
            m_painter.fillRect(QRect(x, middle - 4, 12, 9), m_colours.cellMaps[map]);
            x = LegendText(x + spacing.patch, QString::fromLatin1(MapTitles[map])) + spacing.gap;
        }
        return x;
    }

    // Writes the text from x on the legend line; the x after it.
    int LegendText(int x, const QString& text)
    {
        m_painter.setPen(m_colours.text);
        const int width = m_metrics.horizontalAdvance(text);
        m_painter.drawText(QRect(x, m_layout.legend.top(), width + 2, m_layout.legend.height()),
                           Qt::AlignLeft | Qt::AlignVCenter, text);
        return x + width;
    }

    // The block's title, turned to read upwards, centred beside it.
    void PaintBlockTitle(const QRect& block, const QString& title, const QColor& colour)
    {
        m_painter.save();
        m_painter.setPen(colour);
        // After turning −90°, the box's x runs up the block from its bottom and its y runs right
        // from titleLeft. A box as long as the block centres the title along it, and a longer
        // title is cut with an ellipsis.
        m_painter.translate(m_layout.titleLeft, block.bottom());
        m_painter.rotate(-90);
        const QRect box(0, 0, block.height(), m_metrics.height());
        m_painter.drawText(box, Qt::AlignCenter, m_metrics.elidedText(title, Qt::ElideRight, block.height()));
        m_painter.restore();
    }

    void PaintTimeGrid(const QRect& block)
    {
        m_painter.setPen(m_colours.grid);
        for (const TimeTick& tick : m_timeTicks) {
            // Vertical grid lines at the same rounded x as the axis's tick marks.
            const int x = static_cast<int>(std::lround(X(tick.time)));
            m_painter.drawLine(x, block.top(), x, block.bottom());
        }
    }

    void PaintPlot(ChartCurve curve)
    {
        const QRect& plot = m_layout.plots[curve];
        const ValueSeries& values = m_data.curves[curve];
        const ValueSpan extremes = VisibleExtremes(m_data.pointTimes, values, m_view.range);
        // The value range comes from the points inside the shown range only, with one tick per 26
        // pixels of height and at least one.
        const ValueAxis axis = NiceValueAxis(extremes.low, extremes.high, std::max(1, plot.height() / ValueTickSpacing));
        const auto y = [&](double value) {
            // axis.low lands on the bottom row and axis.high on the top. For a plot at top 100
            // with height 101, the bottom is 200 and high gives 200 − 100 = 100.
            return plot.bottom() - (value - axis.low) / (axis.high - axis.low) * (plot.height() - 1);
        };

        m_painter.setRenderHint(QPainter::Antialiasing, false);
        PaintTimeGrid(plot);
        const int decimals = StepDecimals(axis.step);
        for (double value : AxisTicks(axis)) {
            const int line = static_cast<int>(std::lround(y(value)));
            // On the charge rate the zero line is drawn darker. Ticks are computed values, so zero
            // is matched within 1e-9.
            m_painter.setPen(std::abs(value) < 1e-9 && curve == ChargeRateCurve ? m_colours.zeroLine : m_colours.grid);
            m_painter.drawLine(plot.left(), line, plot.right(), line);
            m_painter.setPen(m_colours.text);
            // Labels end 5 pixels left of the plot and are centred on their line.
            const QRect label(0, line - m_metrics.height() / 2, plot.left() - 5, m_metrics.height());
            m_painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter, Latin1(ValueTickText(value, decimals)));
        }
        m_painter.setPen(m_colours.frame);
        // drawRect with a one-pixel pen covers one more column and row than the rectangle, so it
        // is shrunk to stay within the plot.
        m_painter.drawRect(plot.adjusted(0, 0, -1, -1));
        PaintBlockTitle(plot, QString::fromUtf8(AxisTitles[curve]), m_colours.curves[curve]);

        const std::vector<ChartPoint> points = DecimatedPoints(m_data.pointTimes, values, m_view.range, m_layout.Columns());
        QPolygonF line;
        line.reserve(static_cast<qsizetype>(points.size()));
        for (const ChartPoint& point : points)
            line << QPointF(X(point.time), y(point.value));
        m_painter.save();
        // Clipped inside the frame so the curve never paints over it.
        m_painter.setClipRect(plot.adjusted(1, 1, -1, -1));
        // A one-pixel pen takes the fast path; held steps stay crisp without antialiasing.
        m_painter.setRenderHint(QPainter::Antialiasing, !m_data.summaries);
        // Width 0 gives a cosmetic one-pixel pen whatever the transform.
        m_painter.setPen(QPen(m_colours.curves[curve], 0));
        m_painter.drawPolyline(line);
        m_painter.restore();
    }

    void PaintCellMap(CellMapKind map)
    {
        const QRect& block = m_layout.cellMaps[map];
        const int rowHeight = m_layout.cellRowHeight;
        m_painter.setRenderHint(QPainter::Antialiasing, false);
        m_painter.fillRect(block, m_colours.cellBackground);
        PaintTimeGrid(block);
        // Rows are separated by a line where they are tall enough, else every five rows.
        m_painter.setPen(m_colours.cellSeparator);
        for (int row = 1; row < CellCount; ++row)
            if (rowHeight >= 5 || row % 5 == 0)
                m_painter.drawLine(block.left(), block.top() + row * rowHeight, block.right(), block.top() + row * rowHeight);

        const QColor colour = m_colours.cellMaps[map];
        // With 6-pixel rows, the line above row 2 is at top + 12 and row 2 fills 13 to 17, leaving
        // the separator uncovered. Below 5 pixels there are few separators, and rows fill whole.
        const int fill = rowHeight >= 5 ? rowHeight - 1 : rowHeight;
        for (int cell = 0; cell < CellCount; ++cell) {
            const int top = block.top() + cell * rowHeight + (rowHeight >= 5 ? 1 : 0);
            // Column spans are relative to the block's left edge and inclusive at both ends.
            for (const ColumnSpan& span : CoveredColumns(m_data, map, cell, m_view.range, m_layout.Columns()))
                m_painter.fillRect(QRect(block.left() + span.first, top, span.last - span.first + 1, fill), colour);
        }
        m_painter.setPen(m_colours.frame);
        m_painter.drawRect(block.adjusted(0, 0, -1, -1));
        // Drawn after the frame, so the outline lies over it.
        PaintHighlight(map, block);
        PaintCellLetters(block);
        PaintBlockTitle(block, QString::fromLatin1(MapTitles[map]), colour);
    }

    // The outline around the highlighted run, cut at the block's left and right edges.
    void PaintHighlight(CellMapKind map, const QRect& block)
    {
        const std::optional<CellHighlight>& run = m_view.highlight;
        // Nothing is drawn for another map, for a cell outside 0–19, or for a run wholly outside
        // the shown range.
        if (!run || run->map != map || run->cell < 0 || run->cell >= CellCount || run->end < m_view.range.from
            || run->start > m_view.range.to)
            return;
        const int rowHeight = m_layout.cellRowHeight;
        int left = static_cast<int>(std::floor(X(run->start)));
        int right = static_cast<int>(std::ceil(X(run->end)));
        // A run narrower than three pixels is widened from its left end. For example, 50.2 to 50.2
        // floors to 50 and ceils to 51, and becomes 49 to 51.
        if (right - left + 1 < HighlightMinimumWidth) {
            left -= 1;
            right = left + HighlightMinimumWidth - 1;
        }
        const int top = block.top() + run->cell * rowHeight - 1;
        // Spans from a pixel above the row's top to the first pixel below the row.
        const QRect outline(QPoint(left, top), QPoint(right, top + rowHeight + 1));
        m_painter.save();
        // The clip reaches 2 pixels above and below the block so the outline shows on the first
        // and last rows, but is cut at the block's sides.
        m_painter.setClipRect(block.adjusted(0, -2, 0, 2));
        m_painter.setRenderHint(QPainter::Antialiasing, false);
        m_painter.setPen(QPen(m_colours.highlight, 2));
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(outline);
        m_painter.restore();
    }

    // A letter per row, or every few rows where the rows are lower than the letters: as many
    // as fit without touching.
    void PaintCellLetters(const QRect& block)
    {
        const int rowHeight = m_layout.cellRowHeight;
        QFont font = ChartFont();
        // Letter size follows the row height but stays between 7 and 10 pixels.
        font.setPixelSize(std::clamp(rowHeight, 7, 10));
        const QFontMetrics metrics(font);
        // The step uses the tight height of all twenty letters together, the tallest ink any of
        // them has.
        const int every = CellLetterStep(rowHeight, metrics.tightBoundingRect(QString::fromLatin1(CellLetters)).height());
        m_painter.save();
        m_painter.setFont(font);
        m_painter.setPen(m_colours.text);
        for (int cell = 0; cell < CellCount; cell += every) {
            const int middle = block.top() + cell * rowHeight + rowHeight / 2;
            // A 26-pixel box ending 4 pixels left of the block, centred on the row.
            const QRect label(block.left() - 30, middle - metrics.height() / 2, 26, metrics.height());
            m_painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter, QString(QLatin1Char(CellLetters[cell])));
        }
        m_painter.restore();
    }

    void PaintTimeAxis()
    {
        const QRect& axis = m_layout.timeAxis;
        // The same character width TimeTicks was given in the constructor, so each label's box
        // matches the room reserved for it.
        const double charWidth = TimeLabelCharWidth(QFontMetricsF(ChartFont(), m_painter.device()));
        m_painter.setRenderHint(QPainter::Antialiasing, false);
        m_painter.setPen(m_colours.text);
        for (const TimeTick& tick : m_timeTicks) {
            const int x = static_cast<int>(std::lround(X(tick.time)));
            m_painter.drawLine(x, axis.top(), x, axis.top() + TickLength);
            // labelLeft counts from the plots' left edge, not from the image.
            const QRectF box(m_layout.Left() + tick.labelLeft, axis.top() + TickLength + 1,
                             static_cast<double>(tick.label.size()) * charWidth, m_metrics.height());
            m_painter.drawText(box, Qt::AlignHCenter | Qt::AlignVCenter, Latin1(tick.label));
        }
    }

    // The selection's figures, or the hint, on the line under the legend.
    void PaintStrip()
    {
        if (m_layout.strip.isEmpty())
            return;
        const QRect& strip = m_layout.strip;
        if (m_view.selection)
            m_painter.fillRect(strip, m_colours.stripBackground);
        m_painter.setPen(m_view.selection ? m_colours.text : m_colours.hint);
        // The text starts at the plots' left edge and is elided to the strip's remaining width.
        const QRect text = strip.adjusted(m_layout.Left() - strip.left(), 0, 0, 0);
        m_painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                           m_metrics.elidedText(m_view.stripText, Qt::ElideRight, text.width()));
    }

    // The selected range shaded over the plots and the cell maps, with its edges.
    void PaintSelection()
    {
        const std::optional<TimeRange>& selection = m_view.selection;
        if (!selection || selection->to < m_view.range.from || selection->from > m_view.range.to)
            return;
        const QRect blocks = m_layout.Blocks();
        const int left = std::max(static_cast<int>(std::floor(X(selection->from))), blocks.left());
        const int right = std::min(static_cast<int>(std::floor(X(selection->to))), blocks.right());
        m_painter.save();
        m_painter.setRenderHint(QPainter::Antialiasing, false);
        // Each block is shaded on its own so the gaps between them stay clear, and max(left,
        // right) keeps a rectangle from inverting.
        std::vector<QRect> parts(m_layout.plots.begin(), m_layout.plots.end());
        parts.insert(parts.end(), m_layout.cellMaps.begin(), m_layout.cellMaps.end());
        for (const QRect& part : parts)
            m_painter.fillRect(QRect(QPoint(left, part.top()), QPoint(std::max(left, right), part.bottom())),
                               m_colours.selectionShade);
        m_painter.setPen(QPen(m_colours.selectionEdge, 1));
        for (const double edge : {selection->from, selection->to})
            if (edge >= m_view.range.from && edge <= m_view.range.to) {
                // X(range.to) is Left + Columns, one past the last column, so clamping to
                // blocks.right keeps an edge at the range's end inside.
                const int x = std::min(static_cast<int>(std::floor(X(edge))), blocks.right());
                for (const QRect& part : parts)
                    m_painter.drawLine(x, part.top(), x, part.bottom());
            }
        m_painter.restore();
    }

    void PaintCursor()
    {
        if (!m_view.cursor || *m_view.cursor < m_view.range.from || *m_view.cursor > m_view.range.to)
            return;
        const QRect blocks = m_layout.Blocks();
        // As with the selection's edges, a cursor at the range's end is pulled onto the last
        // column.
        const int x = std::min(static_cast<int>(std::floor(X(*m_view.cursor))), blocks.right());
        m_painter.setRenderHint(QPainter::Antialiasing, false);
        m_painter.setPen(QPen(m_colours.cursor, 1));
        m_painter.drawLine(x, blocks.top(), x, blocks.bottom());
    }

    // These references must outlive the object; PaintChart keeps it for a single call only.
    QPainter& m_painter;
    QSize m_size;
    const ChartData& m_data;
    const ChartView& m_view;
    // Refers into the view's colours.
    const ChartColours& m_colours;
    ChartLayout m_layout;
    QFontMetrics m_metrics;
    std::vector<TimeTick> m_timeTicks;
};

} // namespace

ChartColours ChartColoursFor(const QPalette& palette)
{
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    const QColor highlight = palette.color(QPalette::Highlight);
    // grey(n) mixes n/255 of the way from text to base. With black text on white it gives (n, n,
    // n), the greys of the defaults.
    const auto grey = [&](int lightGrey) { return Mixed(text, base, lightGrey / 255.0); };
    ChartColours colours;
    colours.background = base;
    colours.text = grey(48);
    colours.frame = grey(176);
    colours.grid = grey(232);
    colours.zeroLine = grey(150);
    colours.cellBackground = grey(248);
    colours.cellSeparator = grey(226);
    colours.cursor = grey(20);
    colours.highlight = text;
    colours.selectionShade = highlight;
    // The palette's highlight at alpha 45, so the blocks show through the shade.
    colours.selectionShade.setAlpha(45);
    colours.selectionEdge = highlight;
    colours.stripBackground = Mixed(highlight, base, 0.9);
    colours.hint = grey(128);
    // A base darker than the text takes lighter curve and map colours; otherwise the defaults
    // stay.
    if (base.lightness() < text.lightness()) {
        colours.curves = {QColor(255, 107, 107), QColor(90, 170, 255), QColor(110, 205, 110)};
        colours.cellMaps = {QColor(255, 150, 60), QColor(180, 145, 230)};
    }
    return colours;
}

std::vector<TimeTick> ChartTimeTicks(QSize size, const TimeRange& range, bool strip)
{
    // Repeats the painter's layout and tick computation for the size, range and strip given.
    return TimeAxisTicks(LayOutChart(size, strip), size, range, QFontMetricsF(ChartFont()));
}

void PaintChart(QPainter& painter, QSize size, const ChartData& data, const ChartView& view)
{
    // A temporary: it and its references live only for this call.
    ChartPainter(painter, size, data, view).Paint();
}
