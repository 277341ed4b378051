// Recordings for the tests of the WebAssembly builds: made once a run by the native
// simulator, and by hand where they must be hostile.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export const nativeBuild = process.env.KOVELO_NATIVE_BUILD;
export const webBuild = process.env.KOVELO_WEB_BUILD;
export const nativeCli = path.join(nativeBuild, 'cli', 'kovelo-cli');
export const webCli = path.join(webBuild, 'kovelo-cli.js');

function simulate(file, ...options) {
  const done = spawnSync(path.join(nativeBuild, 'tools', 'kovelo-simulate'), [...options, '-o', file]);
  if (done.status !== 0)
    throw new Error(`kovelo-simulate failed: ${done.stderr}`);
}

// Records of random bytes, a run of records of 0xFF among them: times that do not decode,
// steps back and far, masks in every bit.
function hostileBytes(count) {
  let state = 0x2545f4914f6cdd1dn;
  const bytes = Buffer.alloc(count * 20);
  for (let i = 0; i < bytes.length; ++i) {
    state ^= state << 13n; state &= 0xffffffffffffffffn;
    state ^= state >> 7n;
    state ^= state << 17n; state &= 0xffffffffffffffffn;
    bytes[i] = Number(state & 0xffn);
  }
  bytes.fill(0xff, 100 * 20, 110 * 20);
  return bytes;
}

// A folder of recordings: many sessions, one of 1,000,000 samples, hostile records, a file cut
// short, names outside ASCII or starting with a dash, and a tree of recordings with other files
// among them.
export function makeRecordings() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kovelo-web-'));
  const file = (name) => path.join(folder, name);
  simulate(file('many.kvd'), '--seed', '2015', '--records', '20000');
  simulate(file('long.kvd'), '--seed', '7', '--session', '1000000');
  fs.writeFileSync(file('hostile.kvd'), hostileBytes(3000));
  fs.writeFileSync(file('cut.kvd'), Buffer.alloc(1001));
  fs.copyFileSync(file('many.kvd'), file('dätä 7.kvd'));
  fs.copyFileSync(file('many.kvd'), file('-x.kvd'));
  fs.mkdirSync(file('fleet/b/c'), { recursive: true });
  fs.mkdirSync(file('fleet/Prüfstand'));
  simulate(file('fleet/a.kvd'), '--seed', '3', '--records', '3000');
  simulate(file('fleet/b/C.KVD'), '--seed', '4', '--records', '2000');
  simulate(file('fleet/b/c/d.kvd'), '--seed', '5', '--records', '1000');
  simulate(file('fleet/Prüfstand/Ölstand.kvd'), '--seed', '6', '--records', '1500');
  fs.writeFileSync(file('fleet/notes.txt'), 'not a recording\n');
  return folder;
}

export function removeRecordings(folder) {
  fs.rmSync(folder, { recursive: true, force: true });
}
