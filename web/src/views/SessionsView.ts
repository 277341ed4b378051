// The recording's sessions: the numbered, sortable list with its count and the Statistics
// pane of the selected session. Enter or a double-click opens the session.
import type { CoreClient } from '../files/CoreClient';
import { sortByKeys } from '../tables/SortOrder';
import { VirtualGrid } from '../tables/VirtualGrid';
import type { OpenedRecording, PaneTexts } from '../worker/protocol';
import { element } from './dom';
import { StatisticsPanel } from './StatisticsPanel';

export class SessionsView {
  readonly element = element('div', 'sessions-view');
  private readonly grid: VirtualGrid;
  private readonly count = element('p', 'count');
  private readonly statistics = new StatisticsPanel();
  private recording: OpenedRecording | null = null;
  private client: CoreClient | null = null;
  // Session index (from 0) of each row as sorted.
  private order: number[] = [];
  private sortColumn: number | null = null;
  private ascending = true;
  private shown = -1;

  constructor(private readonly onOpen: (number: number) => void) {
    this.grid = new VirtualGrid({
      label: 'Sessions',
      className: 'sessions-grid',
      columns: [
        { title: '#', align: 'right', width: 'minmax(3.5rem, 0.4fr)' },
        { title: 'Start', align: 'center', width: 'minmax(12rem, 1fr)' },
        { title: 'End', align: 'center', width: 'minmax(12rem, 1fr)' },
        { title: 'Samples', align: 'right', width: 'minmax(6rem, 0.6fr)' },
      ],
      onSort: (column) => this.sort(column),
      onSelect: () => this.selected(),
      onActivate: (row) => this.onOpen(this.order[row] + 1),
    });
    this.count.setAttribute('role', 'status');
    const list = element('div', 'sessions-list');
    list.append(this.grid.element, this.count);
    this.element.append(list, this.statistics.element);
  }

  show(client: CoreClient, recording: OpenedRecording): void {
    this.client = client;
    this.recording = recording;
    this.order = Array.from({ length: recording.count }, (_, i) => i);
    this.sortColumn = null;
    this.ascending = true;
    this.grid.setSorted(null, true);
    this.count.textContent = recording.count === 1 ? '1 session' : `${recording.countText} sessions`;
    this.statistics.showNone('No session selected');
    this.shown = -1;
    this.reload(false);
    if (recording.count > 0) this.grid.selectRow(0);
  }

  focus(): void {
    this.grid.focus();
  }

  // The first selected session's number, from 1; 0 for none.
  selectedNumber(): number {
    const row = this.grid.selection.first();
    return row < 0 ? 0 : this.order[row] + 1;
  }

  private reload(keepSelection: boolean): void {
    const recording = this.recording!;
    const client = this.client!;
    this.grid.setSource({
      rows: async (from, to) => ({ texts: await client.call<string[][]>('sessionRows', [this.order.slice(from, to)]) }),
    }, recording.count, keepSelection);
  }

  // Sorts by the column; again for the other way; # brings back file order.
  private sort(column: number): void {
    const recording = this.recording;
    if (!recording) return;
    const selected = this.selectedNumber();
    this.ascending = this.sortColumn === column ? !this.ascending : true;
    this.sortColumn = column;
    if (column === 0) this.order.sort((a, b) => (a - b) * (this.ascending ? 1 : -1));
    else sortByKeys(this.order, [recording.start, recording.end, recording.samples][column - 1], this.ascending);
    this.grid.setSorted(column, this.ascending);
    this.reload(false);
    if (selected > 0) this.grid.selectRow(this.order.indexOf(selected - 1), false);
  }

  private async selected(): Promise<void> {
    const number = this.selectedNumber();
    if (number === this.shown || !this.client) return;
    this.shown = number;
    if (number === 0) return this.statistics.showNone('No session selected');
    const texts = await this.client.call<PaneTexts>('statistics', [number]);
    if (this.shown === number) this.statistics.show(texts);
  }
}
