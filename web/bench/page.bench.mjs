// Benchmarks of the page in headless Chromium (not timed tests): listing the sessions of a
// 100 MB recording against the native kovelo-cli sessions, showing a 1,000,000-sample
// session's list and chart, redrawing the chart after a wheel zoom and a pan, and the memory
// of the page and its worker for that session against its bytes on disk.
//   KOVELO_NATIVE_BUILD=build KOVELO_WEB_BUILD=build/web node web/bench/page.bench.mjs
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { launch, serve } from '../tests/browser.mjs';

const nativeBuild = path.resolve(process.env.KOVELO_NATIVE_BUILD ?? 'build');
const webBuild = path.resolve(process.env.KOVELO_WEB_BUILD ?? path.join(nativeBuild, 'web'));
const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kovelo-bench-'));
const big = path.join(folder, 'big.kvd');
const long = path.join(folder, 'long.kvd');
const simulate = (file, ...options) => {
  const done = spawnSync(path.join(nativeBuild, 'tools', 'kovelo-simulate'), [...options, '-o', file]);
  if (done.status !== 0) throw new Error(done.stderr.toString());
};
simulate(big, '--seed', '11', '--records', String(5 * 1024 * 1024));
simulate(long, '--seed', '7', '--session', '1000000');
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Native: kovelo-cli sessions, the median of five runs, after one to warm the cache.
const nativeTimes = [];
for (let i = 0; i < 6; ++i) {
  const start = process.hrtime.bigint();
  spawnSync(path.join(nativeBuild, 'cli', 'kovelo-cli'), ['sessions', big], { stdio: 'ignore' });
  if (i > 0) nativeTimes.push(Number(process.hrtime.bigint() - start) / 1e6);
}

const server = await serve(path.join(webBuild, 'site'));
const browser = await launch();
const page = await browser.context.newPage();
await page.goto(server.url);
await page.locator('html[data-ready=true]').waitFor();

// Opens a file by the page's input; the time in the page from the input's change to the first
// frame that has the new list's rows, without the driver's own round trips.
async function openAndList(file) {
  const before = await page.locator('[role=grid][aria-label="Sessions"]').getAttribute('aria-rowcount');
  await page.evaluate((old) => {
    window.listed = new Promise((resolve) => {
      document.querySelector('#open-file').addEventListener('change', () => {
        const chosen = performance.now();
        const look = () => {
          const grid = document.querySelector('[role=grid][aria-label="Sessions"]');
          if (grid.getAttribute('aria-rowcount') !== old && grid.querySelector('[role=row][aria-rowindex="2"] [role=gridcell]')?.textContent)
            resolve(performance.now() - chosen);
          else
            requestAnimationFrame(look);
        };
        requestAnimationFrame(look);
      }, { once: true, capture: true });
    });
  }, before);
  await page.locator('#open-file').setInputFiles(file);
  return page.evaluate(() => window.listed);
}

const pageTimes = [];
for (let i = 0; i < 3; ++i) {
  await openAndList(long);
  pageTimes.push(await openAndList(big));
}

// The resident memory of the browser's renderers (the page and its worker run in one), from /proc.
const renderersRss = () => {
  let total = 0;
  for (const pid of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const command = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (!command.includes('--type=renderer') || !command.includes(browser.profile)) continue;
      const rss = fs.readFileSync(`/proc/${pid}/status`, 'utf8').match(/VmRSS:\s+(\d+) kB/);
      total += rss ? Number(rss[1]) * 1024 : 0;
    } catch {
      // A process that ended meanwhile.
    }
  }
  return total;
};

// The 1,000,000-sample session: memory before and after its list and chart are shown, once the
// worker started ahead for the next recording has settled.
await openAndList(long);
await page.waitForTimeout(2000);
const rssBefore = renderersRss();
const wasmBefore = await page.evaluate(() => window.kovelo.memory());
const cdp = await browser.context.newCDPSession(page);
await cdp.send('HeapProfiler.collectGarbage');
const heapBefore = (await cdp.send('Runtime.getHeapUsage')).usedSize;
const listStart = Date.now();
await page.locator('[role=grid][aria-label="Sessions"]').focus();
await page.keyboard.press('Enter');
await page.waitForFunction(() => document.querySelector('[role=grid][aria-label="Samples"] [role=row][aria-rowindex="2"] [role=gridcell]')?.textContent,
  null, { polling: 'raf' });
const listTime = Date.now() - listStart;
const chartStart = Date.now();
await page.getByRole('button', { name: 'Chart', exact: true }).click();
await page.waitForFunction(() => Number(document.querySelector('canvas')?.dataset.to) > 1e9, null, { polling: 'raf' });
const chartTime = Date.now() - chartStart;

// Redraws: a wheel notch and a pan step each, timed in the page from the event to the drawing.
const redraws = await page.evaluate(async () => {
  const canvas = document.querySelector('canvas');
  const box = canvas.getBoundingClientRect();
  const drawn = () => new Promise((resolve) => {
    const frames = canvas.dataset.frames;
    const observer = new MutationObserver(() => {
      if (canvas.dataset.frames !== frames) {
        observer.disconnect();
        resolve();
      }
    });
    observer.observe(canvas, { attributes: true });
  });
  const time = async (event) => {
    const done = drawn();
    const start = performance.now();
    canvas.dispatchEvent(event);
    await done;
    return performance.now() - start;
  };
  const at = { clientX: box.left + box.width / 2, clientY: box.top + box.height / 3, bubbles: true };
  const zooms = [];
  const pans = [];
  for (let i = 0; i < 15; ++i) zooms.push(await time(new WheelEvent('wheel', { ...at, deltaY: -100, cancelable: true })));
  canvas.dispatchEvent(new MouseEvent('mousedown', { ...at, button: 0 }));
  for (let i = 1; i <= 15; ++i)
    pans.push(await time(new MouseEvent('mousemove', { ...at, clientX: at.clientX - 10 * i })));
  window.dispatchEvent(new MouseEvent('mouseup', { ...at, button: 0 }));
  return { zooms, pans };
});

await cdp.send('HeapProfiler.collectGarbage');
const heapAfter = (await cdp.send('Runtime.getHeapUsage')).usedSize;
const wasm = await page.evaluate(() => window.kovelo.memory());
const rssAfter = renderersRss();
const onDisk = fs.statSync(long).size;

// The desktop chart's redraws of a million samples after a zoom and a pan, for the ratios.
const desktop = spawnSync(path.join(nativeBuild, 'bench', 'kovelo-bench-chart'),
  ['--benchmark_filter=ZoomRedraw|PanRedraw'], { env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' } });
const desktopTime = (name) => {
  const found = (desktop.stdout ?? '').toString().match(new RegExp(`${name}/real_time\\s+([\\d.]+) ms`));
  return found ? Number(found[1]) : null;
};
const versus = (value, name) => {
  const native = desktopTime(name);
  return native ? ` (the desktop's ${native.toFixed(1)} ms: ${(value / native).toFixed(2)}x)` : '';
};

const ms = (value) => `${value.toFixed(1)} ms`;
const mb = (value) => `${(value / 1e6).toFixed(1)} MB`;
console.log(`sessions of ${mb(fs.statSync(big).size)}: page ${ms(median(pageTimes))}, kovelo-cli ${ms(median(nativeTimes))}: ` +
  `${(median(pageTimes) / median(nativeTimes)).toFixed(2)}x native`);
console.log(`1,000,000-sample session: list shown in ${ms(listTime)}, chart in ${ms(chartTime)}`);
console.log(`redraw after a wheel notch: median ${ms(median(redraws.zooms))}, worst ${ms(Math.max(...redraws.zooms))}` +
  versus(median(redraws.zooms), 'BM_ZoomRedraw'));
console.log(`redraw after a pan step: median ${ms(median(redraws.pans))}, worst ${ms(Math.max(...redraws.pans))}` +
  versus(median(redraws.pans), 'BM_PanRedraw'));
console.log(`memory: the page's JavaScript heap grew ${mb(heapAfter - heapBefore)}, the worker's WebAssembly memory ` +
  `${mb(wasm - wasmBefore)} (from ${mb(wasmBefore)} with the recording open to ${mb(wasm)}); together ` +
  `${((heapAfter - heapBefore + wasm - wasmBefore) / onDisk).toFixed(2)}x the session's ${mb(onDisk)} on disk`);
console.log(`memory: the renderer's resident memory grew ${mb(rssAfter - rssBefore)} while the session was opened and drawn: ` +
  `${((rssAfter - rssBefore) / onDisk).toFixed(2)}x its bytes on disk`);

await browser.close();
await server.close();
fs.rmSync(folder, { recursive: true, force: true });
