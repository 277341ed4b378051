// Makes kovelo.html, the page in one file that opens from a disk under file://: the site's
// styles and script inlined, and the worker's code and the WebAssembly beside them, which the
// page starts from memory (window.koveloInlined).
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';

const webBuild = process.env.KOVELO_WEB_BUILD ?? resolve(import.meta.dirname, '../../build/web');
const site = join(webBuild, 'site');
const assets = readdirSync(join(site, 'assets'));
const only = (pattern) => {
  const found = assets.filter((name) => pattern.test(name));
  if (found.length !== 1) throw new Error(`Expected one asset like ${pattern} in ${site}/assets, found ${found.length}`);
  return readFileSync(join(site, 'assets', found[0]));
};
// Text kept inside a script element: nothing in it may close the element.
const scriptSafe = (text) => text.replace(/<\/(script)/gi, '<\\/$1').replace(/<!--/g, '<\\!--');

let html = readFileSync(join(site, 'index.html'), 'utf8');
const inlined = {
  worker: only(/^main-.*\.js$/).toString('utf8'),
  wasm: only(/^kovelo-core-.*\.wasm$/).toString('base64'),
};
html = html.replace(/<link rel="stylesheet"[^>]*href="\.\/assets\/([^"]+)"[^>]*>/, (_, name) =>
  `<style>${readFileSync(join(site, 'assets', name), 'utf8')}</style>`);
html = html.replace(/<script type="module"[^>]*src="\.\/assets\/([^"]+)"[^>]*><\/script>/, (_, name) =>
  `<script>window.koveloInlined = ${scriptSafe(JSON.stringify(inlined))};</script>\n` +
  `<script type="module">${scriptSafe(readFileSync(join(site, 'assets', name), 'utf8'))}</script>`);
if (/src="\.\/assets|href="\.\/assets/.test(html)) throw new Error('kovelo.html still refers to the site\'s assets');
writeFileSync(join(webBuild, 'kovelo.html'), html);
