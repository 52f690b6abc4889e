// Reordering of the form editor's lists: moving one record to another position, and the
// geometry of a drag (where a dragged record would land, how far its neighbours step aside).
// Free of React and of the DOM so that the rules can be checked on their own.

/** A copy of `list` with the record at `from` moved to `to` (a position in the new list). */
export function moveAt<T>(list: readonly T[], from: number, to: number): T[] {
  const copy = [...list];
  if (from < 0 || from >= copy.length) return copy;
  const target = Math.max(0, Math.min(copy.length - 1, to));
  if (target === from) return copy;
  const [moved] = copy.splice(from, 1);
  copy.splice(target, 0, moved);
  return copy;
}

/** Where a record lies in its list, in the list's own coordinates (transforms ignored). */
export interface Slot {
  top: number;
  height: number;
}

/**
 * The position the dragged record (`from`) takes when dropped with its middle at `middle`:
 * as many places down as there are other records whose middle it has passed.
 */
export function dropIndex(middle: number, slots: readonly Slot[], from: number): number {
  let index = 0;
  slots.forEach((slot, at) => {
    if (at !== from && slot.top + slot.height / 2 < middle) index += 1;
  });
  return index;
}

/**
 * How far the record at `index` steps aside while the record at `from` is dragged over
 * position `to`: the records between the two move by the dragged record's extent (its
 * height and the gap after it) to open the place where it will land.
 */
export function stepAside(index: number, from: number, to: number, extent: number): number {
  if (from < to && index > from && index <= to) return -extent;
  if (to < from && index >= to && index < from) return extent;
  return 0;
}

/** The position that a key press on a record's handle asks for, or null for other keys. */
export function keyedMove(key: string, index: number, count: number): { to: number } | null {
  const to =
    key === "ArrowUp"
      ? index - 1
      : key === "ArrowDown"
        ? index + 1
        : key === "Home"
          ? 0
          : key === "End"
            ? count - 1
            : null;
  if (to === null) return null;
  return { to: Math.max(0, Math.min(count - 1, to)) };
}
