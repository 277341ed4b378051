// The Statistics pane of the selected session, as the desktop's shows it.
import type { PaneTexts } from '../worker/protocol';
import { element } from './dom';

const CellLetters = 'ABCDEFGHIJKLMNOPQRST';

export class StatisticsPanel {
  readonly element = element('section', 'statistics');
  private readonly body = element('div', 'statistics-body');

  constructor() {
    this.element.setAttribute('aria-label', 'Statistics');
    this.element.append(element('h2', '', 'Statistics'), this.body);
    this.showNone('No session selected');
  }

  showNone(note: string): void {
    this.body.replaceChildren(element('p', 'note', note));
  }

  show(texts: PaneTexts): void {
    if (texts.error) return this.showNone(texts.error);
    const figures = element('table', 'figures');
    const row = (caption: string, values: string[], header = false) => {
      const line = figures.insertRow();
      const cell = element(header ? 'th' : 'td', 'caption', caption);
      line.append(cell);
      for (const value of values) {
        const field = element(header ? 'th' : 'td', 'value', value);
        if (values.length === 1) field.colSpan = 3;
        line.append(field);
      }
    };
    row('Duration', [texts.duration]);
    row('Samples', [texts.samples]);
    if (texts.gap) row('Gap', [texts.gap]);
    if (texts.undated) row('Undated', [texts.undated]);
    row('', ['Min', 'Mean', 'Max'], true);
    row('Temperature (\u00B0C)', texts.temperature);
    row('Stack', texts.stack);
    row('Charge rate', texts.chargeRate);
    row('Charging', [texts.charging]);
    row('Discharging', [texts.discharging]);
    row('Idle', [texts.idle]);
    row('Flag I samples', [texts.flagI]);
    row('Flag B samples', [texts.flagB]);

    const cells = element('table', 'cells');
    cells.setAttribute('aria-label', 'Cells');
    const head = cells.createTHead().insertRow();
    head.append(element('th'));
    for (const title of ['OC\nevents', 'OC\non-time', 'ODC\nevents', 'ODC\non-time']) head.append(element('th', '', title));
    const body = cells.createTBody();
    texts.cells.forEach((values, cell) => {
      const line = body.insertRow();
      const letter = element('th', '', CellLetters[cell]);
      letter.scope = 'row';
      line.append(letter);
      for (const value of values) line.append(element('td', 'value', value));
    });
    this.body.replaceChildren(figures, cells);
  }
}
