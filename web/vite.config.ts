import { defineConfig } from 'vite';
import { resolve } from 'node:path';

// The WebAssembly build folder that holds kovelo-core.js and .wasm (build/web).
const webBuild = process.env.KOVELO_WEB_BUILD ?? resolve(__dirname, '../build/web');

export default defineConfig({
  base: './',
  resolve: {
    alias: [
      { find: /^@kovelo-core-wasm(?=\?|$)/, replacement: resolve(webBuild, 'kovelo-core.wasm') },
      { find: /^@kovelo-core$/, replacement: resolve(webBuild, 'kovelo-core.js') },
    ],
  },
  build: {
    outDir: resolve(webBuild, 'site'),
    emptyOutDir: true,
    target: 'es2022',
    assetsInlineLimit: 0,
    modulePreload: false,
  },
  // A classic worker: started from a Blob, as the page starts it, it runs under file:// too.
  worker: { format: 'iife' },
  server: { fs: { allow: [__dirname, webBuild] } },
});
