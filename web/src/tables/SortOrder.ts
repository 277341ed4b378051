// Sorts rows (indexes into keys) by their keys, one way or the other; equal keys keep file
// order, reversed with the rest, and keys that are not numbers (times that do not decode) go
// last either way.
export function sortByKeys(order: number[], keys: ArrayLike<number>, ascending: boolean): void {
  const direction = ascending ? 1 : -1;
  order.sort((a, b) => {
    const ka = keys[a];
    const kb = keys[b];
    if (Number.isNaN(ka) !== Number.isNaN(kb)) return Number.isNaN(ka) ? 1 : -1;
    return (ka === kb || (Number.isNaN(ka) && Number.isNaN(kb)) ? a - b : ka < kb ? -1 : 1) * direction;
  });
}
