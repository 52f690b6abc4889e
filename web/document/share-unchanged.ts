// Structural sharing between two versions of a JSON-like value (a parsed document). A
// keystroke in the JSON text yields a whole new parse; giving back the previous version's
// objects wherever nothing changed lets the preview skip every entry the keystroke did not
// touch (its parts compare by identity).

function isPlainObject(value: unknown): value is Record<string, unknown> {
  if (typeof value !== "object" || value === null || Array.isArray(value)) return false;
  const prototype = Object.getPrototypeOf(value) as unknown;
  return prototype === Object.prototype || prototype === null;
}

/**
 * `next`, with every array and plain object that holds the same as its counterpart at the
 * same place in `previous` replaced by that counterpart; `previous` itself when nothing
 * differs. Keys count as they are, in order (a key holding undefined is not a missing key), so the
 * result always holds exactly what `next` holds.
 */
export function shareUnchanged<T>(previous: unknown, next: T): T {
  if (Object.is(previous, next)) return previous as T;
  if (Array.isArray(next)) {
    if (!Array.isArray(previous)) return next;
    const items = next.map((item: unknown, index) => shareUnchanged(previous[index], item));
    const same =
      items.length === previous.length && items.every((item, index) => item === previous[index]);
    return (same ? previous : items) as T;
  }
  if (isPlainObject(next)) {
    if (!isPlainObject(previous)) return next;
    const result: Record<string, unknown> = {};
    const keys = Object.keys(next);
    const previousKeys = Object.keys(previous);
    // Key order counts too: it is the order the document is written in.
    let same =
      keys.length === previousKeys.length &&
      keys.every((key, index) => key === previousKeys[index]);
    for (const key of keys) {
      const has = Object.prototype.hasOwnProperty.call(previous, key);
      const value = shareUnchanged(has ? previous[key] : undefined, next[key]);
      result[key] = value;
      if (!has || value !== previous[key]) same = false;
    }
    return (same ? previous : result) as T;
  }
  return next;
}
