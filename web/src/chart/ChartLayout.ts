// Where the parts of a chart lie, as the desktop lays its chart out: the legend line, the
// strip under it, the three plots, the OC and ODC cell maps and the time axis.
export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface ChartLayout {
  legend: Rect;
  strip: Rect;
  plots: Rect[];
  cellMaps: Rect[];
  cellRowHeight: number;
  timeAxis: Rect;
  titleLeft: number;
  left: number;
  columns: number;
}

export const ChartFont = '11px "DejaVu Sans", "Liberation Sans", Arial, sans-serif';
export const LineHeight = 13;
const Margin = 8;
const RightMargin = 14;
const Gap = 14;
const CellMapShare = 0.45;
const SmallestRow = 2;
const LargestRow = 9;
export const CellCount = 20;

export function layOutChart(width: number, height: number, labelWidth: number): ChartLayout {
  const line = LineHeight;
  const legend = { x: Margin, y: Margin / 2, width: width - 2 * Margin, height: line + 8 };
  const left = Math.round(Margin + line + 6 + labelWidth + 6);
  const columns = Math.max(1, width - left - RightMargin);
  const strip = { x: Margin, y: legend.y + legend.height, width: width - 2 * Margin, height: line + 6 };
  const top = strip.y + strip.height + Gap / 2;
  const axisHeight = 6 + line + 4;
  const axisTop = height - axisHeight - Margin / 2;
  const blocksHeight = Math.max(0, axisTop - top - 4 * Gap);
  const cellRowHeight = Math.min(LargestRow, Math.max(SmallestRow, Math.floor((blocksHeight * CellMapShare) / (2 * CellCount))));
  const mapHeight = CellCount * cellRowHeight;
  const plotHeight = Math.max(1, Math.floor((blocksHeight - 2 * mapHeight) / 3));
  let y = top;
  const plots: Rect[] = [];
  for (let i = 0; i < 3; ++i) {
    plots.push({ x: left, y, width: columns, height: plotHeight });
    y += plotHeight + Gap;
  }
  const cellMaps: Rect[] = [];
  for (let i = 0; i < 2; ++i) {
    cellMaps.push({ x: left, y, width: columns, height: mapHeight });
    y += mapHeight + Gap;
  }
  const timeAxis = { x: left, y: cellMaps[1].y + cellMaps[1].height, width: columns, height: axisHeight };
  return { legend, strip, plots, cellMaps, cellRowHeight, timeAxis, titleLeft: Margin, left, columns };
}

// From the top of the first plot to the bottom of the last cell map.
export function blocksOf(layout: ChartLayout): Rect {
  const top = layout.plots[0].y;
  const last = layout.cellMaps[1];
  return { x: layout.left, y: top, width: layout.columns, height: last.y + last.height - top };
}

export function contains(rect: Rect, x: number, y: number): boolean {
  return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
}
