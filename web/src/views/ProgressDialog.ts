// The progress of a recording that takes longer than about a second to read, with Cancel.
import { button, element } from './dom';

export class ProgressDialog {
  // How long a read goes on before the dialog shows, in milliseconds.
  shownAfter = 1000;
  private readonly dialog = element('dialog', 'progress-dialog');
  private readonly bar = element('progress');
  private readonly label = element('p');
  private timer = 0;

  constructor(onCancel: () => void) {
    this.dialog.setAttribute('aria-label', 'Reading');
    this.bar.max = 1;
    this.bar.value = 0;
    const actions = element('div', 'dialog-actions');
    actions.append(button('Cancel', onCancel));
    this.dialog.append(this.label, this.bar, actions);
    this.dialog.addEventListener('cancel', (event) => {
      event.preventDefault();
      onCancel();
    });
    document.body.append(this.dialog);
  }

  start(name: string): void {
    this.label.textContent = `Reading ${name}`;
    this.bar.value = 0;
    this.timer = window.setTimeout(() => this.dialog.showModal(), this.shownAfter);
  }

  progress(done: number, total: number): void {
    this.bar.value = total > 0 ? done / total : 0;
  }

  stop(): void {
    clearTimeout(this.timer);
    if (this.dialog.open) this.dialog.close();
  }
}
