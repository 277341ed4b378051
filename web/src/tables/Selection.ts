// The selected rows of a list as sorted, disjoint runs of row numbers, with the row the
// keyboard stands at and the anchor that Shift extends from.
export class Selection {
  runs: [number, number][] = [];
  current = -1;
  anchor = -1;

  clear(): void {
    this.runs = [];
    this.current = this.anchor = -1;
  }

  has(row: number): boolean {
    return this.runs.some(([first, last]) => row >= first && row <= last);
  }

  count(): number {
    return this.runs.reduce((sum, [first, last]) => sum + last - first + 1, 0);
  }

  first(): number {
    return this.runs.length ? this.runs[0][0] : -1;
  }

  select(row: number): void {
    this.runs = [[row, row]];
    this.current = this.anchor = row;
  }

  extendTo(row: number): void {
    if (this.anchor < 0) return this.select(row);
    this.runs = [[Math.min(this.anchor, row), Math.max(this.anchor, row)]];
    this.current = row;
  }

  toggle(row: number): void {
    const parts: [number, number][] = [];
    let found = false;
    for (const [first, last] of this.runs) {
      if (row < first || row > last) {
        parts.push([first, last]);
        continue;
      }
      found = true;
      if (first < row) parts.push([first, row - 1]);
      if (row < last) parts.push([row + 1, last]);
    }
    if (!found) parts.push([row, row]);
    this.runs = Selection.merged(parts);
    this.current = this.anchor = row;
  }

  all(rowCount: number): void {
    this.runs = rowCount > 0 ? [[0, rowCount - 1]] : [];
    if (this.current < 0 && rowCount > 0) this.current = this.anchor = 0;
  }

  private static merged(runs: [number, number][]): [number, number][] {
    runs.sort((a, b) => a[0] - b[0]);
    const merged: [number, number][] = [];
    for (const run of runs) {
      const last = merged[merged.length - 1];
      if (last && run[0] <= last[1] + 1) last[1] = Math.max(last[1], run[1]);
      else merged.push([run[0], run[1]]);
    }
    return merged;
  }
}
