// The messages between the page and the worker that holds the recording.

// A call: the page names an operation and its arguments; the worker answers with the same id.
export interface Call {
  id: number;
  op: string;
  args: unknown[];
}

export type Reply =
  | { id: number; result: unknown }
  | { id: number; error: string }
  | { id: number; progress: [number, number] };

// What the worker tells of an opened recording.
export interface OpenedRecording {
  refusal: string;
  warning: string;
  name: string;
  count: number;
  countText: string;
  start: Float64Array;
  end: Float64Array;
  samples: Int32Array;
}

// The Statistics pane's texts.
export interface PaneTexts {
  error?: string;
  duration: string;
  samples: string;
  gap: string;
  undated: string;
  temperature: string[];
  stack: string[];
  chargeRate: string[];
  charging: string;
  discharging: string;
  idle: string;
  flagI: string;
  flagB: string;
  cells: string[][];
}

export interface OpenedSession {
  refusal: string;
  id: number;
  title: string;
  rows: number;
}

// The rows a list shows: texts and, for summaries, the samples each stands for.
export interface Rows {
  texts: string[][];
  counts: Int32Array | null;
}

export interface ChartOutline {
  empty: boolean;
  emptyText: string;
  first: number;
  last: number;
  count: string;
  extent: string;
  minimumSpan: number;
}

export interface CurveFrame {
  times: Float64Array;
  values: Float32Array;
  low: number;
  high: number;
  ticks: Float64Array;
  labels: string[];
}

export interface ChartFrame {
  curves?: CurveFrame[];
  cellMaps?: Int32Array[][];
  timeAxis?: { times: Float64Array; lefts: Float64Array; labels: string[] };
}

export interface SelectedRange {
  from: number;
  to: number;
  fromText: string;
  toText: string;
  strip: string;
}

export interface EventsTable {
  error?: string;
  texts: string[][];
  mask: Uint8Array;
  cell: Uint8Array;
  setIndex: Float64Array;
  clearIndex: Float64Array;
  duration: Float64Array;
  outlineFrom: Float64Array;
  outlineTo: Float64Array;
}

// A file the worker writes: "csv" (the list as exported), "kvd" (extracted records), "events".
export interface FileRequest {
  kind: 'csv' | 'kvd' | 'events';
  filter: boolean;
  from: number;
  to: number;
  order: number[] | null;
}

export interface FileStart {
  refusal: string;
  name: string;
  stream: number;
}
