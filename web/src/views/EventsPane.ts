// The Events pane of a session: each cell event of the session or its range, sortable by any
// column, shown by mask and cell; selecting one selects the sample that set it.
import { sortByKeys } from '../tables/SortOrder';
import { VirtualGrid } from '../tables/VirtualGrid';
import type { EventsTable } from '../worker/protocol';
import { button, element } from './dom';

const CellLetters = 'ABCDEFGHIJKLMNOPQRST';

export class EventsPane {
  readonly element = element('section', 'events-pane');
  private readonly title = element('h2', '', 'Events');
  private readonly mask = element('select');
  private readonly cell = element('select');
  private readonly count = element('p', 'count');
  private readonly grid: VirtualGrid;
  private table: EventsTable | null = null;
  private order: number[] = [];
  private sortColumn: number | null = null;
  private ascending = true;

  constructor(
    private readonly countText: (count: number) => Promise<string>,
    private readonly onEvent: (event: number | null) => void,
    onExport: () => void,
  ) {
    this.element.setAttribute('aria-label', 'Events');
    this.mask.setAttribute('aria-label', 'Mask');
    this.mask.append(new Option('All masks', ''), new Option('OC', '0'), new Option('ODC', '1'));
    this.cell.setAttribute('aria-label', 'Cell');
    this.cell.append(new Option('All cells', ''));
    for (let c = 0; c < 20; ++c) this.cell.append(new Option(`Cell ${CellLetters[c]}`, String(c)));
    for (const choice of [this.mask, this.cell]) choice.addEventListener('change', () => this.filter());
    this.grid = new VirtualGrid({
      label: 'Events',
      className: 'events-grid',
      columns: [
        { title: 'Mask', align: 'center', width: '4.4rem' },
        { title: 'Cell', align: 'center', width: '3.8rem' },
        { title: 'Set', align: 'center', width: 'minmax(12.5rem, 1fr)' },
        { title: 'Cleared', align: 'center', width: 'minmax(12.5rem, 1fr)' },
        { title: 'Duration', align: 'right', width: '7rem' },
      ],
      onSort: (column) => this.sort(column),
      onSelect: (selection) => this.onEvent(selection.current >= 0 ? this.order[selection.current] : null),
    });
    this.count.setAttribute('role', 'status');
    const choices = element('div', 'events-choices');
    choices.append(this.mask, this.cell, button('Export Events\u2026', onExport));
    this.element.append(this.title, choices, this.grid.element, this.count);
  }

  // The events of the session, or of its range between the texts given.
  show(table: EventsTable, range: [string, string] | null): void {
    this.table = table;
    this.title.textContent = range ? `Events between ${range[0]} and ${range[1]}` : 'Events';
    this.filter();
  }

  // The events as listed, by index into the table.
  listed(): number[] {
    return [...this.order];
  }

  private filter(): void {
    const table = this.table;
    if (!table) return;
    const selected = this.grid.selection.current >= 0 ? this.order[this.grid.selection.current] : -1;
    const mask = this.mask.value === '' ? -1 : Number(this.mask.value);
    const cell = this.cell.value === '' ? -1 : Number(this.cell.value);
    this.order = [];
    for (let i = 0; i < table.texts.length; ++i)
      if ((mask < 0 || table.mask[i] === mask) && (cell < 0 || table.cell[i] === cell)) this.order.push(i);
    this.sortOrder();
    this.grid.setSource({ rows: async (from, to) => ({ texts: this.order.slice(from, to).map((i) => table.texts[i]) }) }, this.order.length);
    const row = this.order.indexOf(selected);
    if (row >= 0) this.grid.selectRow(row, false);
    else if (selected >= 0) this.onEvent(null);
    this.showCount();
  }

  private async showCount(): Promise<void> {
    const all = this.table?.texts.length ?? 0;
    const listed = this.order.length;
    const listedText = await this.countText(listed);
    this.count.textContent = listed === all
      ? (listed === 1 ? '1 event' : `${listedText} events`)
      : `${listedText} of ${await this.countText(all)} events`;
  }

  private sort(column: number): void {
    this.ascending = this.sortColumn === column ? !this.ascending : true;
    this.sortColumn = column;
    this.grid.setSorted(column, this.ascending);
    this.filter();
  }

  private sortOrder(): void {
    const table = this.table!;
    if (this.sortColumn === null) return;
    const keys = [table.mask, table.cell, table.setIndex, table.clearIndex, table.duration][this.sortColumn];
    sortByKeys(this.order, keys, this.ascending);
  }
}
