// The page's end of a worker that holds one recording: calls answered as promises, progress
// reported while a recording opens. Ending the worker cancels whatever it is doing.
import type { Call, Reply } from '../worker/protocol';

import workerUrl from '../worker/main.ts?worker&url';
import wasmUrl from '@kovelo-core-wasm?url';

// The worker's code and the WebAssembly: inlined in the single-file page, fetched once while
// the site's page loads. Every worker starts from them in memory, so that the page makes no
// request once it has loaded.
interface Parts {
  worker: string;
  wasm: ArrayBuffer;
}

interface InlinedParts {
  worker: string;
  wasm: string;
}

declare global {
  interface Window {
    koveloInlined?: InlinedParts;
  }
}

function decoded(base64: string): ArrayBuffer {
  const text = atob(base64);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
  return bytes.buffer;
}

async function loadParts(): Promise<{ workerUrl: string; wasm: ArrayBuffer }> {
  const inlined = window.koveloInlined;
  const parts: Parts = inlined
    ? { worker: inlined.worker, wasm: decoded(inlined.wasm) }
    : await Promise.all([fetch(workerUrl).then((r) => r.text()), fetch(wasmUrl).then((r) => r.arrayBuffer())])
      .then(([worker, wasm]) => ({ worker, wasm }));
  return { workerUrl: URL.createObjectURL(new Blob([parts.worker], { type: 'text/javascript' })), wasm: parts.wasm };
}

export const partsLoaded = loadParts();
partsLoaded.then(() => (document.documentElement.dataset.ready = 'true'));

type Pending = {
  resolve: (value: any) => void;
  reject: (error: Error) => void;
  progress?: (done: number, total: number) => void;
};

export class CoreClient {
  private worker: Worker;
  private pending = new Map<number, Pending>();
  private nextId = 1;

  private constructor(parts: { workerUrl: string; wasm: ArrayBuffer }) {
    this.worker = new Worker(parts.workerUrl);
    this.worker.onmessage = (event: MessageEvent<Reply>) => this.receive(event.data);
    this.worker.onerror = (event) => this.failAll(event.message || 'The worker stopped');
    // Each worker gets its own copy: the page keeps one to start the next.
    this.worker.postMessage({ wasm: parts.wasm.slice(0) });
  }

  static async start(): Promise<CoreClient> {
    return new CoreClient(await partsLoaded);
  }

  call<T>(op: string, args: unknown[] = [], progress?: (done: number, total: number) => void): Promise<T> {
    const id = this.nextId++;
    return new Promise<T>((resolve, reject) => {
      this.pending.set(id, { resolve, reject, progress });
      const call: Call = { id, op, args };
      this.worker.postMessage(call);
    });
  }

  // Ends the worker and everything it held; calls still waiting fail with "Cancelled".
  terminate(): void {
    this.worker.terminate();
    this.failAll('Cancelled');
  }

  private receive(reply: Reply): void {
    const pending = this.pending.get(reply.id);
    if (!pending) {
      if ('error' in reply) console.error(reply.error);
      return;
    }
    if ('progress' in reply) {
      pending.progress?.(reply.progress[0], reply.progress[1]);
      return;
    }
    this.pending.delete(reply.id);
    if ('error' in reply) pending.reject(new Error(reply.error));
    else pending.resolve(reply.result);
  }

  private failAll(message: string): void {
    for (const pending of this.pending.values()) pending.reject(new Error(message));
    this.pending.clear();
  }
}
