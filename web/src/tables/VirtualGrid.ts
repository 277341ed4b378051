// A list as an ARIA grid that draws only the rows in view: any number of rows scroll, and
// their texts are asked for only when they are drawn. Click, Shift+click, Ctrl+click, the
// arrows, Page Up/Down, Home, End and Ctrl+A select; Enter activates; Ctrl+C copies.
import { Selection } from './Selection';

export interface GridColumn {
  title: string;
  align: 'left' | 'center' | 'right';
  width: string;
}

// The texts of rows from to to (excluded), each with its tint and tooltip.
export interface GridRows {
  texts: string[][];
  tinted?: boolean[];
  titles?: string[];
}

export interface GridSource {
  rows(from: number, to: number): Promise<GridRows>;
}

export interface GridOptions {
  label: string;
  columns: GridColumn[];
  className?: string;
  // Called with a column's number when its title is clicked.
  onSort?: (column: number) => void;
  onSelect?: (selection: Selection) => void;
  onActivate?: (row: number) => void;
  onCopy?: (runs: [number, number][]) => void;
}

// Browsers cap an element's height; taller lists scroll in proportion.
const TallestSpacer = 8_000_000;
const Overscan = 8;
let gridCount = 0;

export class VirtualGrid {
  readonly element: HTMLDivElement;
  readonly selection = new Selection();
  private readonly header: HTMLDivElement;
  private readonly viewport: HTMLDivElement;
  private readonly spacer: HTMLDivElement;
  private readonly layer: HTMLDivElement;
  private readonly id = `grid${++gridCount}`;
  private source: GridSource | null = null;
  private rowCount = 0;
  private rowHeight = 20;
  private cache = new Map<number, { texts: string[]; tinted: boolean; title: string }>();
  private asked: [number, number] | null = null;
  private generation = 0;
  private drawPending = false;

  constructor(private readonly options: GridOptions) {
    this.element = document.createElement('div');
    this.element.className = `grid ${options.className ?? ''}`;
    this.element.setAttribute('role', 'grid');
    this.element.setAttribute('aria-label', options.label);
    this.element.setAttribute('aria-colcount', String(options.columns.length));
    this.element.setAttribute('aria-multiselectable', 'true');
    this.element.tabIndex = 0;
    this.element.style.setProperty('--columns', options.columns.map((c) => c.width).join(' '));
    // Rows are at least as wide as the columns' least widths (the first of minmax), and scroll
    // sideways where the list is narrower.
    const least = options.columns.map((c) => c.width.match(/^minmax\(([^,]+),/)?.[1] ?? c.width);
    this.element.style.setProperty('--least-width', `calc(${least.join(' + ')})`);

    this.header = document.createElement('div');
    this.header.className = 'grid-header';
    this.header.setAttribute('role', 'row');
    this.header.setAttribute('aria-rowindex', '1');
    options.columns.forEach((column, index) => {
      const cell = document.createElement('div');
      cell.setAttribute('role', 'columnheader');
      cell.className = `align-${column.align}`;
      cell.textContent = column.title;
      if (options.onSort) {
        cell.classList.add('sortable');
        cell.setAttribute('aria-sort', 'none');
        cell.addEventListener('click', () => options.onSort!(index));
      }
      this.header.append(cell);
    });

    this.viewport = document.createElement('div');
    this.viewport.className = 'grid-viewport';
    this.spacer = document.createElement('div');
    this.spacer.className = 'grid-spacer';
    this.layer = document.createElement('div');
    this.layer.className = 'grid-rows';
    this.layer.setAttribute('role', 'rowgroup');
    // The header stays at the top of the scrolled view and scrolls sideways with the rows.
    this.spacer.append(this.layer);
    this.viewport.append(this.header, this.spacer);
    this.element.append(this.viewport);

    this.viewport.addEventListener('scroll', () => this.draw());
    new ResizeObserver(() => this.draw()).observe(this.viewport);
    this.layer.addEventListener('mousedown', (event) => this.onMouseDown(event));
    this.layer.addEventListener('dblclick', (event) => {
      const row = this.rowAt(event);
      if (row >= 0) this.options.onActivate?.(row);
    });
    this.element.addEventListener('keydown', (event) => this.onKey(event));
  }

  // Shows rowCount rows of the source, scrolled to the top, nothing selected.
  setSource(source: GridSource, rowCount: number, keepSelection = false): void {
    this.source = source;
    this.rowCount = rowCount;
    this.cache.clear();
    this.asked = null;
    ++this.generation;
    if (!keepSelection) this.selection.clear();
    this.element.setAttribute('aria-rowcount', String(rowCount + 1));
    this.viewport.scrollTop = keepSelection ? this.viewport.scrollTop : 0;
    this.drawNow();
  }

  // Marks the column sorted, up or down; null for none.
  setSorted(column: number | null, ascending: boolean): void {
    Array.from(this.header.children).forEach((cell, index) => {
      if (this.options.onSort)
        cell.setAttribute('aria-sort', index === column ? (ascending ? 'ascending' : 'descending') : 'none');
    });
  }

  // Selects the row alone and scrolls it into the middle of the view.
  selectRow(row: number, notify = true): void {
    if (row < 0 || row >= this.rowCount) return;
    this.selection.select(row);
    this.scrollToRow(row, true);
    if (notify) this.options.onSelect?.(this.selection);
    this.drawNow();
  }

  focus(): void {
    this.element.focus();
  }

  // The height rows are seen in, below the header.
  private rowsHeight(): number {
    return Math.max(0, this.viewport.clientHeight - this.header.offsetHeight);
  }

  private visibleRows(): number {
    return Math.max(1, Math.floor(this.rowsHeight() / this.rowHeight));
  }

  private spacerHeight(): number {
    return Math.min(this.rowCount * this.rowHeight, TallestSpacer);
  }

  // The first row in view: exact while the spacer holds every row, else in proportion.
  private firstRow(): number {
    const height = this.spacerHeight();
    if (height === this.rowCount * this.rowHeight) return Math.floor(this.viewport.scrollTop / this.rowHeight);
    const room = Math.max(1, height - this.rowsHeight());
    const rows = Math.max(0, this.rowCount - this.visibleRows());
    return Math.round((this.viewport.scrollTop / room) * rows);
  }

  private scrollToRow(row: number, centre: boolean): void {
    const height = this.spacerHeight();
    const visible = this.visibleRows();
    const first = this.firstRow();
    if (!centre && row >= first && row < first + visible) return;
    const target = centre ? Math.max(0, row - Math.floor(visible / 2)) : row < first ? row : row - visible + 1;
    if (height === this.rowCount * this.rowHeight) {
      this.viewport.scrollTop = target * this.rowHeight;
    } else {
      const rows = Math.max(1, this.rowCount - visible);
      this.viewport.scrollTop = (target / rows) * Math.max(1, height - this.rowsHeight());
    }
  }

  // Draws the rows in view at the next frame.
  draw(): void {
    if (this.drawPending) return;
    this.drawPending = true;
    requestAnimationFrame(() => {
      this.drawPending = false;
      this.drawNow();
    });
  }

  private drawNow(): void {
    this.spacer.style.height = `${this.spacerHeight()}px`;
    const first = this.firstRow();
    const count = Math.min(this.visibleRows() + 2, Math.max(0, this.rowCount - first));
    const exact = this.spacerHeight() === this.rowCount * this.rowHeight;
    const top = exact ? first * this.rowHeight : Math.min(this.viewport.scrollTop, this.spacerHeight() - count * this.rowHeight);
    this.layer.style.transform = `translateY(${Math.max(0, top)}px)`;
    this.fetch(first, first + count);
    while (this.layer.children.length > count) this.layer.lastElementChild!.remove();
    while (this.layer.children.length < count) {
      const row = document.createElement('div');
      row.setAttribute('role', 'row');
      for (let c = 0; c < this.options.columns.length; ++c) {
        const cell = document.createElement('div');
        cell.setAttribute('role', 'gridcell');
        cell.className = `align-${this.options.columns[c].align}`;
        row.append(cell);
      }
      this.layer.append(row);
    }
    for (let i = 0; i < count; ++i) {
      const index = first + i;
      const row = this.layer.children[i] as HTMLDivElement;
      const data = this.cache.get(index);
      row.id = `${this.id}-row${index}`;
      row.dataset.row = String(index);
      row.setAttribute('aria-rowindex', String(index + 2));
      row.setAttribute('aria-selected', String(this.selection.has(index)));
      row.classList.toggle('current', index === this.selection.current);
      row.classList.toggle('tinted', data?.tinted ?? false);
      row.title = data?.title ?? '';
      for (let c = 0; c < row.children.length; ++c) row.children[c].textContent = data?.texts[c] ?? '';
    }
    const current = this.selection.current;
    if (current >= first && current < first + count) this.element.setAttribute('aria-activedescendant', `${this.id}-row${current}`);
    else this.element.removeAttribute('aria-activedescendant');
  }

  private fetch(from: number, to: number): void {
    if (!this.source || from >= to) return;
    let missingFrom = from;
    while (missingFrom < to && this.cache.has(missingFrom)) ++missingFrom;
    if (missingFrom === to) return;
    const wanted: [number, number] = [Math.max(0, from - Overscan), Math.min(this.rowCount, to + Overscan)];
    if (this.asked && this.asked[0] <= from && this.asked[1] >= to) return;
    this.asked = wanted;
    const generation = this.generation;
    this.source.rows(wanted[0], wanted[1]).then((rows) => {
      if (generation !== this.generation) return;
      if (this.cache.size > 4000) this.cache.clear();
      rows.texts.forEach((texts, i) =>
        this.cache.set(wanted[0] + i, { texts, tinted: rows.tinted?.[i] ?? false, title: rows.titles?.[i] ?? '' }));
      this.asked = null;
      this.draw();
    }, () => {
      this.asked = null;
    });
  }

  private rowAt(event: MouseEvent): number {
    const row = (event.target as HTMLElement).closest<HTMLElement>('[role=row]');
    return row?.dataset.row ? Number(row.dataset.row) : -1;
  }

  private onMouseDown(event: MouseEvent): void {
    if (event.button !== 0) return;
    const row = this.rowAt(event);
    if (row < 0) return;
    if (event.shiftKey) this.selection.extendTo(row);
    else if (event.ctrlKey || event.metaKey) this.selection.toggle(row);
    else this.selection.select(row);
    event.preventDefault();
    this.element.focus();
    this.options.onSelect?.(this.selection);
    this.drawNow();
  }

  private onKey(event: KeyboardEvent): void {
    const control = event.ctrlKey || event.metaKey;
    if (control && event.key.toLowerCase() === 'a') {
      this.selection.all(this.rowCount);
      this.options.onSelect?.(this.selection);
      this.drawNow();
      event.preventDefault();
      return;
    }
    if (control && event.key.toLowerCase() === 'c') {
      if (this.selection.runs.length) this.options.onCopy?.(this.selection.runs);
      event.preventDefault();
      return;
    }
    if (event.key === 'Enter') {
      if (this.selection.current >= 0) this.options.onActivate?.(this.selection.current);
      event.preventDefault();
      return;
    }
    const page = this.visibleRows() - 1;
    const steps: Record<string, number> = { ArrowDown: 1, ArrowUp: -1, PageDown: page, PageUp: -page };
    let row: number;
    if (event.key in steps) row = Math.max(0, this.selection.current) + (this.selection.current < 0 ? 0 : steps[event.key]);
    else if (event.key === 'Home') row = 0;
    else if (event.key === 'End') row = this.rowCount - 1;
    else return;
    event.preventDefault();
    if (this.rowCount === 0) return;
    row = Math.min(this.rowCount - 1, Math.max(0, row));
    if (event.shiftKey) this.selection.extendTo(row);
    else this.selection.select(row);
    this.scrollToRow(row, false);
    this.options.onSelect?.(this.selection);
    this.drawNow();
  }
}
