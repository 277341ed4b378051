/*
 * Places a chart's blocks for an image size using the chart font's line height. The legend and
 * optional strip go at the top, then three plots of equal height and two cell maps, with one gap
 * between each pair. The time axis goes under the maps. Times map to x and back over the plots'
 * columns. The cell maps' row height is chosen first, and the plots share what remains.
 */
#include "charts/ChartLayout.h"

#include <QFontMetrics>

#include <algorithm>

namespace {

constexpr int Margin = 8;
constexpr int RightMargin = 14;
constexpr int Gap = 14;
// The share of the blocks' height that the two cell maps take, and their row height limits.
constexpr double CellMapShare = 0.45;
constexpr int SmallestRow = 2;
constexpr int LargestRow = 9;

} // namespace

QFont ChartFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

double ChartLayout::X(const TimeRange& range, double time) const
{
    return Left() + (time - range.from) / range.Span() * Columns();
}

double ChartLayout::Time(const TimeRange& range, double x) const
{
    return range.from + (x - Left()) / Columns() * range.Span();
}

ChartLayout LayOutChart(QSize size, bool strip)
{
    const QFontMetrics metrics(ChartFont());
    const int line = metrics.height();
    ChartLayout layout;
    layout.legend = QRect(Margin, Margin / 2, size.width() - 2 * Margin, line + 8);
    layout.titleLeft = Margin;
    // The left edge leaves room for a rotated block title a line tall and a value label as wide as
    // "-1024.0".
    const int left = Margin + line + 6 + metrics.horizontalAdvance(QStringLiteral("-1024.0")) + 6;
    const int width = std::max(1, size.width() - left - RightMargin);
    const int axisHeight = 6 + line + 4;
    layout.timeAxis = QRect(left, size.height() - axisHeight - Margin / 2, width, axisHeight);

    if (strip)
        layout.strip = QRect(Margin, layout.legend.bottom() + 1, size.width() - 2 * Margin, line + 6);
    const int top = (strip ? layout.strip : layout.legend).bottom() + 1 + Gap / 2;
    // Five blocks leave four gaps between them.
    const int blocksHeight = std::max(0, layout.timeAxis.top() - top - 4 * Gap);
    // Example: 500 pixels for the blocks gives 500 × 0.45 / 40 = 5-pixel rows and maps of 100
    // pixels, so each plot gets (500 − 200) / 3 = 100.
    layout.cellRowHeight = std::clamp(static_cast<int>(blocksHeight * CellMapShare / (CellMapCount * CellCount)),
                                      SmallestRow, LargestRow);
    const int mapHeight = CellCount * layout.cellRowHeight;
    const int plotHeight = std::max(1, (blocksHeight - CellMapCount * mapHeight) / CurveCount);
    int y = top;
    for (QRect& plot : layout.plots) {
        plot = QRect(left, y, width, plotHeight);
        y += plotHeight + Gap;
    }
    for (QRect& map : layout.cellMaps) {
        map = QRect(left, y, width, mapHeight);
        y += mapHeight + Gap;
    }
    // The axis sits at the bottom only long enough to fix the blocks' height; it then moves up to
    // sit right under the ODC map.
    layout.timeAxis.moveTop(layout.cellMaps[ODCMap].bottom() + 1);
    return layout;
}

int CellLetterStep(int rowHeight, int letterHeight)
{
    const int needed = letterHeight + 1;
    // Rounds up. Rows 4 pixels tall with letters 7 tall need 8 pixels per letter, so a letter goes
    // every 2 rows.
    return std::max(1, (needed + rowHeight - 1) / std::max(rowHeight, 1));
}
