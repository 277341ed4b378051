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

// The table every other build of kovelo-cli is held to the native one by: each case's
// arguments; OUT stands for a file of each tool's own, STDIN=NAME for that recording given on
// standard input, and {folder} for the recordings' folder.
const cases = JSON.parse(fs.readFileSync(new URL('../../tests/cli_cases.json', import.meta.url), 'utf8'));

function run(tool, args, out) {
  const stdin = args.find((a) => a.startsWith('STDIN='));
  const given = args.filter((a) => a !== stdin).map((a) => (a === 'OUT' ? out : a.replaceAll('{folder}', folder)));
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
