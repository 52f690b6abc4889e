import { describe, expect, it } from "vitest";
import { jsonErrorPosition, positionAt } from "./json-position";

describe("jsonErrorPosition", () => {
  it.each([
    ["a missing value", '{\n  "name": \n}', { line: 3, column: 1 }],
    ["a bare word", '{\n  "name": nope\n}', { line: 2, column: 11 }],
    ["a trailing comma", '{ "a": 1, }', { line: 1, column: 11 }],
    ["a comment", '{ "a": 1 // note\n}', { line: 1, column: 10 }],
    ["an unclosed object at the end", '{\n  "a": [1, 2]', { line: 2, column: 14 }],
    ["wide characters before the error", '{ "名字": "墨😀", x }', { line: 1, column: 15 }],
    ["Windows line breaks", '{\r\n  "a": 1\r\n  "b": 2\r\n}', { line: 3, column: 3 }],
  ])("finds %s", (_case, text, position) => {
    expect(jsonErrorPosition(text)).toEqual(position);
    // Every case here is one the engine rejects too.
    expect(() => JSON.parse(text)).toThrow();
  });

  it("finds nothing in valid JSON", () => {
    expect(jsonErrorPosition('{ "a": [1, "x", null] }')).toBeUndefined();
  });

  it("counts the first column as 1 and clamps offsets past the end", () => {
    expect(positionAt("ab\ncd", 0)).toEqual({ line: 1, column: 1 });
    expect(positionAt("ab\ncd", 99)).toEqual({ line: 2, column: 3 });
  });
});
