// Where strict JSON text goes wrong, as a line and a column. The engine's JSON.parse says
// what is wrong but not where, so a second, strict parser that reports offsets finds the
// place once JSON.parse has failed.

import { parse, type ParseError } from "jsonc-parser";

export interface TextPosition {
  /** 1-based line. */
  line: number;
  /** 1-based column, in characters (code points) from the start of the line. */
  column: number;
}

/** The line and column of an offset (UTF-16 code units) into `text`. */
export function positionAt(text: string, offset: number): TextPosition {
  const before = text.slice(0, Math.max(0, Math.min(offset, text.length)));
  const lineStart = Math.max(before.lastIndexOf("\n"), before.lastIndexOf("\r")) + 1;
  const line = before.split(/\r\n|\r|\n/).length;
  return { line, column: Array.from(before.slice(lineStart)).length + 1 };
}

/** The place of the first error in `text` read as strict JSON, or undefined when none is found. */
export function jsonErrorPosition(text: string): TextPosition | undefined {
  const errors: ParseError[] = [];
  parse(text, errors, {
    disallowComments: true,
    allowTrailingComma: false,
    allowEmptyContent: false,
  });
  const first = errors[0];
  return first ? positionAt(text, first.offset) : undefined;
}
