import { describe, expect, it } from "vitest";
import { shortcutFor } from "./shortcuts";

const press = (key: string, modifiers: Partial<KeyboardEvent> = {}, code = "") => ({
  key,
  code,
  ctrlKey: true,
  shiftKey: false,
  altKey: false,
  metaKey: false,
  ...modifiers,
});

describe("shortcutFor", () => {
  it.each([
    [press("n"), "new"],
    [press("o"), "open"],
    [press("s"), "save"],
    [press("S", { shiftKey: true }), "saveAs"],
    [press("e"), "exportPdf"],
    [press("z"), "undo"],
    [press("Z", { shiftKey: true }), "redo"],
    [press("y"), "redo"],
    [press("q"), "exit"],
    // Another keyboard script: the key's place decides.
    [press("я", {}, "KeyZ"), "undo"],
    [press("z", { ctrlKey: false }), null],
    [press("z", { altKey: true }), null],
    [press("y", { shiftKey: true }), null],
    [press("d"), null],
  ])("%o gives %s", (event, command) => {
    expect(shortcutFor(event)).toBe(command);
  });
});
