import { describe, expect, it } from "vitest";
import { caretAfterChange, changedSpan } from "./caret";

describe("caretAfterChange", () => {
  it.each([
    // before, after, caret in after
    {
      name: "a removed insertion",
      before: '{"name": "AdaQ"}',
      after: '{"name": "Ada"}',
      caret: 13,
    },
    {
      name: "an insertion put back",
      before: '{"name": "Ada"}',
      after: '{"name": "AdaQ"}',
      caret: 14,
    },
    { name: "a replaced word", before: '"x": "cat",', after: '"x": "dog",', caret: 9 },
    // a repeated letter: the caret still lands after the change, not inside the run
    { name: "a doubled letter", before: "aab", after: "aaab", caret: 3 },
    { name: "a deletion at the start", before: "xabc", after: "abc", caret: 0 },
    { name: "an insertion at the end", before: "abc", after: "abcd", caret: 4 },
    { name: "no change", before: "abc", after: "abc", caret: 3 },
    { name: "everything replaced", before: "abc", after: "xyz!", caret: 4 },
    { name: "a character outside the BMP", before: "a😀b", after: "a😃b", caret: 3 },
  ])("puts the caret after $name", ({ before, after, caret }) => {
    expect(caretAfterChange(before, after)).toBe(caret);
  });

  it("gives the changed stretch of the new text", () => {
    expect(changedSpan("line one\nline two\n", "line one\nline 2\n")).toEqual({
      start: 14,
      end: 15,
    });
  });
});
