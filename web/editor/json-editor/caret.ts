// Where the caret belongs when the text is replaced from outside the text area (an undo, a
// redo, an edit in the form): at the end of what changed, not at the end of the whole text.

/** The changed stretch between two texts: its start, and its end in `after`. */
export function changedSpan(before: string, after: string): { start: number; end: number } {
  const shorter = Math.min(before.length, after.length);
  let start = 0;
  while (start < shorter && before.charCodeAt(start) === after.charCodeAt(start)) start += 1;
  let tail = 0;
  while (
    tail < shorter - start &&
    before.charCodeAt(before.length - 1 - tail) === after.charCodeAt(after.length - 1 - tail)
  ) {
    tail += 1;
  }
  let end = after.length - tail;
  // Never split a surrogate pair: a caret between its halves would sit inside one character.
  if (start > 0 && isLowSurrogate(after.charCodeAt(start))) start -= 1;
  if (end < after.length && isLowSurrogate(after.charCodeAt(end))) end += 1;
  return { start, end: Math.max(start, end) };
}

function isLowSurrogate(code: number): boolean {
  return code >= 0xdc00 && code <= 0xdfff;
}

/** The caret offset in `after`: right after the change (where typing it would have left it). */
export function caretAfterChange(before: string, after: string): number {
  return changedSpan(before, after).end;
}
