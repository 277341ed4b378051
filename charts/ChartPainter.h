#pragma once

#include "charts/ChartData.h"
#include "charts/ChartLayout.h"

#include <QColor>
#include <QString>

#include <optional>

class QPainter;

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
};

// The colours of the three curves and the two cell maps.
QColor CurveColour(ChartCurve curve);
QColor CellMapColour(CellMapKind map);

// Paints the whole chart into the painter over a rectangle of the size at (0, 0): the
// widget, the saved PNG and kovelo-cli plot all draw through this.
void PaintChart(QPainter& painter, QSize size, const ChartData& data, const ChartView& view);
