// kovelo-cli.js under Node.js writes what the native kovelo-cli writes: the same bytes on
// standard output and in files, the same messages and exit statuses.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { makeRecordings, nativeCli, removeRecordings, webCli } from './recordings.mjs';

let folder;
before(() => { folder = makeRecordings(); });
after(() => removeRecordings(folder));

// Each case's arguments; OUT stands for a file of its own for each tool, STDIN for the
// recording given on standard input.
const cases = [
  ['sessions', 'many.kvd'],
  ['sessions', 'long.kvd', '--format', 'json'],
  ['sessions', 'hostile.kvd', '--format', 'csv'],
  ['sessions', 'fleet', 'many.kvd'],
  ['sessions', '-', '--format', 'json', 'STDIN=many.kvd'],
  ['stats', 'many.kvd'],
  ['stats', 'many.kvd', '--format', 'csv'],
  ['stats', 'many.kvd', '--format', 'json'],
  ['stats', 'many.kvd', '3', '--format', 'json'],
  ['stats', 'long.kvd', '1'],
  ['stats', 'hostile.kvd', '--format', 'json'],
  ['stats', 'fleet', '--format', 'csv'],
  ['stats', 'many.kvd', '18', '--from', '2015-Feb-09 20:49:25', '--to', '2015-02-09T21:00:00'],
  ['samples', 'many.kvd', '3'],
  ['samples', 'many.kvd', '3', '--format', 'json'],
  ['samples', 'many.kvd', '3', '--filter', '--format', 'csv'],
  ['samples', 'hostile.kvd', '2', '--format', 'json'],
  ['samples', 'many.kvd', '18', '--filter', '--to', '2015-02-09T21:00:00'],
  ['events', 'many.kvd', '5'],
  ['events', 'many.kvd', '5', '--format', 'json'],
  ['events', 'long.kvd', '1', '--format', 'csv'],
  ['events', 'many.kvd', '18', '--from', '2015-02-09 20:49:25'],
  ['export', 'many.kvd', '3'],
  ['export', 'many.kvd', '3', '--filter'],
  ['export', 'many.kvd', '18', '--filter', '--to', '2015-02-09T21:00:00', '-o', 'OUT'],
  ['export', 'long.kvd', '1', '-o', 'OUT'],
  ['export', 'long.kvd', '1', '--filter', '-o', 'OUT'],
  ['extract', 'many.kvd', '3', '-o', 'OUT'],
  ['extract', 'long.kvd', '1', '--from', '2000-01-01 00:00:00', '-o', 'OUT'],
  ['extract', 'hostile.kvd', '2', '-o', '-'],
  ['sessions', 'missing.kvd'],
  ['sessions', 'cut.kvd'],
  ['stats', 'fleet', 'cut.kvd', 'missing.kvd'],
  ['stats', 'many.kvd', '999'],
  ['samples', 'many.kvd', '3', '--from', 'yesterday'],
  ['export', 'many.kvd', '3', '--from', '2030-01-01 00:00:00'],
  ['export', 'many.kvd', '3', '-o', ''],
  ['extract', 'many.kvd', '3', '-o', 'no/such/folder/x.kvd'],
  ['sessions'],
  ['frobnicate', 'many.kvd'],
  ['stats', '--help'],
  ['--version'],
];

function run(tool, args, out) {
  const stdin = args.find((a) => a.startsWith('STDIN='));
  const given = args.filter((a) => a !== stdin).map((a) => (a === 'OUT' ? out : a));
  const [program, programArgs] = tool === 'native' ? [nativeCli, given] : [process.execPath, [webCli, ...given]];
  const done = spawnSync(program, programArgs, {
    cwd: folder,
    input: stdin ? fs.readFileSync(path.join(folder, stdin.slice(6))) : '',
    maxBuffer: 1 << 30,
  });
  const file = args.includes('OUT') && fs.existsSync(path.join(folder, out)) ? fs.readFileSync(path.join(folder, out)) : null;
  return { status: done.status, stdout: done.stdout, stderr: done.stderr.toString(), file };
}

for (const args of cases) {
  test(args.join(' ') || '(no arguments)', () => {
    const native = run('native', args, 'native.out');
    const web = run('web', args, 'web.out');
    assert.equal(web.status, native.status);
    assert.equal(web.stderr, native.stderr);
    assert.ok(web.stdout.equals(native.stdout), 'standard output differs');
    if (args.includes('OUT')) {
      assert.ok(native.file !== null, 'the native tool wrote no file');
      assert.ok(web.file !== null && web.file.equals(native.file), 'the files differ');
    }
  });
}

test('plot says in one line that this build does not draw', () => {
  const web = run('web', ['plot', 'many.kvd', '3', '-o', 'OUT'], 'plot.png');
  assert.equal(web.status, 2);
  assert.equal(web.stderr, 'kovelo-cli: this build of kovelo-cli does not draw: plot needs the desktop kovelo-cli\n');
  assert.equal(web.file, null);
});
