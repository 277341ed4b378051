// The chart of a session's list on a canvas: the curves and cell maps over time, drawn from
// the decimated columns the worker sends for the range shown. The wheel zooms, a drag pans,
// Shift+drag zooms to the band, a double-click shows everything, a click selects the row at
// or before the time, Ctrl+drag selects a range whose edges then drag, Esc clears it. With
// the keyboard: the arrows pan, + and - zoom, Home shows everything, Shift and the arrows
// select a range.
import type { ChartFrame, ChartOutline, SelectedRange } from '../worker/protocol';
import { chartColours, type ChartColours } from './ChartColours';
import { blocksOf, CellCount, ChartFont, contains, layOutChart, LineHeight, type ChartLayout, type Rect } from './ChartLayout';

export interface TimeRange {
  from: number;
  to: number;
}

export type ViewChange =
  | { kind: 'whole' }
  | { kind: 'set'; range: TimeRange }
  | { kind: 'zoom'; range: TimeRange; anchor: number; factor: number }
  | { kind: 'pan'; range: TimeRange; offset: number };

export interface FrameRequest {
  change: ViewChange;
  columns: number;
  intervals: number[];
  charWidth: number;
  before: number;
  after: number;
}

// What the chart asks of the worker.
export interface ChartBackend {
  outline(): Promise<ChartOutline>;
  frame(request: FrameRequest): Promise<{ range: TimeRange; frame: ChartFrame }>;
  rowAt(time: number): Promise<number>;
  rowTime(row: number): Promise<number>;
  hover(row: number): Promise<string[]>;
  selectRange(a: number, b: number): Promise<SelectedRange | null>;
}

export interface CellOutline {
  map: number;
  cell: number;
  from: number;
  to: number;
}

const CurveTitles = ['Temperature (\u00B0C)', 'Stack', 'Charge rate'];
const AxisTitles = ['Temp', 'Stack', 'Charge'];
const MapTitles = ['OC', 'ODC'];
const CellLetters = 'ABCDEFGHIJKLMNOPQRST';
const Months = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
const ValueTickSpacing = 26;
const TickLength = 5;
const LegendGap = 12;
const EdgeMargin = 2;
const ClickSlack = 4;
const EdgeSlack = 4;
const WheelZoom = 0.8;
const HighlightMinimumWidth = 3;
const RangeHint = 'Ctrl+drag: select a range';

type Drag = 'none' | 'pan' | 'band' | 'range' | 'edge';

export class ChartView {
  readonly canvas: HTMLCanvasElement;
  readonly element: HTMLDivElement;
  private readonly tip: HTMLDivElement;
  private readonly said: HTMLParagraphElement;
  private readonly context: CanvasRenderingContext2D;
  private backend: ChartBackend | null = null;
  private outline: ChartOutline | null = null;
  private range: TimeRange = { from: 0, to: 1 };
  private frame: ChartFrame = {};
  private colours: ChartColours;
  private layout!: ChartLayout;
  private width = 0;
  private height = 0;
  private cursor: number | null = null;
  private highlight: CellOutline | null = null;
  private selection: SelectedRange | null = null;
  private drag: Drag = 'none';
  private pressX = 0;
  private pressY = 0;
  private dragX = 0;
  private moved = false;
  private pressRange: TimeRange = { from: 0, to: 1 };
  private anchorTime = 0;
  // The frame asked for and the change waiting behind it: one request at a time, the latest wins.
  private inFlight = false;
  private waiting: ViewChange | null = null;
  private selecting = false;
  private selectWaiting: [number, number] | null = null;
  // Counts the clearings of the range: a selection asked for before one is dropped.
  private clearings = 0;
  private framesDrawn = 0;
  private hoverRow = -1;

  onRowClicked: (row: number) => void = () => {};
  onRangeChanged: (range: SelectedRange | null, settled: boolean) => void = () => {};

  constructor(label: string) {
    this.element = document.createElement('div');
    this.element.className = 'chart';
    this.canvas = document.createElement('canvas');
    this.canvas.tabIndex = 0;
    this.canvas.setAttribute('role', 'img');
    this.canvas.setAttribute('aria-label', label);
    this.tip = document.createElement('div');
    this.tip.className = 'chart-tip';
    this.tip.setAttribute('role', 'tooltip');
    this.tip.hidden = true;
    // The strip's text, for screen readers.
    this.said = document.createElement('p');
    this.said.className = 'visually-hidden chart-strip';
    this.said.setAttribute('role', 'status');
    this.element.append(this.canvas, this.tip, this.said);
    this.context = this.canvas.getContext('2d')!;
    const scheme = matchMedia('(prefers-color-scheme: dark)');
    this.colours = chartColours(scheme.matches);
    scheme.addEventListener('change', () => {
      this.colours = chartColours(scheme.matches);
      this.paint();
    });
    new ResizeObserver(() => this.resize()).observe(this.element);
    this.canvas.addEventListener('mousedown', (event) => this.onPress(event));
    window.addEventListener('mousemove', (event) => this.onMove(event));
    window.addEventListener('mouseup', (event) => this.onRelease(event));
    this.canvas.addEventListener('mouseleave', () => this.hideTip());
    this.canvas.addEventListener('dblclick', (event) => {
      event.preventDefault();
      this.drag = 'none';
      this.change({ kind: 'whole' });
    });
    this.canvas.addEventListener('wheel', (event) => this.onWheel(event), { passive: false });
    this.canvas.addEventListener('keydown', (event) => this.onKey(event));
  }

  // Shows the rows the backend stands for; the axis keeps its range when they span the same time.
  async setBackend(backend: ChartBackend): Promise<void> {
    this.backend = backend;
    const old = this.outline;
    this.outline = await backend.outline();
    const same = old && !old.empty && !this.outline.empty && old.first === this.outline.first && old.last === this.outline.last;
    await this.change(same ? { kind: 'set', range: this.range } : { kind: 'whole' });
  }

  // The cursor at a row's time; null for none.
  async setCursorRow(row: number | null): Promise<void> {
    if (row === null || !this.backend) this.cursor = null;
    else {
      const time = await this.backend.rowTime(row);
      this.cursor = Number.isNaN(time) ? null : time;
    }
    this.paint();
  }

  setHighlight(outline: CellOutline | null): void {
    this.highlight = outline;
    this.paint();
  }

  visibleRange(): TimeRange {
    return { ...this.range };
  }

  selectedRange(): SelectedRange | null {
    return this.selection;
  }

  // Whether a range is selected or on its way.
  hasRange(): boolean {
    return this.selection !== null || this.selecting;
  }

  clearRange(): void {
    this.clearings += 1;
    this.selectWaiting = null;
    if (!this.selection) return;
    this.selection = null;
    this.paint();
    this.onRangeChanged(null, true);
  }

  zoomToRange(): void {
    if (this.selection) this.change({ kind: 'set', range: { from: this.selection.from, to: this.selection.to } });
  }

  toPng(): Promise<Blob | null> {
    return new Promise((resolve) => this.canvas.toBlob(resolve, 'image/png'));
  }

  private resize(): void {
    const ratio = window.devicePixelRatio || 1;
    this.width = Math.max(1, this.element.clientWidth);
    this.height = Math.max(1, this.element.clientHeight);
    this.canvas.width = Math.round(this.width * ratio);
    this.canvas.height = Math.round(this.height * ratio);
    this.canvas.style.width = `${this.width}px`;
    this.canvas.style.height = `${this.height}px`;
    this.context.setTransform(ratio, 0, 0, ratio, 0, 0);
    this.context.font = ChartFont;
    this.layout = layOutChart(this.width, this.height, this.context.measureText('-1024.0').width);
    if (this.outline) this.change({ kind: 'set', range: this.range });
    else this.paint();
  }

  private timeLabelCharWidth(): number {
    const measure = (text: string) => this.context.measureText(text).width;
    return Months.reduce((width, month) => Math.max(width, measure(`${month}-00`) / 6), measure('00:00:00') / 8);
  }

  // Asks for the frame of the changed view; a change made meanwhile waits for it.
  private async change(change: ViewChange): Promise<void> {
    if (!this.backend || !this.outline || this.outline.empty || !this.layout) {
      this.paint();
      return;
    }
    if (this.inFlight) {
      this.waiting = change;
      return;
    }
    this.inFlight = true;
    try {
      this.context.font = ChartFont;
      const { range, frame } = await this.backend.frame({
        change,
        columns: this.layout.columns,
        intervals: this.layout.plots.map((plot) => Math.max(1, Math.floor(plot.height / ValueTickSpacing))),
        charWidth: this.timeLabelCharWidth(),
        before: this.layout.left - EdgeMargin,
        after: this.width - EdgeMargin - (this.layout.left + this.layout.columns),
      });
      this.range = range;
      this.frame = frame;
      this.paint();
    } finally {
      this.inFlight = false;
    }
    const next = this.waiting;
    this.waiting = null;
    if (next) await this.change(next);
  }

  private x(time: number): number {
    return this.layout.left + ((time - this.range.from) / (this.range.to - this.range.from)) * this.layout.columns;
  }

  private timeAt(x: number): number {
    return this.range.from + ((x - this.layout.left) / this.layout.columns) * (this.range.to - this.range.from);
  }

  paint(): void {
    if (!this.layout) return;
    const c = this.context;
    c.save();
    c.font = ChartFont;
    c.textBaseline = 'middle';
    c.fillStyle = this.colours.background;
    c.fillRect(0, 0, this.width, this.height);
    this.paintLegend();
    this.paintStrip();
    const blocks = blocksOf(this.layout);
    if (!this.outline || this.outline.empty || !this.frame.curves) {
      c.fillStyle = this.colours.text;
      c.textAlign = 'center';
      if (this.outline) c.fillText(this.outline.emptyText, blocks.x + blocks.width / 2, blocks.y + blocks.height / 2);
    } else {
      for (let curve = 0; curve < 3; ++curve) this.paintPlot(curve);
      for (let map = 0; map < 2; ++map) this.paintCellMap(map);
      this.paintTimeAxis();
      this.paintSelection();
      this.paintCursor();
      this.paintBand();
    }
    c.restore();
    ++this.framesDrawn;
    this.canvas.dataset.frames = String(this.framesDrawn);
    this.canvas.dataset.from = String(this.range.from);
    this.canvas.dataset.to = String(this.range.to);
  }

  private paintLegend(): void {
    const c = this.context;
    const legend = this.layout.legend;
    const middle = Math.floor(legend.y + legend.height / 2);
    const count = this.outline && !this.outline.empty ? this.outline.count : '';
    const countWidth = count ? c.measureText(count).width + LegendGap : 0;
    const keysEnd = legend.x + legend.width - countWidth;
    const keysWidth = (compact: boolean) => {
      const s = compact ? [16, 14, 8] : [24, 17, 18];
      return CurveTitles.reduce((w, t) => w + s[0] + c.measureText(t).width + s[2], 0)
        + MapTitles.reduce((w, t) => w + s[1] + c.measureText(t).width + s[2], 0);
    };
    const [line, patch, gap] = keysWidth(false) > keysEnd - this.layout.left ? [16, 14, 8] : [24, 17, 18];
    c.save();
    c.beginPath();
    c.rect(legend.x, legend.y, keysEnd - legend.x, legend.height);
    c.clip();
    let x = this.layout.left;
    c.textAlign = 'left';
    CurveTitles.forEach((title, curve) => {
      c.strokeStyle = this.colours.curves[curve];
      c.lineWidth = 2;
      c.beginPath();
      c.moveTo(x, middle);
      c.lineTo(x + line - 6, middle);
      c.stroke();
      c.fillStyle = this.colours.text;
      c.fillText(title, x + line, middle);
      x += line + c.measureText(title).width + gap;
    });
    MapTitles.forEach((title, map) => {
      c.fillStyle = this.colours.cellMaps[map];
      c.fillRect(x, middle - 4, 12, 9);
      c.fillStyle = this.colours.text;
      c.fillText(title, x + patch, middle);
      x += patch + c.measureText(title).width + gap;
    });
    c.restore();
    if (!count) return;
    const roomLeft = Math.min(x, keysEnd);
    let text = `${this.outline!.extent}   ${count}`;
    if (c.measureText(text).width > legend.x + legend.width - roomLeft) text = count;
    c.fillStyle = this.colours.text;
    c.textAlign = 'right';
    c.fillText(text, legend.x + legend.width, middle);
  }

  private paintStrip(): void {
    const c = this.context;
    const strip = this.layout.strip;
    if (!this.outline || this.outline.empty) return;
    if (this.selection) {
      c.fillStyle = this.colours.stripBackground;
      c.fillRect(strip.x, strip.y, strip.width, strip.height);
    }
    c.fillStyle = this.selection ? this.colours.text : this.colours.hint;
    c.textAlign = 'left';
    const text = this.selection ? this.selection.strip : RangeHint;
    if (this.said.textContent !== text) this.said.textContent = text;
    const room = strip.x + strip.width - this.layout.left;
    c.save();
    c.beginPath();
    c.rect(this.layout.left, strip.y, room, strip.height);
    c.clip();
    c.fillText(elided(c, text, room), this.layout.left, strip.y + strip.height / 2);
    c.restore();
  }

  private paintTimeGrid(block: Rect): void {
    const c = this.context;
    const axis = this.frame.timeAxis!;
    c.fillStyle = this.colours.grid;
    for (const time of axis.times) c.fillRect(Math.round(this.x(time)), block.y, 1, block.height);
  }

  private paintBlockTitle(block: Rect, title: string, colour: string): void {
    const c = this.context;
    c.save();
    c.fillStyle = colour;
    c.translate(this.layout.titleLeft + LineHeight / 2, block.y + block.height / 2);
    c.rotate(-Math.PI / 2);
    c.textAlign = 'center';
    c.fillText(elided(c, title, block.height), 0, 0);
    c.restore();
  }

  private paintPlot(curve: number): void {
    const c = this.context;
    const plot = this.layout.plots[curve];
    const data = this.frame.curves![curve];
    const bottom = plot.y + plot.height - 1;
    const y = (value: number) => bottom - ((value - data.low) / (data.high - data.low)) * (plot.height - 1);
    this.paintTimeGrid(plot);
    c.textAlign = 'right';
    data.ticks.forEach((value, i) => {
      const line = Math.round(y(value));
      c.fillStyle = Math.abs(value) < 1e-9 && curve === 2 ? this.colours.zeroLine : this.colours.grid;
      c.fillRect(plot.x, line, plot.width, 1);
      c.fillStyle = this.colours.text;
      c.fillText(data.labels[i], plot.x - 5, line);
    });
    strokeFrame(c, plot, this.colours.frame);
    this.paintBlockTitle(plot, AxisTitles[curve], this.colours.curves[curve]);
    c.save();
    c.beginPath();
    c.rect(plot.x + 1, plot.y + 1, plot.width - 2, plot.height - 2);
    c.clip();
    c.strokeStyle = this.colours.curves[curve];
    c.lineWidth = 1;
    c.beginPath();
    for (let i = 0; i < data.times.length; ++i) {
      const px = this.x(data.times[i]);
      const py = y(data.values[i]);
      if (i === 0) c.moveTo(px, py);
      else c.lineTo(px, py);
    }
    c.stroke();
    c.restore();
  }

  private paintCellMap(map: number): void {
    const c = this.context;
    const block = this.layout.cellMaps[map];
    const rowHeight = this.layout.cellRowHeight;
    c.fillStyle = this.colours.cellBackground;
    c.fillRect(block.x, block.y, block.width, block.height);
    this.paintTimeGrid(block);
    c.fillStyle = this.colours.cellSeparator;
    for (let row = 1; row < CellCount; ++row)
      if (rowHeight >= 5 || row % 5 === 0) c.fillRect(block.x, block.y + row * rowHeight, block.width, 1);
    c.fillStyle = this.colours.cellMaps[map];
    const fill = rowHeight >= 5 ? rowHeight - 1 : rowHeight;
    this.frame.cellMaps![map].forEach((spans, cell) => {
      const top = block.y + cell * rowHeight + (rowHeight >= 5 ? 1 : 0);
      for (let i = 0; i < spans.length; i += 2) c.fillRect(block.x + spans[i], top, spans[i + 1] - spans[i] + 1, fill);
    });
    strokeFrame(c, block, this.colours.frame);
    this.paintHighlight(map, block);
    this.paintCellLetters(block);
    this.paintBlockTitle(block, MapTitles[map], this.colours.cellMaps[map]);
  }

  private paintHighlight(map: number, block: Rect): void {
    const run = this.highlight;
    if (!run || run.map !== map || run.to < this.range.from || run.from > this.range.to) return;
    const c = this.context;
    const rowHeight = this.layout.cellRowHeight;
    let left = Math.floor(this.x(run.from));
    let right = Math.ceil(this.x(run.to));
    if (right - left + 1 < HighlightMinimumWidth) {
      left -= 1;
      right = left + HighlightMinimumWidth - 1;
    }
    const top = block.y + run.cell * rowHeight - 1;
    c.save();
    c.beginPath();
    c.rect(block.x, block.y - 2, block.width, block.height + 4);
    c.clip();
    c.strokeStyle = this.colours.highlight;
    c.lineWidth = 2;
    c.strokeRect(left, top, right - left + 1, rowHeight + 2);
    c.restore();
  }

  private paintCellLetters(block: Rect): void {
    const c = this.context;
    const rowHeight = this.layout.cellRowHeight;
    c.save();
    c.font = ChartFont.replace('11px', `${Math.min(10, Math.max(7, rowHeight))}px`);
    const metrics = c.measureText(CellLetters);
    const letterHeight = Math.ceil(metrics.actualBoundingBoxAscent + metrics.actualBoundingBoxDescent);
    const every = Math.max(1, Math.ceil((letterHeight + 1) / Math.max(rowHeight, 1)));
    c.fillStyle = this.colours.text;
    c.textAlign = 'right';
    for (let cell = 0; cell < CellCount; cell += every)
      c.fillText(CellLetters[cell], block.x - 4, block.y + cell * rowHeight + rowHeight / 2);
    c.restore();
  }

  private paintTimeAxis(): void {
    const c = this.context;
    const axis = this.layout.timeAxis;
    const ticks = this.frame.timeAxis!;
    const charWidth = this.timeLabelCharWidth();
    c.fillStyle = this.colours.text;
    c.textAlign = 'center';
    ticks.times.forEach((time, i) => {
      c.fillRect(Math.round(this.x(time)), axis.y, 1, TickLength);
      const label = ticks.labels[i];
      c.fillText(label, this.layout.left + ticks.lefts[i] + (label.length * charWidth) / 2, axis.y + TickLength + 1 + LineHeight / 2);
    });
  }

  private blockParts(): Rect[] {
    return [...this.layout.plots, ...this.layout.cellMaps];
  }

  private paintSelection(): void {
    const selection = this.selection;
    if (!selection || selection.to < this.range.from || selection.from > this.range.to) return;
    const c = this.context;
    const blocks = blocksOf(this.layout);
    const right = Math.min(Math.floor(this.x(selection.to)), blocks.x + blocks.width - 1);
    const left = Math.max(Math.floor(this.x(selection.from)), blocks.x);
    for (const part of this.blockParts()) {
      c.fillStyle = this.colours.selectionShade;
      c.fillRect(left, part.y, Math.max(left, right) - left + 1, part.height);
      c.fillStyle = this.colours.selectionEdge;
      for (const edge of [selection.from, selection.to])
        if (edge >= this.range.from && edge <= this.range.to)
          c.fillRect(Math.min(Math.floor(this.x(edge)), blocks.x + blocks.width - 1), part.y, 1, part.height);
    }
  }

  private paintCursor(): void {
    if (this.cursor === null || this.cursor < this.range.from || this.cursor > this.range.to) return;
    const blocks = blocksOf(this.layout);
    this.context.fillStyle = this.colours.cursor;
    this.context.fillRect(Math.min(Math.floor(this.x(this.cursor)), blocks.x + blocks.width - 1), blocks.y, 1, blocks.height);
  }

  private paintBand(): void {
    if (this.drag !== 'band' || !this.moved) return;
    const c = this.context;
    const blocks = blocksOf(this.layout);
    const left = Math.min(this.pressX, this.dragX);
    const width = Math.abs(this.dragX - this.pressX) + 1;
    c.fillStyle = this.colours.band;
    c.fillRect(left, blocks.y, width, blocks.height);
    c.strokeStyle = this.colours.selectionEdge;
    c.lineWidth = 1;
    c.strokeRect(left + 0.5, blocks.y + 0.5, width - 1, blocks.height - 1);
  }

  private position(event: MouseEvent): [number, number] {
    const box = this.canvas.getBoundingClientRect();
    return [event.clientX - box.left, event.clientY - box.top];
  }

  private drawable(): boolean {
    return !!this.outline && !this.outline.empty && !!this.frame.curves;
  }

  // The time of the selection's other edge when x is at one of its edges.
  private fixedEdgeNear(x: number, y: number): number | null {
    const selection = this.selection;
    if (!selection || !contains(blocksOf(this.layout), x, y)) return null;
    if (Math.abs(x - this.x(selection.from)) <= EdgeSlack) return selection.to;
    if (Math.abs(x - this.x(selection.to)) <= EdgeSlack) return selection.from;
    return null;
  }

  private onPress(event: MouseEvent): void {
    if (event.button !== 0 || !this.drawable()) return;
    event.preventDefault();
    this.canvas.focus();
    [this.pressX, this.pressY] = this.position(event);
    this.dragX = this.pressX;
    this.pressRange = { ...this.range };
    this.moved = false;
    const fixed = this.fixedEdgeNear(this.pressX, this.pressY);
    if (event.shiftKey) this.drag = 'band';
    else if (event.ctrlKey || event.metaKey) {
      this.drag = 'range';
      this.anchorTime = this.timeAt(this.pressX);
    } else if (fixed !== null) {
      this.drag = 'edge';
      this.anchorTime = fixed;
    } else this.drag = 'pan';
    this.hideTip();
  }

  private onMove(event: MouseEvent): void {
    const [x, y] = this.position(event);
    if (this.drag === 'none') {
      if (event.target !== this.canvas) return;
      this.canvas.style.cursor = this.fixedEdgeNear(x, y) !== null ? 'ew-resize' : '';
      this.showTip(x, y);
      return;
    }
    this.dragX = x;
    this.moved ||= Math.abs(x - this.pressX) + Math.abs(y - this.pressY) >= ClickSlack;
    if (!this.moved) return;
    if (this.drag === 'pan') {
      const offset = ((this.pressX - x) * (this.pressRange.to - this.pressRange.from)) / this.layout.columns;
      this.change({ kind: 'pan', range: this.pressRange, offset });
    } else if (this.drag === 'range' || this.drag === 'edge') {
      this.select(this.anchorTime, this.timeAt(x), false);
    } else this.paint();
  }

  private onRelease(event: MouseEvent): void {
    if (event.button !== 0 || this.drag === 'none') return;
    const drag = this.drag;
    this.drag = 'none';
    const [x] = this.position(event);
    if (!this.moved && drag !== 'edge') {
      const time = this.timeAt(this.pressX);
      if (drag === 'pan' && this.selection && (time < this.selection.from || time > this.selection.to)) this.clearRange();
      this.backend?.rowAt(time).then((row) => {
        if (row >= 0) this.onRowClicked(row);
      });
    } else if (drag === 'range' || drag === 'edge') {
      if (this.moved) this.select(this.anchorTime, this.timeAt(x), true);
    } else if (drag === 'band') {
      const a = this.timeAt(this.pressX);
      const b = this.timeAt(x);
      this.change({ kind: 'set', range: { from: Math.min(a, b), to: Math.max(a, b) } });
    }
    this.paint();
  }

  // Selects the samples between two times; while a drag goes on, one request at a time.
  private async select(a: number, b: number, settled: boolean): Promise<void> {
    if (!this.backend) return;
    if (this.selecting && !settled) {
      this.selectWaiting = [a, b];
      return;
    }
    this.selecting = true;
    const clearings = this.clearings;
    try {
      const range = await this.backend.selectRange(a, b);
      if (clearings !== this.clearings) return;
      this.selection = range;
      this.paint();
      this.onRangeChanged(range, settled);
    } finally {
      this.selecting = false;
    }
    const next = this.selectWaiting;
    this.selectWaiting = null;
    if (next && this.drag !== 'none') await this.select(next[0], next[1], false);
  }

  private onWheel(event: WheelEvent): void {
    if (!this.drawable()) return;
    event.preventDefault();
    const delta = event.deltaMode === 1 ? event.deltaY * 40 : event.deltaY;
    const notches = -delta / 100;
    if (notches === 0) return;
    const [x] = this.position(event);
    const anchor = Math.min(this.range.to, Math.max(this.range.from, this.timeAt(x)));
    this.change({ kind: 'zoom', range: this.range, anchor, factor: Math.pow(WheelZoom, notches) });
  }

  private onKey(event: KeyboardEvent): void {
    if (!this.drawable()) return;
    const span = this.range.to - this.range.from;
    const middle = (this.range.from + this.range.to) / 2;
    // Shift and the arrows move the range's end by a twentieth of the span shown, from the
    // cursor (or the middle) when there is none.
    if (event.shiftKey && (event.key === 'ArrowLeft' || event.key === 'ArrowRight')) {
      event.preventDefault();
      const anchor = this.selection?.from ?? this.cursor ?? middle;
      const end = this.selection?.to ?? anchor;
      this.select(anchor, end + (event.key === 'ArrowRight' ? span : -span) / 20, true);
      return;
    }
    const changes: Record<string, ViewChange> = {
      ArrowLeft: { kind: 'pan', range: this.range, offset: -span / 10 },
      ArrowRight: { kind: 'pan', range: this.range, offset: span / 10 },
      '+': { kind: 'zoom', range: this.range, anchor: middle, factor: WheelZoom },
      '=': { kind: 'zoom', range: this.range, anchor: middle, factor: WheelZoom },
      '-': { kind: 'zoom', range: this.range, anchor: middle, factor: 1 / WheelZoom },
      Home: { kind: 'whole' },
    };
    const change = changes[event.key];
    if (!change) return;
    event.preventDefault();
    this.change(change);
  }

  private async showTip(x: number, y: number): Promise<void> {
    if (!this.drawable() || !this.backend || !contains(blocksOf(this.layout), x, y)) return this.hideTip();
    const row = await this.backend.rowAt(this.timeAt(x));
    if (row < 0) return this.hideTip();
    if (row !== this.hoverRow) {
      this.hoverRow = row;
      this.tip.textContent = (await this.backend.hover(row)).join('\n');
    }
    this.tip.hidden = false;
    const left = Math.min(x + 14, this.width - this.tip.offsetWidth - 4);
    const top = Math.min(y + 16, this.height - this.tip.offsetHeight - 4);
    this.tip.style.transform = `translate(${Math.max(0, left)}px, ${Math.max(0, top)}px)`;
  }

  private hideTip(): void {
    this.tip.hidden = true;
    this.hoverRow = -1;
  }
}

function strokeFrame(c: CanvasRenderingContext2D, rect: Rect, colour: string): void {
  c.strokeStyle = colour;
  c.lineWidth = 1;
  c.strokeRect(rect.x + 0.5, rect.y + 0.5, rect.width - 1, rect.height - 1);
}

// The text cut to the width with an ellipsis.
function elided(c: CanvasRenderingContext2D, text: string, width: number): string {
  if (c.measureText(text).width <= width) return text;
  let length = text.length;
  while (length > 0 && c.measureText(`${text.slice(0, length)}\u2026`).width > width) --length;
  return `${text.slice(0, length)}\u2026`;
}
