// The one white-space set of the document layer: what trimming removes from description
// lines and file names (and what the form editor splits description lines by).
// Written out rather than left to String.prototype.trim so it cannot drift with the
// engine's Unicode version.

/** Tab, LF, VT, FF, CR, space, NBSP, U+1680, U+2000–U+200A, LS, PS, U+202F, U+205F, U+3000, BOM. */
export const whiteSpaceCharacters =
  "\t\n\u000b\f\r \u00a0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200a\u2028\u2029\u202f\u205f\u3000\ufeff";

/** A regular-expression character class of the set, for building patterns. */
export const whiteSpaceClass =
  "[\\t\\n\\v\\f\\r \\u00a0\\u1680\\u2000-\\u200a\\u2028\\u2029\\u202f\\u205f\\u3000\\ufeff]";

const edges = new RegExp(`^${whiteSpaceClass}+|${whiteSpaceClass}+$`, "g");

export function isWhiteSpace(character: string): boolean {
  return character.length === 1 && whiteSpaceCharacters.includes(character);
}

/** Removes leading and trailing characters of the set. */
export function trimWhiteSpace(text: string): string {
  return text.replace(edges, "");
}
