#pragma once

#include "charts/ChartData.h"
#include "charts/ChartLayout.h"
#include "charts/TimeTicks.h"

#include <QColor>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class QPainter;
class QPalette;

// The colours a chart is painted in; the defaults are those of a light background.
struct ChartColours
{
    QColor background{255, 255, 255};
    QColor text{48, 48, 48};
    QColor frame{176, 176, 176};
    QColor grid{232, 232, 232};
    QColor zeroLine{150, 150, 150};
    QColor cellBackground{248, 248, 248};
    QColor cellSeparator{226, 226, 226};
    QColor cursor{20, 20, 20};
    QColor highlight{0, 0, 0};
    QColor selectionShade{60, 120, 200, 45};
    QColor selectionEdge{60, 120, 200};
    QColor stripBackground{236, 242, 250};
    QColor hint{128, 128, 128};
    std::array<QColor, CurveCount> curves{QColor(214, 39, 40), QColor(31, 119, 180), QColor(44, 160, 44)};
    std::array<QColor, CellMapCount> cellMaps{QColor(255, 127, 14), QColor(148, 103, 189)};
};

// The colours of a chart on the palette's base: its text, the greys between the two, its
// highlight for the selected range, and curves and cell maps lighter on a dark base.
ChartColours ChartColoursFor(const QPalette& palette);

// A run of one cell's bit in one map, outlined on the chart; times as on the time axis.
struct CellHighlight
{
    CellMapKind map = OCMap;
    int cell = 0;
    double start = 0.0;
    double end = 0.0;

    bool operator==(const CellHighlight&) const = default;
};

// What a chart shows of its data: the range on the time axis, the time of the cursor, an
// outlined run and a selected range of time with the strip of its figures.
struct ChartView
{
    ChartView() = default;
    ChartView(const TimeRange& range, std::optional<double> cursor = {}, std::optional<CellHighlight> highlight = {})
        : range(range), cursor(cursor), highlight(highlight)
    {
    }

    TimeRange range;
    std::optional<double> cursor;
    std::optional<CellHighlight> highlight;
    // Whether the line under the legend holds the selection's strip.
    bool strip = false;
    // Shaded over the plots and cell maps.
    std::optional<TimeRange> selection;
    // The strip's text; with no selection a hint.
    QString stripText;
    ChartColours colours;
};

// The labelled time ticks of a chart of the size showing the range, as PaintChart draws them.
std::vector<TimeTick> ChartTimeTicks(QSize size, const TimeRange& range, bool strip = false);

// Paints the whole chart into the painter over a rectangle of the size at (0, 0): the
// widget, the saved PNG and kovelo-cli plot all draw through this.
void PaintChart(QPainter& painter, QSize size, const ChartData& data, const ChartView& view);
