// Go to Time: asks for a time, as kovelo-cli --from takes it.
import { button, element } from './dom';

export class GoToTimeDialog {
  private readonly dialog = element('dialog', 'goto-dialog');
  private readonly input = element('input');
  private readonly error = element('p', 'dialog-error');
  private onTime: (text: string) => Promise<string> = async () => '';

  constructor() {
    this.dialog.setAttribute('aria-label', 'Go to Time');
    const form = element('form');
    form.method = 'dialog';
    const heading = element('h2', '', 'Go to Time');
    const prompt = element('label', '', 'Select the sample at or before this time:');
    this.input.type = 'text';
    this.input.spellcheck = false;
    prompt.append(this.input);
    const forms = element('p', 'hint', 'For instance 2015-Feb-09 20:49:25 or 2015-02-09T20:49:25');
    this.error.setAttribute('role', 'alert');
    const actions = element('div', 'dialog-actions');
    const ok = element('button', 'default', 'OK');
    ok.type = 'submit';
    actions.append(ok, button('Cancel', () => this.dialog.close()));
    form.append(heading, prompt, forms, this.error, actions);
    form.addEventListener('submit', async (event) => {
      event.preventDefault();
      const refusal = await this.onTime(this.input.value);
      if (refusal) this.error.textContent = refusal;
      else this.dialog.close();
    });
    this.dialog.append(form);
    document.body.append(this.dialog);
  }

  // Opens with the text; onTime answers a refusal to show, or "" to close.
  open(text: string, onTime: (text: string) => Promise<string>): void {
    this.onTime = onTime;
    this.input.value = text;
    this.error.textContent = '';
    this.dialog.showModal();
    this.input.select();
  }
}
