// The worker that holds the recording and its open sessions: every text, figure and file the
// page shows or saves comes from the core's module, called here.
import KoveloCore from '@kovelo-core';
import type { FrameRequest } from '../chart/ChartView';
import type { Call, FileRequest, OpenedRecording, Reply } from './protocol';

/* eslint-disable @typescript-eslint/no-explicit-any */
type Core = any;
type Handle = any;

declare const self: DedicatedWorkerGlobalScope;

let core: Core | null = null;
let recording: Handle | null = null;
let sessionSamples = new Int32Array();
const sessions = new Map<number, Handle>();
const files = new Map<number, Handle>();
// Summaries' sample counts, made when a session's filtered rows are first asked for.
const summaryCounts = new Map<number, Int32Array>();
let nextId = 1;

function post(reply: Reply, transfer: Transferable[] = []): void {
  self.postMessage(reply, transfer);
}

function sessionOf(id: number): Handle {
  const session = sessions.get(id);
  if (!session) throw new Error(`No open session ${id}`);
  return session;
}

// Each read of a File is a round trip to the browser: the module's reads are served from
// stretches of this many bytes, let go at the end of each call.
const ReadAhead = 32 << 20;
let stretch = new Uint8Array();
let stretchStart = 0;

function openRecording(file: File, callId: number): OpenedRecording {
  const reader = new FileReaderSync();
  // A file that can no longer be read (moved, changed) reads short: the module says so.
  const read = (offset: number, target: Uint8Array): number => {
    if (offset < stretchStart || offset + target.length > stretchStart + stretch.length) {
      const length = Math.max(target.length, ReadAhead);
      try {
        stretch = new Uint8Array(reader.readAsArrayBuffer(file.slice(offset, offset + length)));
      } catch {
        return 0;
      }
      stretchStart = offset;
    }
    const bytes = stretch.subarray(offset - stretchStart, offset - stretchStart + target.length);
    target.set(bytes);
    return bytes.length;
  };
  const progress = (done: number, total: number): boolean => {
    post({ id: callId, progress: [done, total] });
    return true;
  };
  const opened = core.openRecording(file.name, file.size, read, progress);
  const refusal: string = opened.refusal();
  if (refusal) {
    opened.delete();
    return { refusal, warning: '', name: file.name, count: 0, countText: '', start: new Float64Array(),
      end: new Float64Array(), samples: new Int32Array() };
  }
  for (const session of sessions.values()) session.delete();
  sessions.clear();
  recording?.delete();
  recording = opened;
  const count: number = opened.sessionCount();
  const list = opened.sessions();
  sessionSamples = list.samples;
  return {
    refusal: '',
    warning: opened.warning(),
    name: opened.name(),
    count,
    countText: core.countText(count),
    start: list.start,
    end: list.end,
    samples: list.samples,
  };
}

function rows(id: number, filter: boolean, from: number, to: number) {
  const session = sessionOf(id);
  let counts: Int32Array | null = null;
  if (filter) {
    let all = summaryCounts.get(id);
    if (!all) {
      all = session.columns(true).count as Int32Array;
      summaryCounts.set(id, all ?? new Int32Array());
    }
    counts = (all ?? new Int32Array()).slice(from, to);
  }
  return { texts: session.rowTexts(filter, from, to), counts };
}

function startFile(id: number, request: FileRequest) {
  const session = sessionOf(id);
  const { kind, filter, from, to, order } = request;
  const chunks = kind === 'csv' ? session.exportCsv(filter, from, to)
    : kind === 'kvd' ? session.extract(from, to)
      : order ? session.listedEventsCsv(from, to, order) : session.eventsCsv(from, to);
  const refusal: string = chunks.refusal();
  if (refusal) {
    chunks.delete();
    return { refusal, name: '', stream: 0 };
  }
  const stream = nextId++;
  files.set(stream, chunks);
  return { refusal: '', name: session.proposedName(kind, from, to), stream };
}

function nextChunk(stream: number): Uint8Array {
  const chunks = files.get(stream);
  if (!chunks) return new Uint8Array();
  const bytes: Uint8Array = chunks.next();
  if (bytes.length === 0) {
    chunks.delete();
    files.delete(stream);
  }
  return bytes;
}

const operations: Record<string, (callId: number, ...args: any[]) => unknown> = {
  open: (callId, file: File) => openRecording(file, callId),
  // The session list's texts of the sessions of those indexes (from 0): #, Start, End, Samples.
  sessionRows: (_, indexes: number[]) => indexes.map((i) => {
    const [start, end] = recording.sessionTexts(i, i + 1)[0];
    return [core.countText(i + 1), start, end, core.countText(sessionSamples[i])];
  }),
  statistics: (_, number: number) => recording.statisticsTexts(number),
  openSession: (_, number: number) => {
    const session = recording.openSession(number);
    const refusal: string = session.refusal();
    if (refusal) {
      session.delete();
      return { refusal, id: 0, rows: 0 };
    }
    const id = nextId++;
    sessions.set(id, session);
    return { refusal: '', id, rows: session.rowCount(false) };
  },
  closeSession: (_, id: number) => {
    sessions.get(id)?.delete();
    sessions.delete(id);
    summaryCounts.delete(id);
  },
  countText: (_, count: number) => core.countText(count),
  rowCount: (_, id: number, filter: boolean) => sessionOf(id).rowCount(filter),
  rows: (_, id: number, filter: boolean, from: number, to: number) => rows(id, filter, from, to),
  rangeStatistics: (_, id: number, from: number, to: number) => sessionOf(id).statisticsTexts(from, to),
  chartOutline: (_, id: number, filter: boolean) => sessionOf(id).chartOutline(filter),
  chartView: (_, id: number, filter: boolean, request: FrameRequest, first: number, last: number) => {
    const change = request.change;
    const range = change.kind === 'whole' ? core.wholeRange(first, last)
      : change.kind === 'set' ? core.fittedRange(change.range.from, change.range.to, first, last)
        : change.kind === 'zoom'
          ? core.zoomedRange(change.range.from, change.range.to, change.anchor, change.factor, first, last)
          : core.pannedRange(change.range.from, change.range.to, change.offset, first, last);
    const frame = sessionOf(id).chartFrame(filter, range.from, range.to, request.columns, request.intervals,
      request.charWidth, request.before, request.after);
    return { range, frame };
  },
  chartRowAt: (_, id: number, filter: boolean, time: number) => sessionOf(id).chartRowAt(filter, time),
  chartRowTime: (_, id: number, filter: boolean, row: number) => sessionOf(id).chartRowTime(filter, row),
  hoverLines: (_, id: number, filter: boolean, row: number) => sessionOf(id).hoverLines(filter, row),
  selectRange: (_, id: number, a: number, b: number) => sessionOf(id).selectRange(a, b),
  goToTime: (_, id: number, filter: boolean, text: string) => {
    const time: number = core.parseTime(text);
    if (Number.isNaN(time)) return { row: -1, message: '', error: core.notATimeText(text) };
    return sessionOf(id).goToTime(filter, time);
  },
  rowOfIndex: (_, id: number, filter: boolean, index: number) => sessionOf(id).rowOfIndex(filter, index),
  copyText: (_, id: number, filter: boolean, runs: number[]) => sessionOf(id).copyText(filter, runs),
  events: (_, id: number, from: number, to: number) => sessionOf(id).eventsTable(from, to),
  startFile: (_, id: number, request: FileRequest) => startFile(id, request),
  nextChunk: (_, stream: number) => nextChunk(stream),
  endFile: (_, stream: number) => {
    files.get(stream)?.delete();
    files.delete(stream);
  },
  // The WebAssembly memory's size in bytes, for the benchmark.
  memory: () => core.HEAPU8.length,
  proposedName: (_, id: number, kind: string, from: number, to: number) => sessionOf(id).proposedName(kind, from, to),
};

// The module loads once; calls wait for it.
let ready: Promise<void> | null = null;

function load(wasm: ArrayBuffer): Promise<void> {
  // Given the bytes, the module looks for no file of its own.
  ready ??= KoveloCore({ wasmBinary: wasm, locateFile: (name: string) => name }).then((module) => {
    core = module;
  });
  return ready;
}

self.onmessage = async (event: MessageEvent<Call | { wasm: ArrayBuffer }>) => {
  const data = event.data;
  if ('wasm' in data) {
    load(data.wasm).catch((error) => post({ id: 0, error: String(error) }));
    return;
  }
  const { id, op, args } = data;
  try {
    await ready;
    const result = operations[op](id, ...args);
    const transfer = result instanceof Uint8Array ? [result.buffer] : [];
    post({ id, result }, transfer);
  } catch (error) {
    post({ id, error: error instanceof Error ? error.message : String(error) });
  } finally {
    stretch = new Uint8Array();
  }
};
