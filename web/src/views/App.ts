// The page: Open (a file input, or a file dropped anywhere), the sessions of the recording and
// a tab per open session. A recording is read in a worker of its own: the one open stays open
// until the new one is read, and Cancel ends the new one's worker.
import { CoreClient } from '../files/CoreClient';
import type { OpenedRecording, OpenedSession } from '../worker/protocol';
import { button, element } from './dom';
import { ProgressDialog } from './ProgressDialog';
import { SessionPanel } from './SessionPanel';
import { SessionsView } from './SessionsView';

interface Tab {
  tab: HTMLButtonElement;
  panel: HTMLElement;
  session: SessionPanel | null;
}

export class App {
  private readonly input = element('input');
  private readonly fileName = element('span', 'file-name');
  private readonly message = element('div', 'message');
  private readonly tabList = element('div', 'tabs');
  private readonly panels = element('div', 'panels');
  private readonly sessions: SessionsView;
  readonly progress: ProgressDialog;
  private readonly tabs: Tab[] = [];
  private client: CoreClient | null = null;
  // A worker started ahead, its module loaded, for the next recording to open.
  private spare: Promise<CoreClient> = CoreClient.start();
  private reading: CoreClient | null = null;
  private recording: OpenedRecording | null = null;

  constructor(root: HTMLElement) {
    this.input.type = 'file';
    this.input.accept = '.kvd';
    this.input.id = 'open-file';
    this.input.className = 'visually-hidden';
    this.input.addEventListener('change', () => {
      const file = this.input.files?.[0];
      if (file) this.open(file);
      this.input.value = '';
    });
    const open = element('label', 'button', 'Open\u2026');
    open.htmlFor = 'open-file';
    open.tabIndex = 0;
    open.title = 'Open a recording (.kvd); it is read here and sent nowhere';
    open.addEventListener('keydown', (event) => {
      if (event.key === 'Enter' || event.key === ' ') {
        event.preventDefault();
        this.input.click();
      }
    });
    const header = element('header', 'app-header');
    header.append(element('h1', '', 'Kovelo'), open, this.input, this.fileName);
    this.message.setAttribute('role', 'alert');
    this.message.hidden = true;
    this.message.addEventListener('click', () => (this.message.hidden = true));

    this.tabList.setAttribute('role', 'tablist');
    this.tabList.setAttribute('aria-label', 'Views');
    this.tabList.addEventListener('keydown', (event) => this.onTabKey(event));
    this.sessions = new SessionsView((number) => this.openSession(number));
    this.addTab('Sessions', this.sessions.element, null);
    this.tabs[0].tab.hidden = true;
    const welcome = element('p', 'welcome',
      'Open a recording (.kvd) with Open\u2026 or drop it here. It is read in this page: nothing is uploaded.');
    this.sessions.element.prepend(welcome);

    this.progress = new ProgressDialog(() => this.cancel());
    root.append(header, this.message, this.tabList, this.panels);
    this.acceptDrops(root);
    document.addEventListener('keydown', (event) => {
      if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'o') {
        event.preventDefault();
        this.input.click();
      }
    });
  }

  private acceptDrops(root: HTMLElement): void {
    const zone = element('div', 'drop-zone', 'Drop a recording to open it');
    zone.hidden = true;
    root.append(zone);
    let depth = 0;
    document.addEventListener('dragenter', (event) => {
      if (!event.dataTransfer?.types.includes('Files')) return;
      ++depth;
      zone.hidden = false;
    });
    document.addEventListener('dragleave', () => {
      depth = Math.max(0, depth - 1);
      if (depth === 0) zone.hidden = true;
    });
    document.addEventListener('dragover', (event) => event.preventDefault());
    document.addEventListener('drop', (event) => {
      event.preventDefault();
      depth = 0;
      zone.hidden = true;
      const file = event.dataTransfer?.files[0];
      if (file) this.open(file);
    });
  }

  // The worker's WebAssembly memory in bytes, for the benchmark.
  memory(): Promise<number> {
    return this.client ? this.client.call<number>('memory') : Promise.resolve(0);
  }

  showMessage(text: string): void {
    this.message.textContent = text;
    this.message.hidden = !text;
  }

  async open(file: File): Promise<void> {
    this.reading?.terminate();
    const client = await this.spare;
    this.spare = CoreClient.start();
    this.reading = client;
    this.progress.start(file.name);
    document.body.classList.add('busy');
    let opened: OpenedRecording;
    try {
      opened = await client.call<OpenedRecording>('open', [file], (done, total) => this.progress.progress(done, total));
    } catch (error) {
      client.terminate();
      if (this.reading === client) {
        this.reading = null;
        this.showMessage(error instanceof Error ? error.message : String(error));
      }
      return;
    } finally {
      if (this.reading === client) {
        this.progress.stop();
        document.body.classList.remove('busy');
      }
    }
    if (this.reading !== client) return;
    this.reading = null;
    if (opened.refusal) {
      client.terminate();
      this.showMessage(opened.refusal);
      return;
    }
    this.client?.terminate();
    this.client = client;
    this.recording = opened;
    for (const tab of this.tabs.splice(1)) {
      tab.tab.remove();
      tab.panel.remove();
    }
    this.showMessage(opened.warning);
    this.fileName.textContent = opened.name;
    document.title = `${opened.name} - Kovelo`;
    this.sessions.element.querySelector('.welcome')?.remove();
    this.tabs[0].tab.hidden = false;
    this.sessions.show(client, opened);
    this.select(this.tabs[0]);
    this.sessions.focus();
  }

  private cancel(): void {
    const client = this.reading;
    if (!client) return;
    this.reading = null;
    client.terminate();
    this.progress.stop();
    document.body.classList.remove('busy');
  }

  private async openSession(number: number): Promise<void> {
    const client = this.client;
    const recording = this.recording;
    if (!client || !recording) return;
    const opened = await client.call<OpenedSession>('openSession', [number]);
    if (opened.refusal) return this.showMessage(opened.refusal);
    const [[, start, end]] = await client.call<string[][]>('sessionRows', [[number - 1]]);
    const panel = new SessionPanel(client, opened.id, opened.rows, (text) => this.showMessage(text));
    const tab = this.addTab(`${start} - ${end}`, panel.element, panel, recording.name);
    this.select(tab);
    panel.focus();
  }

  private addTab(title: string, content: HTMLElement, session: SessionPanel | null, file = ''): Tab {
    const index = this.tabs.length;
    const tab = element('button', 'tab');
    tab.type = 'button';
    tab.setAttribute('role', 'tab');
    tab.id = `tab${Date.now()}${index}`;
    tab.append(element('span', 'tab-title', title));
    if (file) tab.append(element('span', 'tab-file', file));
    const panel = element('section', 'panel');
    panel.setAttribute('role', 'tabpanel');
    panel.setAttribute('aria-labelledby', tab.id);
    panel.append(content);
    const entry: Tab = { tab, panel, session };
    tab.addEventListener('click', () => this.select(entry));
    if (session) {
      const close = button('\u00D7', () => this.closeTab(entry), 'Close (Delete on the tab)');
      close.className = 'tab-close';
      close.setAttribute('aria-label', `Close ${title}`);
      close.tabIndex = -1;
      close.addEventListener('click', (event) => event.stopPropagation());
      tab.append(close);
    }
    this.tabList.append(tab);
    this.panels.append(panel);
    this.tabs.push(entry);
    return entry;
  }

  private select(entry: Tab): void {
    for (const tab of this.tabs) {
      const selected = tab === entry;
      tab.tab.setAttribute('aria-selected', String(selected));
      tab.tab.tabIndex = selected ? 0 : -1;
      tab.panel.hidden = !selected;
    }
  }

  private closeTab(entry: Tab): void {
    const index = this.tabs.indexOf(entry);
    if (index <= 0) return;
    entry.session?.close();
    entry.tab.remove();
    entry.panel.remove();
    this.tabs.splice(index, 1);
    this.select(this.tabs[Math.min(index, this.tabs.length - 1)]);
  }

  private onTabKey(event: KeyboardEvent): void {
    const shown = this.tabs.filter((tab) => !tab.tab.hidden);
    const current = shown.findIndex((tab) => tab.tab.getAttribute('aria-selected') === 'true');
    const step = event.key === 'ArrowRight' ? 1 : event.key === 'ArrowLeft' ? -1 : 0;
    if (step === 0) {
      if (event.key === 'Delete' && current > 0) this.closeTab(shown[current]);
      return;
    }
    event.preventDefault();
    const next = shown[(current + step + shown.length) % shown.length];
    this.select(next);
    next.tab.focus();
  }
}
