// An open session: its sample list (Filter condenses runs), the Chart, the range selected on
// it with its strip, the Events pane, Go to Time, copying and the files.
import { ChartView, type ChartBackend, type FrameRequest, type TimeRange } from '../chart/ChartView';
import type { CoreClient } from '../files/CoreClient';
import { downloadBlob, saveFile } from '../files/Downloads';
import { VirtualGrid } from '../tables/VirtualGrid';
import type { ChartFrame, ChartOutline, EventsTable, FileRequest, Rows, SelectedRange } from '../worker/protocol';
import { button, element } from './dom';
import { EventsPane } from './EventsPane';
import { GoToTimeDialog } from './GoToTimeDialog';

const goToTime = new GoToTimeDialog();

export class SessionPanel {
  readonly element = element('div', 'session-panel');
  private readonly status = element('p', 'status');
  private readonly grid: VirtualGrid;
  private readonly chart: ChartView;
  private readonly chartBox = element('section', 'chart-box');
  private readonly rangeBar = element('div', 'range-bar');
  private readonly events: EventsPane;
  private readonly filterButton: HTMLButtonElement;
  private readonly chartButton: HTMLButtonElement;
  private readonly eventsButton: HTMLButtonElement;
  private filter = false;
  private rows = 0;
  private eventsTable: EventsTable | null = null;

  constructor(
    private readonly client: CoreClient,
    private readonly id: number,
    rowCount: number,
    private readonly showMessage: (message: string) => void,
  ) {
    this.rows = rowCount;
    const toolbar = element('div', 'session-toolbar');
    toolbar.setAttribute('role', 'toolbar');
    toolbar.setAttribute('aria-label', 'Session');
    this.filterButton = button('Filter', () => this.setFilter(!this.filter), 'One row per run of unchanged cell masks');
    this.chartButton = button('Chart', () => this.toggleChartShown());
    this.eventsButton = button('Events', () => this.toggleEvents());
    for (const pressed of [this.filterButton, this.chartButton, this.eventsButton]) pressed.setAttribute('aria-pressed', 'false');
    toolbar.append(
      this.filterButton, this.chartButton, this.eventsButton,
      button('Export\u2026', () => this.save({ kind: 'csv', filter: this.filter, from: NaN, to: NaN, order: null })),
      button('Extract\u2026', () => this.save({ kind: 'kvd', filter: false, from: NaN, to: NaN, order: null })),
      button('Go to Time\u2026', () => this.openGoToTime(), 'Ctrl+G'),
    );

    this.grid = new VirtualGrid({
      label: 'Samples',
      className: 'samples-grid',
      columns: [
        { title: 'Date/Time', align: 'center', width: 'minmax(12.5rem, 1.2fr)' },
        { title: 'F', align: 'center', width: '2.5rem' },
        { title: 'OC', align: 'center', width: 'minmax(12.5rem, 1fr)' },
        { title: 'ODC', align: 'center', width: 'minmax(12.5rem, 1fr)' },
        { title: 'Temp', align: 'right', width: 'minmax(4rem, 0.4fr)' },
        { title: 'Stack', align: 'right', width: 'minmax(4.3rem, 0.4fr)' },
        { title: 'Charge', align: 'right', width: 'minmax(5.4rem, 0.4fr)' },
      ],
      onSelect: (selection) => this.chart.setCursorRow(selection.runs.length ? selection.first() : null),
      onCopy: (runs) => this.copy(runs),
    });

    this.chart = new ChartView('Chart of the session');
    this.chart.onRowClicked = (row) => this.grid.selectRow(row);
    this.chart.onRangeChanged = (range, settled) => this.rangeChanged(range, settled);
    this.rangeBar.hidden = true;
    this.rangeBar.append(
      button('Zoom to Range', () => this.chart.zoomToRange()),
      button('Export Range\u2026', () => this.saveRange('csv')),
      button('Extract Range\u2026', () => this.saveRange('kvd')),
      button('Clear Range', () => this.chart.clearRange()),
    );
    const chartBar = element('div', 'chart-bar');
    chartBar.append(this.rangeBar, button('Save as PNG\u2026', () => this.savePng()));
    this.chartBox.setAttribute('aria-label', 'Chart');
    this.chartBox.append(chartBar, this.chart.element);
    this.chartBox.hidden = true;

    this.events = new EventsPane(
      (count) => this.client.call<string>('countText', [count]),
      (event) => this.selectEvent(event),
      () => this.saveEvents(),
    );
    this.events.element.hidden = true;

    const main = element('div', 'session-main');
    main.append(this.grid.element, this.chartBox);
    const body = element('div', 'session-body');
    body.append(main, this.events.element);
    this.status.setAttribute('role', 'status');
    this.element.append(toolbar, body, this.status);
    this.element.addEventListener('keydown', (event) => this.onKey(event));
    this.loadRows();
  }

  focus(): void {
    this.grid.focus();
  }

  close(): void {
    this.client.call('closeSession', [this.id]).catch(() => {});
  }

  private call<T>(op: string, ...args: unknown[]): Promise<T> {
    return this.client.call<T>(op, [this.id, ...args]);
  }

  private loadRows(keepSelection = false): void {
    const filter = this.filter;
    this.grid.setSource({
      rows: async (from, to) => {
        const rows = await this.call<Rows>('rows', filter, from, to);
        const counts = rows.counts;
        return {
          texts: rows.texts,
          tinted: counts ? Array.from(counts, (n) => n > 1) : undefined,
          titles: counts ? Array.from(counts, (n) => (n > 1 ? `Summarizes ${n} samples` : '')) : undefined,
        };
      },
    }, this.rows, keepSelection);
  }

  private async setFilter(on: boolean): Promise<void> {
    this.filter = on;
    this.filterButton.setAttribute('aria-pressed', String(on));
    this.rows = await this.call<number>('rowCount', on);
    this.loadRows();
    if (!this.chartBox.hidden) await this.chart.setBackend(this.chartBackend());
  }

  private chartBackend(): ChartBackend {
    const filter = this.filter;
    let outline: ChartOutline | null = null;
    return {
      outline: async () => (outline = await this.call<ChartOutline>('chartOutline', filter)),
      frame: (request: FrameRequest) =>
        this.call<{ range: TimeRange; frame: ChartFrame }>('chartView', filter, request, outline!.first, outline!.last),
      rowAt: (time) => this.call<number>('chartRowAt', filter, time),
      rowTime: (row) => this.call<number>('chartRowTime', filter, row),
      hover: (row) => this.call<string[]>('hoverLines', filter, row),
      selectRange: (a, b) => this.call<SelectedRange | null>('selectRange', a, b),
    };
  }

  private toggle(pane: HTMLElement, control: HTMLButtonElement): boolean {
    pane.hidden = !pane.hidden;
    control.setAttribute('aria-pressed', String(!pane.hidden));
    return !pane.hidden;
  }

  private async toggleChartShown(): Promise<void> {
    if (this.toggle(this.chartBox, this.chartButton)) await this.chart.setBackend(this.chartBackend());
  }

  private async toggleEvents(): Promise<void> {
    if (this.toggle(this.events.element, this.eventsButton)) await this.loadEvents();
  }

  private async loadEvents(): Promise<void> {
    const range = this.chart.selectedRange();
    const table = await this.call<EventsTable>('events', range?.from ?? NaN, range?.to ?? NaN);
    if (table.error) return this.showMessage(table.error);
    this.eventsTable = table;
    this.events.show(table, range ? [range.fromText, range.toText] : null);
  }

  private async selectEvent(event: number | null): Promise<void> {
    const table = this.eventsTable;
    if (event === null || !table) {
      this.chart.setHighlight(null);
      return;
    }
    const row = await this.call<number>('rowOfIndex', this.filter, table.setIndex[event]);
    if (row >= 0) this.grid.selectRow(row);
    const from = table.outlineFrom[event];
    const to = table.outlineTo[event];
    this.chart.setHighlight(Number.isNaN(from) || Number.isNaN(to) ? null : { map: table.mask[event], cell: table.cell[event], from, to });
  }

  private async rangeChanged(range: SelectedRange | null, settled: boolean): Promise<void> {
    this.rangeBar.hidden = !range;
    if (!settled) return;
    if (range) {
      const row = await this.call<number>('chartRowAt', this.filter, range.from);
      if (row >= 0) this.grid.selectRow(row, false);
      this.chart.setCursorRow(row >= 0 ? row : null);
    }
    if (!this.events.element.hidden) await this.loadEvents();
  }

  private async openGoToTime(): Promise<void> {
    const row = Math.max(0, this.grid.selection.first());
    const rows = this.rows > 0 ? await this.call<Rows>('rows', this.filter, row, row + 1) : null;
    goToTime.open(rows?.texts[0]?.[0] ?? '', async (text) => {
      const found = await this.call<{ row: number; message: string; error?: string }>('goToTime', this.filter, text);
      if (found.error) return found.error;
      if (found.row >= 0) this.grid.selectRow(found.row);
      this.status.textContent = found.message;
      this.grid.focus();
      return '';
    });
  }

  private async copy(runs: [number, number][]): Promise<void> {
    const text = await this.call<string>('copyText', this.filter, runs.flat());
    try {
      await navigator.clipboard.writeText(text);
    } catch {
      const area = element('textarea');
      area.value = text;
      document.body.append(area);
      area.select();
      document.execCommand('copy');
      area.remove();
    }
  }

  private async save(request: FileRequest): Promise<void> {
    const refusal = await saveFile(this.client, this.id, request);
    if (refusal) this.showMessage(refusal);
  }

  private saveRange(kind: 'csv' | 'kvd'): Promise<void> {
    const range = this.chart.selectedRange();
    if (!range) return Promise.resolve();
    return this.save({ kind, filter: kind === 'csv' && this.filter, from: range.from, to: range.to, order: null });
  }

  private saveEvents(): Promise<void> {
    const range = this.chart.selectedRange();
    return this.save({ kind: 'events', filter: false, from: range?.from ?? NaN, to: range?.to ?? NaN, order: this.events.listed() });
  }

  private async savePng(): Promise<void> {
    const name = await this.call<string>('proposedName', 'png', NaN, NaN);
    const blob = await this.chart.toPng();
    if (blob) downloadBlob(blob, name);
  }

  private onKey(event: KeyboardEvent): void {
    const control = event.ctrlKey || event.metaKey;
    if (control && event.key.toLowerCase() === 'g') {
      event.preventDefault();
      this.openGoToTime();
    } else if (event.key === 'Escape' && this.chart.hasRange()) {
      event.preventDefault();
      this.chart.clearRange();
    }
  }
}
