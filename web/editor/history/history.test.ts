import { describe, expect, it } from "vitest";
import {
  canRedo,
  canUndo,
  closeStep,
  createHistory,
  joinTyping,
  record,
  redo,
  undo,
  type ChangeOrigin,
  type History,
} from "./history";

const options = { limit: 300, pauseMs: 1000 };

/** Types `text` into one field, one character per keystroke, `gap` ms apart. */
function type(history: History<string>, text: string, start = 0, gap = 100, group = "field") {
  let current = history;
  let value = history.present;
  Array.from(text).forEach((character, index) => {
    value += character;
    const origin: ChangeOrigin = { group, at: start + index * gap, inserted: character };
    current = record(current, value, origin, options);
  });
  return current;
}

/** Undoes until nothing is left, collecting the present after each step. */
function undoAll(history: History<string>): string[] {
  const seen: string[] = [];
  let current = history;
  while (canUndo(current)) {
    current = undo(current);
    seen.push(current.present);
  }
  return seen;
}

describe("document history", () => {
  it("undoes and redoes separate changes one at a time", () => {
    let history = createHistory("a");
    history = record(history, "b", undefined, options);
    history = record(history, "c", undefined, options);
    expect(canRedo(history)).toBe(false);
    history = undo(history);
    expect(history.present).toBe("b");
    history = undo(history);
    expect(history.present).toBe("a");
    expect(canUndo(history)).toBe(false);
    expect(undo(history)).toBe(history);
    history = redo(redo(history));
    expect(history.present).toBe("c");
    expect(redo(history)).toBe(history);
  });

  it("drops what could be redone when a new change is made", () => {
    let history = record(record(createHistory("a"), "b"), "c");
    history = undo(undo(history));
    history = record(history, "x");
    expect(canRedo(history)).toBe(false);
    expect(history.past).toEqual(["a"]);
    expect(undo(history).present).toBe("a");
  });

  it.each([
    // typed, ms between keystrokes, what successive undos show
    { text: "hello", gap: 100, undone: [""] },
    { text: "hello world", gap: 100, undone: ["hello ", ""] },
    { text: "one, two three", gap: 100, undone: ["one, two ", "one, ", ""] },
    // spaces and marks before the first word lead into it
    { text: " alpha beta", gap: 100, undone: [" alpha ", ""] },
    { text: "- item, next", gap: 100, undone: ["- item, ", ""] },
    { text: "abc", gap: 1500, undone: ["ab", "a", ""] },
    { text: "简历内容", gap: 100, undone: [""] },
  ])("groups typing of $text ($gap ms apart) into words", ({ text, gap, undone }) => {
    expect(undoAll(type(createHistory(""), text, 0, gap))).toEqual(undone);
  });

  it.each([
    { text: "hello world", gap: 100, burst: 3 },
    { text: "one, two three", gap: 100, burst: 4 },
    { text: " alpha beta", gap: 100, burst: 2 },
    { text: "hello world", gap: 100, burst: 5 },
    { text: "hello world", gap: 100, burst: 20 },
    { text: "abcdef", gap: 700, burst: 2 },
  ])(
    "makes the same steps of $text when keystrokes arrive $burst at a time",
    ({ text, gap, burst }) => {
      const keystrokes = Array.from(text).map((character, index) => ({
        value: text.slice(0, index + 1),
        origin: { group: "field", at: index * gap, inserted: character } as ChangeOrigin,
      }));
      let history = createHistory("");
      for (let first = 0; first < keystrokes.length; first += burst) {
        // Within a burst, joined keystrokes travel as one change, the others one by one.
        const changes: { value: string; origin: ChangeOrigin }[] = [];
        for (const keystroke of keystrokes.slice(first, first + burst)) {
          const last = changes.at(-1);
          const joined = last ? joinTyping(last.origin, keystroke.origin, options.pauseMs) : null;
          if (last && joined) changes[changes.length - 1] = { ...keystroke, origin: joined };
          else changes.push(keystroke);
        }
        for (const change of changes)
          history = record(history, change.value, change.origin, options);
      }
      expect(undoAll(history)).toEqual(undoAll(type(createHistory(""), text, 0, gap)));
    },
  );

  it("keeps a pause within the limit in the same step and a longer one apart", () => {
    let history = type(createHistory(""), "ab", 0, 100);
    history = type(history, "cd", 100 + 1000, 100); // exactly the limit after "b"
    history = type(history, "ef", 1200 + 1001, 100);
    expect(undoAll(history)).toEqual(["abcd", ""]);
  });

  it("starts a new step when typing moves to another field or a change comes in between", () => {
    let history = type(createHistory(""), "ab", 0, 100, "name");
    history = type(history, "cd", 300, 100, "title");
    history = record(history, "abcd!", undefined, options); // a theme change, say
    history = type(history, "ef", 600, 100, "title");
    expect(undoAll(history)).toEqual(["abcd!", "abcd", "ab", ""]);
  });

  it("never joins a keystroke to a step that was undone or closed", () => {
    let history = type(createHistory(""), "ab", 0, 100);
    history = undo(history);
    history = type(history, "x", 300, 100);
    expect(undoAll(history)).toEqual([""]);
    history = closeStep(type(createHistory(""), "ab", 0, 100));
    history = type(history, "c", 300, 100);
    expect(undoAll(history)).toEqual(["ab", ""]);
  });

  it("keeps the newest steps up to the limit", () => {
    let history = createHistory(0);
    for (let step = 1; step <= 1000; step += 1) history = record(history, step, undefined, options);
    expect(history.past).toHaveLength(300);
    let undone = 0;
    while (canUndo(history)) {
      history = undo(history);
      undone += 1;
    }
    expect(undone).toBe(300);
    expect(history.present).toBe(700);
    expect(history.future).toHaveLength(300);
  });

  it("keeps at least 200 steps with the default settings", () => {
    let history = createHistory(0);
    for (let step = 1; step <= 250; step += 1) history = record(history, step);
    expect(history.past).toHaveLength(250);
  });
});
