// The browser's module, kovelo-core.js, as a Web Worker uses it, against the native kovelo-cli:
// opening through byte-range reads, sessions, columns and row texts, statistics, events and
// the files' bytes.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';

import { makeRecordings, nativeCli, removeRecordings, webBuild } from './recordings.mjs';

let folder;
let core;
before(async () => {
  folder = makeRecordings();
  const { default: KoveloCore } = await import(pathToFileURL(path.join(webBuild, 'kovelo-core.js')));
  core = await KoveloCore({ wasmBinary: fs.readFileSync(path.join(webBuild, 'kovelo-core.wasm')) });
});
after(() => removeRecordings(folder));

function cli(...args) {
  const done = spawnSync(nativeCli, args, { cwd: folder, maxBuffer: 1 << 30 });
  return { status: done.status, stdout: done.stdout, stderr: done.stderr.toString() };
}

// Opens a recording of the folder as the page does, through reads of at most chunk bytes.
function open(name, { chunk = Infinity, progress = () => true } = {}) {
  const bytes = fs.readFileSync(path.join(folder, name));
  const read = (offset, target) => {
    const piece = bytes.subarray(offset, offset + Math.min(target.length, chunk));
    target.set(piece);
    return piece.length;
  };
  return core.openRecording(name, bytes.length, read, progress);
}

function allChunks(chunks) {
  const parts = [];
  for (let part = chunks.next(); part.length > 0; part = chunks.next())
    parts.push(Buffer.from(part));
  chunks.delete();
  return Buffer.concat(parts);
}

function sessionRows(recording) {
  const sessions = recording.sessions();
  const texts = recording.sessionTexts(0, recording.sessionCount());
  return texts.map(([start, end], i) => `${i + 1}\t${start}\t${end}\t${sessions.samples[i]}`);
}

test('reads of any size give the sessions kovelo-cli lists', () => {
  for (const name of ['many.kvd', 'hostile.kvd']) {
    const expected = cli('sessions', name).stdout.toString().trimEnd().split('\n').slice(1);
    for (const chunk of [Infinity, 1, 7, 20, 4099]) {
      const recording = open(name, { chunk });
      assert.equal(recording.refusal(), '', `${name} in reads of ${chunk}`);
      assert.deepEqual(sessionRows(recording), expected, `${name} in reads of ${chunk}`);
      recording.delete();
    }
  }
});

test('a refused file gives the desktop message, a lone last sample its warning', () => {
  const cut = open('cut.kvd');
  assert.equal(cut.refusal(), 'File size is not a multiple of sample size');
  cut.delete();
  const bytes = fs.readFileSync(path.join(folder, 'many.kvd'));
  fs.writeFileSync(path.join(folder, 'lone.kvd'), Buffer.concat([bytes, Buffer.alloc(20)]));
  const lone = open('lone.kvd');
  assert.equal(lone.refusal(), '');
  assert.equal(lone.warning(), 'Last session contains just one sample');
  lone.delete();
});

test('cancelling in the progress stops the read', () => {
  const told = [];
  const recording = open('long.kvd', { progress: (done, total) => { told.push([done, total]); return told.length < 3; } });
  assert.equal(recording.refusal(), 'Cancelled');
  assert.equal(told.length, 3);
  assert.ok(told[2][0] < told[2][1]);
  recording.delete();
});

test('columns and row texts are those of kovelo-cli samples, raw and filtered', () => {
  const recording = open('many.kvd');
  for (const number of [3, 18]) {
    const view = recording.openSession(number);
    for (const filter of [false, true]) {
      const flag = filter ? ['--filter'] : [];
      const tsv = cli('samples', 'many.kvd', String(number), ...flag).stdout.toString().trimEnd().split('\n').slice(1);
      const json = JSON.parse(cli('samples', 'many.kvd', String(number), ...flag, '--format', 'json').stdout).samples;
      const rows = view.rowCount(filter);
      assert.equal(rows, tsv.length);
      const texts = view.rowTexts(filter, 0, rows);
      assert.deepEqual(texts.map((row, i) => [...row, String(json[i].count)].join('\t')), tsv);
      const columns = view.columns(filter);
      json.forEach((sample, i) => {
        assert.equal(columns.temperature[i], sample.temperature);
        assert.equal(columns.stack[i], sample.stack);
        assert.equal(columns.chargeRate[i], sample.charge_rate);
        assert.equal(columns.count[i], sample.count);
        assert.equal(columns.time[i], core.parseTime(sample.time));
        assert.equal(columns.flags[i], (sample.flags.includes('I') ? 1 : 0) | (sample.flags.includes('B') ? 2 : 0));
      });
      assert.deepEqual(view.rowTexts(filter, rows - 2, rows + 5), texts.slice(rows - 2));
    }
    view.delete();
  }
  recording.delete();
});

test('statistics and events are those of kovelo-cli, of a session and of its range', () => {
  const recording = open('many.kvd');
  assert.equal(recording.statisticsJson(0).json, cli('stats', 'many.kvd', '--format', 'json').stdout.toString());
  assert.equal(recording.statisticsJson(5).json, cli('stats', 'many.kvd', '5', '--format', 'json').stdout.toString());
  const view = recording.openSession(18);
  const from = core.parseTime('2015-02-09 20:49:25');
  const to = core.parseTime('2015-02-09T21:00:00');
  const range = ['--from', '2015-02-09 20:49:25', '--to', '2015-02-09T21:00:00', '--format', 'json'];
  assert.equal(view.statisticsJson(NaN, NaN).json, cli('stats', 'many.kvd', '18', '--format', 'json').stdout.toString());
  assert.equal(view.statisticsJson(from, to).json, cli('stats', 'many.kvd', '18', ...range).stdout.toString());
  assert.equal(view.eventsJson(from, NaN).json,
    cli('events', 'many.kvd', '18', '--from', '2015-02-09 20:49:25', '--format', 'json').stdout.toString());
  assert.deepEqual(view.statisticsJson(core.parseTime('2030-01-01 00:00:00'), NaN),
    { error: cli('stats', 'many.kvd', '18', '--from', '2030-01-01 00:00:00').stderr.replace('kovelo-cli: ', '').trimEnd() });
  view.delete();
  recording.delete();
});

test('the files come in chunks that make the bytes kovelo-cli writes', () => {
  const recording = open('long.kvd');
  const view = recording.openSession(1);
  const exported = (args) => {
    const out = path.join(folder, 'expected.out');
    assert.equal(cli(...args, '-o', out).status, 0);
    return fs.readFileSync(out);
  };
  assert.ok(allChunks(view.exportCsv(false, NaN, NaN)).equals(exported(['export', 'long.kvd', '1'])));
  assert.ok(allChunks(view.exportCsv(true, NaN, NaN)).equals(exported(['export', 'long.kvd', '1', '--filter'])));
  assert.ok(allChunks(view.extract(NaN, NaN)).equals(fs.readFileSync(path.join(folder, 'long.kvd'))));
  view.delete();
  recording.delete();

  const many = open('many.kvd');
  const session = many.openSession(18);
  const to = core.parseTime('2015-02-09T21:00:00');
  assert.ok(allChunks(session.exportCsv(true, NaN, to))
    .equals(exported(['export', 'many.kvd', '18', '--filter', '--to', '2015-02-09T21:00:00'])));
  assert.ok(allChunks(session.extract(NaN, to)).equals(exported(['extract', 'many.kvd', '18', '--to', '2015-02-09T21:00:00'])));
  assert.ok(allChunks(session.eventsCsv(NaN, NaN)).equals(cli('events', 'many.kvd', '18', '--format', 'csv').stdout));
  const refused = session.exportCsv(false, core.parseTime('2030-01-01 00:00:00'), NaN);
  assert.match(refused.refusal(), /^No samples between 2030-Jan-01 00:00:00 and /);
  assert.equal(refused.next().length, 0);
  refused.delete();
  assert.equal(session.proposedName('csv', NaN, NaN), '2015-0209-2049.csv');
  assert.equal(session.proposedName('kvd', core.parseTime('2015-02-09 21:07:00'), NaN), 'Extract 2015-0209-2107.kvd');
  assert.equal(session.proposedName('events', NaN, NaN), 'Events 2015-0209-2049.csv');
  session.delete();
  many.delete();
});

test('a session of 1,000,000 samples costs the module its records and one column', () => {
  const recording = open('long.kvd');
  const before = core.HEAPU8.length;
  const view = recording.openSession(1);
  const raw = view.columns(false);
  const filtered = view.columns(true);
  assert.equal(raw.time.length, 1000000);
  assert.ok(filtered.time.length > 1000);
  const grown = core.HEAPU8.length - before;
  assert.ok(grown <= 1000000 * (20 + 8) * 1.25, `the module grew by ${grown} bytes`);
  view.delete();
  recording.delete();
});

test('the chart\'s frames: a few points a pixel column, no spike lost, cell runs, ticks and rows at times', () => {
  const recording = open('long.kvd');
  const view = recording.openSession(1);
  const outline = view.chartOutline(false);
  assert.equal(outline.count, `${core.countText(1000000)} samples`);
  const columns = 800;
  const frame = view.chartFrame(false, outline.first, outline.last, columns, [4, 4, 4], 7, 60, 10);
  const raw = view.columns(false);
  ['temperature', 'stack', 'chargeRate'].forEach((name, curve) => {
    const { times, values, low, high, ticks, labels } = frame.curves[curve];
    assert.ok(times.length <= columns * 4 + 2, `${name}: ${times.length} points`);
    let min = Infinity;
    let max = -Infinity;
    for (const value of raw[name]) {
      min = Math.min(min, Math.fround(value));
      max = Math.max(max, Math.fround(value));
    }
    assert.equal(Math.min(...values), min, `${name}'s lowest`);
    assert.equal(Math.max(...values), max, `${name}'s highest`);
    assert.ok(low < min && high > max);
    assert.equal(labels.length, ticks.length);
  });
  for (const map of frame.cellMaps) {
    assert.equal(map.length, 20);
    for (const spans of map)
      for (let i = 0; i < spans.length; i += 2) assert.ok(spans[i] >= 0 && spans[i] <= spans[i + 1] && spans[i + 1] < columns);
  }
  assert.ok(frame.timeAxis.labels.length >= 3);
  assert.equal(view.chartRowAt(false, outline.first), 0);
  assert.equal(view.chartRowAt(false, outline.first - 1), -1);
  assert.equal(view.chartRowTime(false, 0), outline.first);
  // Zoomed in, panned, fitted: inside the whole, at least the shortest span.
  const zoomed = core.zoomedRange(outline.first, outline.last, outline.first, 1e-9, outline.first, outline.last);
  assert.deepEqual(zoomed, { from: outline.first, to: outline.first + outline.minimumSpan });
  assert.deepEqual(core.pannedRange(zoomed.from, zoomed.to, -100, outline.first, outline.last), zoomed);
  view.delete();
  recording.delete();
});

test('a range picked on the chart, Go to Time, copying and the events table', () => {
  const recording = open('many.kvd');
  const view = recording.openSession(18);
  const from = core.parseTime('2015-02-09 20:49:25');
  const to = core.parseTime('2015-02-09T21:00:00');
  const picked = view.selectRange(to + 0.5, from - 0.5);
  const stats = JSON.parse(cli('stats', 'many.kvd', '18', '--from', '2015-02-09 20:49:25', '--to', '2015-02-09T21:00:00',
    '--format', 'json').stdout).sessions[0];
  assert.equal(picked.fromText, stats.start);
  assert.equal(picked.toText, stats.end);
  assert.ok(picked.strip.startsWith(`${stats.start} - ${stats.end}   ${core.countText(stats.samples)} samples`), picked.strip);
  assert.equal(view.selectRange(core.parseTime('2030-01-01 00:00:00'), core.parseTime('2030-01-02 00:00:00')), null);

  const samples = cli('samples', 'many.kvd', '18').stdout.toString().trimEnd().split('\n').slice(1).map((line) => line.split('\t'));
  const found = view.goToTime(false, core.parseTime(samples[40][0]));
  assert.equal(samples[found.row][0], samples[40][0]);
  assert.equal(found.message, '');
  assert.deepEqual(view.goToTime(false, core.parseTime('2000-01-01 00:00:00')),
    { row: 0, message: '2000-Jan-01 00:00:00 is before the session: its first sample is selected' });
  assert.equal(view.copyText(false, [2, 3, 7, 7]), `Date/Time\tF\tOC\tODC\tTemp\tStack\tCharge\n${
    [2, 3, 7].map((i) => `${samples[i].slice(0, 7).join('\t')}\n`).join('')}`);

  const events = cli('events', 'many.kvd', '18').stdout.toString().trimEnd().split('\n').slice(1).map((line) => line.split('\t'));
  const table = view.eventsTable(NaN, NaN);
  assert.deepEqual(table.texts.map((row) => row.slice(0, 4)), events.map((row) => [row[0], row[1], row[2], row[4]]));
  assert.equal(view.rowOfIndex(false, table.setIndex[0]) + recording.sessions().startIndex[17], table.setIndex[0]);
  const order = [...table.texts.keys()].reverse();
  const csv = cli('events', 'many.kvd', '18', '--format', 'csv').stdout.toString().split('\n');
  assert.equal(allChunks(view.listedEventsCsv(NaN, NaN, order)).toString(),
    `${[csv[0], ...csv.slice(1, -1).reverse()].join('\n')}\n`);
  view.delete();
  recording.delete();
});

test('times are read as kovelo-cli reads them', () => {
  assert.equal(core.parseTime('2015-Feb-09 20:49:25'), Date.UTC(2015, 1, 9, 20, 49, 25) / 1000);
  assert.equal(core.parseTime('2015-02-09T20:49:25'), Date.UTC(2015, 1, 9, 20, 49, 25) / 1000);
  assert.ok(Number.isNaN(core.parseTime('yesterday')));
  assert.equal(core.notATimeText('yesterday'), 'Not a time: yesterday (write 2015-Feb-09 20:49:25 or 2015-02-09T20:49:25)');
});
