// The page in headless Chromium: the tour of the windows on the simulator's demo, held to the
// native kovelo-cli for every text, figure and file; a refused file, Cancel, the dark scheme,
// a narrow window, the single file under file:// and no request once the page has loaded.
// Screenshots go to build/web/screenshots/.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';

import { launch, serve } from './browser.mjs';
import { nativeBuild, nativeCli, webBuild } from './recordings.mjs';

const demo = path.join(nativeBuild, 'demo.kvd');
const shots = path.join(webBuild, 'screenshots');
let folder;
let browser;
let server;
let page;
let requests = [];

function cli(...args) {
  const done = spawnSync(nativeCli, args, { maxBuffer: 1 << 30 });
  assert.equal(done.status, 0, done.stderr.toString());
  return done.stdout;
}

function table(text) {
  return text.toString().trimEnd().split('\n').slice(1).map((line) => line.split('\t'));
}

// Waits for the check to return a value that is not false, undefined or null.
async function until(check, what, timeout = 60_000) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await check();
    if (value !== false && value !== undefined && value !== null) return value;
    if (Date.now() > end) throw new Error(`Timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

function grid(label) {
  return page.locator(`[role=grid][aria-label="${label}"]:visible`);
}

// The rows a grid draws: their index from 0, texts and whether they are selected.
function drawnRows(label) {
  return grid(label).locator('.grid-rows [role=row]').evaluateAll((rows) => rows.map((row) => ({
    row: Number(row.getAttribute('aria-rowindex')) - 2,
    texts: [...row.children].map((cell) => cell.textContent),
    selected: row.getAttribute('aria-selected') === 'true',
    tinted: row.classList.contains('tinted'),
    title: row.title,
  })));
}

// The drawn rows once their texts have come.
async function filledRows(label) {
  return until(async () => {
    const rows = await drawnRows(label);
    return rows.length > 0 && rows.every((row) => row.texts[0] !== '') && rows;
  }, `the rows of ${label}`);
}

async function selectedRow(label) {
  return until(async () => (await drawnRows(label)).find((row) => row.selected)?.row, `a selected row of ${label}`);
}

async function openFile(file) {
  await page.locator('#open-file').setInputFiles(file);
}

async function download(action) {
  const [file] = await Promise.all([page.waitForEvent('download'), action()]);
  return { name: file.suggestedFilename(), bytes: fs.readFileSync(await file.path()) };
}

async function shoot(name, target = page) {
  fs.mkdirSync(shots, { recursive: true });
  await target.screenshot({ path: path.join(shots, `${name}.png`) });
}

// A chart drawn again after the action.
async function redrawn(action) {
  const canvas = page.locator('canvas:visible');
  const frames = Number(await canvas.getAttribute('data-frames'));
  await action();
  await until(async () => Number(await canvas.getAttribute('data-frames')) > frames, 'the chart drawn again');
}

const stripNumber = (text) => text.replace(/[,.\u00a0\u202f']/g, '');

before(async () => {
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kovelo-page-'));
  fs.writeFileSync(path.join(folder, 'cut.kvd'), Buffer.alloc(1001));
  const big = spawnSync(path.join(nativeBuild, 'tools', 'kovelo-simulate'),
    ['--seed', '9', '--records', '6000000', '-o', path.join(folder, 'big.kvd')]);
  assert.equal(big.status, 0, big.stderr.toString());
  server = await serve(path.join(webBuild, 'site'));
  browser = await launch();
  await browser.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.url.slice(0, -1) });
  page = await browser.context.newPage();
  // Downloads as a Blob: the File System Access API's picker is a dialog no test can answer.
  await page.addInitScript(() => delete window.showSaveFilePicker);
  page.on('request', (request) => requests.push(request.url()));
  await page.goto(server.url);
  await page.locator('html[data-ready=true]').waitFor();
  requests = [];
});

after(async () => {
  await browser?.close();
  await server?.close();
  fs.rmSync(folder, { recursive: true, force: true });
});

const sessions = table(cli('sessions', demo));
// The session of the most samples, and its first and last time.
const longest = sessions.reduce((best, row) => (Number(row[3]) > Number(best[3]) ? row : best));
const number = Number(longest[0]);

test('the sessions of a recording opened by the file input, with their count and statistics', async () => {
  await openFile(demo);
  const rows = await filledRows('Sessions');
  assert.equal(await grid('Sessions').getAttribute('aria-rowcount'), String(sessions.length + 1));
  assert.deepEqual(rows.map((row) => row.texts.map((text, i) => (i === 3 ? stripNumber(text) : text))), sessions.slice(0, rows.length));
  assert.equal(await page.locator('.sessions-list .count').textContent(), `${sessions.length} sessions`);

  // The first session is selected; its statistics are those of kovelo-cli stats.
  const stats = JSON.parse(cli('stats', demo, '1', '--format', 'json')).sessions[0];
  const pane = page.locator('.statistics');
  await until(async () => (await pane.textContent()).includes('Duration'), 'the statistics');
  const figure = async (caption) => pane.locator('tr', { has: page.locator(`td.caption:text-is("${caption}")`) })
    .locator('td.value').allTextContents();
  const hms = (s) => `${Math.floor(s / 3600)}:${String(Math.floor(s / 60) % 60).padStart(2, '0')}:${String(s % 60).padStart(2, '0')}`;
  assert.deepEqual(await figure('Duration'), [hms(stats.duration_s)]);
  assert.deepEqual((await figure('Samples')).map(stripNumber), [String(stats.samples)]);
  assert.deepEqual(await figure('Temperature (\u00B0C)'),
    [stats.temperature.min, stats.temperature.mean, stats.temperature.max].map((v) => v.toFixed(2)));
  assert.deepEqual((await figure('Flag I samples')).map(stripNumber), [String(stats.flag_i_samples)]);
  const cellA = await pane.locator('table.cells tbody tr').first().locator('td').allTextContents();
  assert.equal(cellA[0] === '' ? 0 : Number(stripNumber(cellA[0])), stats.cells.OC.A.events);

  // Sorted by samples, then back in file order by #.
  await grid('Sessions').getByRole('columnheader', { name: 'Samples' }).click();
  const sorted = await filledRows('Sessions');
  const counts = sorted.map((row) => Number(stripNumber(row.texts[3])));
  assert.deepEqual(counts, [...counts].sort((a, b) => a - b));
  assert.equal(await grid('Sessions').getByRole('columnheader', { name: 'Samples' }).getAttribute('aria-sort'), 'ascending');
  await grid('Sessions').getByRole('columnheader', { name: '#' }).click();
  assert.equal((await filledRows('Sessions'))[0].texts[0], '1');
  await shoot('sessions-light');
});

test('a session opened by the keyboard lists its samples as kovelo-cli does, and Filter its summaries', async () => {
  const list = grid('Sessions');
  await list.focus();
  await page.keyboard.press('Home');
  for (let i = 1; i < number; ++i) await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  const tab = page.getByRole('tab', { name: new RegExp(`${longest[1]} - ${longest[2]}`) });
  await tab.waitFor();
  assert.match(await tab.textContent(), /demo\.kvd/);
  const samples = table(cli('samples', demo, String(number)));
  assert.equal(await grid('Samples').getAttribute('aria-rowcount'), String(samples.length + 1));
  const rows = await filledRows('Samples');
  assert.deepEqual(rows.map((row) => row.texts), samples.slice(0, rows.length).map((row) => row.slice(0, 7)));

  await page.getByRole('button', { name: 'Filter' }).click();
  const summaries = table(cli('samples', demo, String(number), '--filter'));
  await until(async () => (await grid('Samples').getAttribute('aria-rowcount')) === String(summaries.length + 1), 'the summaries');
  const filtered = await filledRows('Samples');
  assert.deepEqual(filtered.map((row) => row.texts), summaries.slice(0, filtered.length).map((row) => row.slice(0, 7)));
  filtered.forEach((row, i) => {
    const count = Number(summaries[i][7]);
    assert.equal(row.tinted, count > 1);
    assert.equal(row.title, count > 1 ? `Summarizes ${count} samples` : '');
  });
  assert.equal(await page.getByRole('button', { name: 'Filter' }).getAttribute('aria-pressed'), 'true');
});

test('Export and Extract download the bytes of kovelo-cli under the desktop\'s names', async () => {
  const stamp = (text) => {
    const months = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
    const [, y, mon, d, h, m] = text.match(/^(\d+)-(\w+)-(\d+) (\d+):(\d+)/);
    return `${y}-${String(months.indexOf(mon) + 1).padStart(2, '0')}${d}-${h}${m}`;
  };
  const csv = await download(() => page.getByRole('button', { name: 'Export\u2026' }).click());
  assert.equal(csv.name, `${stamp(longest[1])}.csv`);
  assert.ok(csv.bytes.equals(cli('export', demo, String(number), '--filter', '-o', '-')), 'filtered export');
  const kvd = await download(() => page.getByRole('button', { name: 'Extract\u2026' }).click());
  assert.equal(kvd.name, `Extract ${stamp(longest[1])}.kvd`);
  assert.ok(kvd.bytes.equals(cli('extract', demo, String(number), '-o', '-')), 'extract');
  await page.getByRole('button', { name: 'Filter' }).click();
  await until(async () => (await grid('Samples').getAttribute('aria-rowcount')) === String(Number(longest[3]) + 1), 'every sample');
});

test('copy puts the selected rows on the clipboard with a header line', async () => {
  const rows = await filledRows('Samples');
  const cells = (i) => grid('Samples').locator(`.grid-rows [role=row][aria-rowindex="${i + 2}"] [role=gridcell]`).first();
  await cells(rows[1].row).click();
  await cells(rows[3].row).click({ modifiers: ['Shift'] });
  await page.keyboard.press('Control+C');
  const samples = table(cli('samples', demo, String(number)));
  const expected = `Date/Time\tF\tOC\tODC\tTemp\tStack\tCharge\n${samples.slice(1, 4).map((row) => `${row.slice(0, 7).join('\t')}\n`).join('')}`;
  const copied = await until(async () => {
    const text = await page.evaluate(() => navigator.clipboard.readText());
    return text.startsWith('Date/Time') && text;
  }, 'the clipboard');
  assert.equal(copied, expected);
});

test('Go to Time selects the sample at or before the time, and says when it lies outside', async () => {
  const samples = table(cli('samples', demo, String(number)));
  await page.keyboard.press('Control+G');
  const dialog = page.getByRole('dialog', { name: 'Go to Time' });
  const input = dialog.locator('input');
  await input.fill('no time');
  await page.keyboard.press('Enter');
  await until(async () => /no time/.test(await page.locator('.dialog-error').textContent()), 'the refusal');
  const target = samples[Math.floor(samples.length / 2)][0];
  await input.fill(target);
  await page.keyboard.press('Enter');
  await dialog.waitFor({ state: 'hidden' });
  const row = await selectedRow('Samples');
  // The last sample at or before the time: one of its time, the next one later.
  assert.equal(samples[row][0], target);
  assert.ok(row === samples.length - 1 || samples[row + 1][0] !== target);

  await page.keyboard.press('Control+G');
  await input.fill('2000-01-01 00:00:00');
  await page.keyboard.press('Enter');
  await dialog.waitFor({ state: 'hidden' });
  assert.equal(await selectedRow('Samples'), 0);
  assert.match(await page.locator('.session-panel:visible .status').textContent(), /is before the session: its first sample is selected/);
});

test('the chart: shown, zoomed by the wheel, panned, a range by Ctrl+drag with its files', async () => {
  await page.getByRole('button', { name: 'Chart', exact: true }).click();
  const canvas = page.locator('canvas:visible');
  await until(async () => Number(await canvas.getAttribute('data-frames')) > 0 && (await canvas.getAttribute('data-from')) !== '0', 'the chart');
  const box = await canvas.boundingBox();
  const span = async () => Number(await canvas.getAttribute('data-to')) - Number(await canvas.getAttribute('data-from'));
  const whole = await span();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 3);
  await redrawn(() => page.mouse.wheel(0, -300));
  await until(async () => (await span()) < whole * 0.8, 'the zoom');
  const from = Number(await canvas.getAttribute('data-from'));
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 3);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width / 2 - 100, box.y + box.height / 3, { steps: 5 });
  await page.mouse.up();
  await until(async () => Number(await canvas.getAttribute('data-from')) > from, 'the pan');
  await redrawn(() => canvas.dblclick({ position: { x: box.width / 2, y: box.height / 3 } }));
  await until(async () => Math.abs((await span()) - whole) < 1e-6, 'the whole session');

  // A click selects the row at or before its time.
  await canvas.click({ position: { x: box.width * 0.6, y: box.height / 3 } });
  await until(async () => (await selectedRow('Samples')) > 0, 'the clicked sample selected');

  // Ctrl+drag selects a range; its strip tells what kovelo-cli stats tells of it.
  await page.mouse.move(box.x + box.width * 0.3, box.y + box.height / 3);
  await page.keyboard.down('Control');
  await page.mouse.down();
  await page.mouse.move(box.x + box.width * 0.6, box.y + box.height / 3, { steps: 8 });
  await page.mouse.up();
  await page.keyboard.up('Control');
  const strip = await until(async () => {
    const text = await page.locator('.chart-strip:visible').textContent();
    return !text.startsWith('Ctrl') && text;
  }, 'the range strip');
  const [, first, last, count] = strip.match(/^(\S+ \S+) - (\S+ \S+)\s+(\S+) samples/);
  const stats = JSON.parse(cli('stats', demo, String(number), '--from', first, '--to', last, '--format', 'json')).sessions[0];
  assert.equal(Number(stripNumber(count)), stats.samples);
  assert.equal(stats.start, first);
  assert.equal(stats.end, last);

  const csv = await download(() => page.getByRole('button', { name: 'Export Range\u2026' }).click());
  assert.ok(csv.bytes.equals(cli('export', demo, String(number), '--from', first, '--to', last, '-o', '-')), 'range export');
  const kvd = await download(() => page.getByRole('button', { name: 'Extract Range\u2026' }).click());
  assert.ok(kvd.bytes.equals(cli('extract', demo, String(number), '--from', first, '--to', last, '-o', '-')), 'range extract');
  assert.match(kvd.name, /^Extract \d{4}-\d{4}-\d{4}\.kvd$/);

  // Events of the range, then of the whole session once Esc clears it.
  await page.getByRole('button', { name: 'Events', exact: true }).click();
  await until(async () => (await page.locator('.events-pane h2').textContent()) === `Events between ${first} and ${last}`, 'the range events');
  await filledRows('Events');
  await shoot('range-light');
  await canvas.focus();
  await page.keyboard.press('Escape');
  await until(async () => (await page.locator('.events-pane h2').textContent()) === 'Events', 'the session events');
  assert.equal(await page.locator('.chart-strip:visible').textContent(), 'Ctrl+drag: select a range');

  // With the keyboard: Shift and the arrows select a range from the cursor, Esc clears it.
  await canvas.focus();
  await page.keyboard.press('Shift+ArrowRight');
  await page.keyboard.press('Shift+ArrowRight');
  await until(async () => /samples/.test(await page.locator('.chart-strip:visible').textContent()), 'a range by the keyboard');
  await page.keyboard.press('Escape');
  await until(async () => (await page.locator('.chart-strip:visible').textContent()) === 'Ctrl+drag: select a range', 'the range cleared');

  const png = await download(() => page.getByRole('button', { name: 'Save as PNG\u2026' }).click());
  assert.ok(png.bytes.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])));
  assert.match(png.name, /\.png$/);
});

test('events are listed as kovelo-cli events lists them, filtered, linked to the list and exported as listed', async () => {
  const events = table(cli('events', demo, String(number)));
  assert.equal(await grid('Events').getAttribute('aria-rowcount'), String(events.length + 1));
  const rows = await filledRows('Events');
  const expected = (row) => [row[0], row[1], row[2], row[4], row[6]];
  assert.deepEqual(rows.map((row) => row.texts.slice(0, 4)), events.slice(0, rows.length).map((row) => expected(row).slice(0, 4)));

  // Selecting an event selects the sample that set it.
  // Sessions lie one after another in the file.
  const startIndex = sessions.slice(0, number - 1).reduce((sum, row) => sum + Number(row[3]), 0);
  await grid('Events').locator('.grid-rows [role=row]').first().locator('[role=gridcell]').first().click();
  const setRow = Number(events[0][3]) - startIndex;
  await until(async () => (await selectedRow('Samples')) === setRow, `sample ${setRow} selected`);

  await page.getByRole('combobox', { name: 'Mask' }).selectOption({ label: 'ODC' });
  const odc = events.filter((row) => row[0] === 'ODC');
  await until(async () => (await grid('Events').getAttribute('aria-rowcount')) === String(odc.length + 1), 'the ODC events');
  assert.equal(await page.locator('.events-pane .count').textContent(), `${odc.length} of ${events.length} events`);
  await grid('Events').getByRole('columnheader', { name: 'Duration' }).click();
  await grid('Events').getByRole('columnheader', { name: 'Duration' }).click();
  const listed = [...odc].map((row, i) => [row, i]).sort((a, b) => Number(b[0][6]) - Number(a[0][6]) || b[1] - a[1]).map(([row]) => row);
  const file = await download(() => page.getByRole('button', { name: 'Export Events\u2026' }).click());
  const csv = table(cli('events', demo, String(number), '--format', 'csv').toString().replaceAll(',', '\t'));
  const byKey = new Map(csv.map((row) => [`${row[0]}${row[1]}${row[3]}`, row]));
  const header = cli('events', demo, String(number), '--format', 'csv').toString().split('\n')[0];
  const expectedCsv = `${header}\n${listed.map((row) => `${byKey.get(`${row[0]}${row[1]}${row[3]}`).join(',')}\n`).join('')}`;
  assert.equal(file.bytes.toString(), expectedCsv);
  assert.match(file.name, /^Events \d{4}-\d{4}-\d{4}\.csv$/);
  await shoot('events-light');
});

test('a refused file leaves the recording open and says why; Cancel keeps it too', async () => {
  await page.getByRole('tab', { name: 'Sessions' }).click();
  await openFile(path.join(folder, 'cut.kvd'));
  await until(async () => (await page.getByRole('alert').textContent()) === 'File size is not a multiple of sample size', 'the refusal');
  assert.equal(await page.locator('.file-name').textContent(), 'demo.kvd');
  assert.equal(await grid('Sessions').getAttribute('aria-rowcount'), String(sessions.length + 1));

  // Reading takes less than a second here: the dialog shows at once, and Cancel is pressed as
  // soon as it does, while the worker still reads.
  await page.evaluate(() => {
    window.kovelo.progress.shownAfter = 0;
    const dialog = document.querySelector('dialog.progress-dialog');
    new MutationObserver((_, observer) => {
      if (!dialog.open) return;
      observer.disconnect();
      window.cancelledWhileOpen = true;
      dialog.querySelector('button').click();
    }).observe(dialog, { attributes: true });
  });
  await openFile(path.join(folder, 'big.kvd'));
  await until(() => page.evaluate(() => window.cancelledWhileOpen), 'Cancel');
  await page.locator('dialog.progress-dialog').waitFor({ state: 'hidden' });
  await page.evaluate(() => (window.kovelo.progress.shownAfter = 1000));
  assert.equal(await page.locator('.file-name').textContent(), 'demo.kvd');
  assert.equal(await grid('Sessions').getAttribute('aria-rowcount'), String(sessions.length + 1));
  // The session tab still answers.
  await page.getByRole('tab', { name: new RegExp(longest[1]) }).click();
  assert.equal((await filledRows('Samples')).length > 0, true);
});

test('a recording dropped on the page opens, and nothing was requested since the page loaded', async () => {
  const bytes = fs.readFileSync(demo);
  const transfer = await page.evaluateHandle((data) => {
    const dropped = new DataTransfer();
    dropped.items.add(new File([new Uint8Array(data)], 'dropped.kvd'));
    return dropped;
  }, [...bytes]);
  await page.dispatchEvent('body', 'drop', { dataTransfer: transfer });
  await until(async () => (await page.locator('.file-name').textContent()) === 'dropped.kvd', 'the dropped recording');
  assert.equal(await grid('Sessions').getAttribute('aria-rowcount'), String(sessions.length + 1));
  assert.equal(await page.getByRole('tab').count(), 1, 'the old recording\'s sessions are closed');
  assert.deepEqual(requests.filter((url) => !url.startsWith('blob:') && !url.startsWith('data:')), []);
});

test('a session of 1,000,000 samples scrolls to its last sample and back', async () => {
  const long = path.join(folder, 'long.kvd');
  const made = spawnSync(path.join(nativeBuild, 'tools', 'kovelo-simulate'), ['--seed', '7', '--session', '1000000', '-o', long]);
  assert.equal(made.status, 0, made.stderr.toString());
  const samples = table(cli('samples', long, '1'));
  await openFile(long);
  await until(async () => (await page.locator('.file-name').textContent()) === 'long.kvd', 'the long recording');
  await grid('Sessions').focus();
  await page.keyboard.press('Enter');
  await until(async () => (await grid('Samples').getAttribute('aria-rowcount')) === '1000001', 'the million rows');
  await grid('Samples').focus();
  await page.keyboard.press('End');
  await until(async () => (await selectedRow('Samples')) === 999999, 'the last row selected');
  const last = (await filledRows('Samples')).at(-1);
  assert.equal(last.row, 999999);
  assert.deepEqual(last.texts, samples[999999].slice(0, 7));
  // Half way down by the scroll bar, then back to the top.
  await grid('Samples').locator('.grid-viewport').evaluate((viewport) => (viewport.scrollTop = viewport.scrollHeight / 2));
  const middle = await until(async () => {
    const rows = await filledRows('Samples');
    return rows[0].row > 400000 && rows[0].row < 600000 && rows;
  }, 'the rows half way down');
  middle.forEach((row) => assert.deepEqual(row.texts, samples[row.row].slice(0, 7)));
  await page.keyboard.press('Home');
  await until(async () => (await filledRows('Samples'))[0].row === 0, 'the first row');
  await page.getByRole('tab', { name: 'Sessions' }).click();
  await openFile(demo);
  await until(async () => (await page.locator('.file-name').textContent()) === 'demo.kvd', 'the demo again');
});

test('the dark scheme darkens the page and the chart', async () => {
  await page.emulateMedia({ colorScheme: 'dark' });
  const background = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
  assert.equal(background, 'rgb(30, 30, 30)');
  await grid('Sessions').focus();
  await page.keyboard.press('End');
  await page.keyboard.press('Enter');
  await page.getByRole('button', { name: 'Chart', exact: true }).click();
  const canvas = page.locator('canvas:visible');
  await until(async () => Number(await canvas.getAttribute('data-frames')) > 1, 'the dark chart');
  const corner = await canvas.evaluate((element) => [...element.getContext('2d').getImageData(2, 2, 1, 1).data]);
  assert.deepEqual(corner, [30, 30, 30, 255]);
  await shoot('chart-dark');
  await page.getByRole('tab', { name: 'Sessions' }).click();
  await shoot('sessions-dark');
  await page.emulateMedia({ colorScheme: 'light' });
});

test('a narrow window stacks the panes instead of clipping them', async () => {
  const narrow = await browser.context.newPage();
  await narrow.setViewportSize({ width: 560, height: 900 });
  await narrow.goto(server.url);
  await narrow.locator('#open-file').setInputFiles(demo);
  const list = narrow.locator('.sessions-list');
  const statistics = narrow.locator('.statistics');
  await until(async () => (await statistics.textContent()).includes('Duration'), 'the statistics');
  const [a, b] = [await list.boundingBox(), await statistics.boundingBox()];
  assert.ok(b.y >= a.y + a.height - 1, 'the statistics below the list');
  assert.ok(b.x + b.width <= 560 + 0.5, 'the statistics within the window');
  const overflow = await narrow.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
  assert.equal(overflow, 0);
  await narrow.screenshot({ path: path.join(shots, 'narrow-light.png') });

  // A session's list, chart and events, one above the other.
  await narrow.locator('[role=grid][aria-label="Sessions"]').focus();
  await narrow.keyboard.press('Enter');
  await narrow.getByRole('button', { name: 'Chart', exact: true }).click();
  await narrow.getByRole('button', { name: 'Events', exact: true }).click();
  const chart = await narrow.locator('.chart-box:visible').boundingBox();
  const events = await narrow.locator('.events-pane:visible').boundingBox();
  assert.ok(events.y >= chart.y + chart.height - 1, 'the events below the chart');
  assert.ok(chart.x + chart.width <= 560 + 0.5 && events.x + events.width <= 560 + 0.5, 'the panes within the window');
  await until(async () => Number(await narrow.locator('canvas:visible').getAttribute('data-frames')) > 1, 'the chart');
  await narrow.screenshot({ path: path.join(shots, 'narrow-session-light.png') });
  await narrow.close();
});

test('kovelo.html opens from file:// offline and reads a recording', async () => {
  const single = await browser.context.newPage();
  const asked = [];
  single.on('request', (request) => asked.push(request.url()));
  await single.goto(pathToFileURL(path.join(webBuild, 'kovelo.html')).href);
  await single.locator('html[data-ready=true]').waitFor();
  await single.locator('#open-file').setInputFiles(demo);
  const rows = single.locator('[role=grid][aria-label="Sessions"]');
  await until(async () => (await rows.getAttribute('aria-rowcount')) === String(sessions.length + 1), 'the sessions');
  await rows.focus();
  await single.keyboard.press('Enter');
  await single.getByRole('button', { name: 'Chart', exact: true }).click();
  await until(async () => Number(await single.locator('canvas:visible').getAttribute('data-frames')) > 1, 'the chart');
  assert.deepEqual(asked.filter((url) => !/^(file|blob|data):/.test(url)), []);
  await single.screenshot({ path: path.join(shots, 'single-file-light.png') });
  await single.close();
});
