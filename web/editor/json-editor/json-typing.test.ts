// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import type { ChangeOrigin } from "../history/history";
import { jsonTyping } from "./json-typing";
import type { FrameClock } from "./typing-schedule";

/** Frames and timers that run only when the test says so. */
function manualClock() {
  let next = 1;
  const frames = new Map<number, () => void>();
  const timers = new Map<number, { callback: () => void; ms: number }>();
  const clock: FrameClock = {
    requestAnimationFrame: (callback) => (frames.set(next, callback), next++),
    cancelAnimationFrame: (handle) => void frames.delete(handle),
    setTimeout: (callback, ms) => (timers.set(next, { callback, ms }), next++),
    clearTimeout: (handle) => void timers.delete(handle),
  };
  return {
    clock,
    /** Runs the waiting animation frames (the frame's paint follows them). */
    frame() {
      const due = [...frames.values()];
      frames.clear();
      for (const callback of due) callback();
    },
    /** Runs the zero-delay timers: what was queued to follow the painted frame. */
    afterPaint() {
      for (const [handle, { callback, ms }] of [...timers]) {
        if (ms !== 0) continue;
        timers.delete(handle);
        callback();
      }
    },
    /** Runs the fallback timers (a window that paints no frames). */
    fallback() {
      for (const [handle, { callback }] of [...timers]) {
        timers.delete(handle);
        callback();
      }
    },
  };
}

function setUp({ colouredOnce = true } = {}) {
  const area = document.createElement("textarea");
  const code = document.createElement("code");
  const time = manualClock();
  const sent: string[] = [];
  const origins: (ChangeOrigin | undefined)[] = [];
  const typing = jsonTyping({
    area,
    code,
    painted: () => undefined,
    send: (text, origin) => {
      sent.push(text);
      origins.push(origin);
    },
    clock: time.clock,
  });
  const type = (text: string, origin?: ChangeOrigin) => {
    area.value = text;
    typing.typed(text, origin);
  };
  if (colouredOnce) {
    // The first text is coloured after the frame that shows it (see the test of that).
    typing.received("");
    time.frame();
    time.afterPaint();
  }
  return { area, code, time, sent, origins, typing, type };
}

describe("jsonTyping", () => {
  it("shows the first text in the text area itself and colours it after that frame", () => {
    const { area, code, time, typing } = setUp({ colouredOnce: false });
    typing.received('{"a": 1}');
    expect(area.value).toBe('{"a": 1}');
    expect(area.hasAttribute("data-coloured")).toBe(false);
    expect(code.textContent).toBe("");
    time.frame();
    expect(code.textContent).toBe("");
    time.afterPaint();
    expect(code.textContent).toBe('{"a": 1}\n');
    expect(area.hasAttribute("data-coloured")).toBe(true);
    // From then on a text from elsewhere is coloured at once.
    typing.received("[2]");
    expect(code.textContent).toBe("[2]\n");
  });

  it("colours what is typed before the first text was coloured, and nothing older after it", () => {
    const { area, code, time, typing, type } = setUp({ colouredOnce: false });
    typing.received("[1]");
    type("[12]");
    time.frame();
    expect(code.textContent).toBe("[12]\n");
    expect(area.hasAttribute("data-coloured")).toBe(true);
    time.afterPaint();
    time.fallback();
    expect(code.textContent).toBe("[12]\n");
  });

  it("colours the text in the next frame and hands the burst's last text over after it", () => {
    const { code, time, sent, type } = setUp();
    const before = code.textContent;
    type('{"a": 1');
    type('{"a": 12');
    expect(code.textContent).toBe(before);
    expect(sent).toEqual([]);
    time.frame();
    expect(code.textContent).toBe('{"a": 12\n');
    expect(code.querySelector(".json-number")?.textContent).toBe("12");
    expect(sent).toEqual([]);
    time.afterPaint();
    expect(sent).toEqual(['{"a": 12']);
  });

  it("hands the text over without frames too, and at once when asked", () => {
    const { time, sent, type, typing } = setUp();
    type("1");
    time.fallback();
    expect(sent).toEqual(["1"]);
    type("12");
    typing.flush();
    expect(sent).toEqual(["1", "12"]);
    time.frame();
    time.afterPaint();
    expect(sent).toEqual(["1", "12"]);
  });

  it("keeps newer keystrokes when the shell echoes an older text", () => {
    const { area, time, sent, type, typing } = setUp();
    type("ab");
    time.frame();
    time.afterPaint();
    type("abc");
    typing.received("ab");
    expect(area.value).toBe("abc");
    time.frame();
    time.afterPaint();
    expect(sent).toEqual(["ab", "abc"]);
  });

  it("replaces the text and drops waiting keystrokes when the text comes from elsewhere", () => {
    const { area, code, time, sent, type, typing } = setUp();
    typing.received("[1]");
    expect(area.value).toBe("[1]");
    expect(code.textContent).toBe("[1]\n");
    type("[1, 2");
    typing.received("[3]");
    time.frame();
    time.afterPaint();
    time.fallback();
    expect(area.value).toBe("[3]");
    expect(code.textContent).toBe("[3]\n");
    expect(sent).toEqual([]);
  });

  it("rewrites only the blocks of lines that changed", () => {
    const { code, typing } = setUp();
    const lines = Array.from({ length: 70 }, (_, index) => `${index},`);
    typing.received(lines.join("\n"));
    const blocks = [...code.children];
    expect(blocks).toHaveLength(3);
    const untouched = blocks[0].firstChild;
    lines[40] = '"changed",';
    typing.received(lines.join("\n"));
    expect(code.children[0].firstChild).toBe(untouched);
    expect(code.children[1].textContent).toContain('"changed"');
    typing.received("x");
    expect(code.children).toHaveLength(1);
  });

  it("hands a burst over in the pieces the undo steps need", () => {
    const { time, sent, origins, type } = setUp();
    let text = "";
    // "ab cd" in one burst: "ab " is one piece, "cd" begins a word and goes as another.
    Array.from("ab cd").forEach((letter, index) => {
      text += letter;
      type(text, { group: "json:insert", at: 1000 + index * 50, inserted: letter });
    });
    time.frame();
    time.afterPaint();
    expect(sent).toEqual(["ab ", "ab cd"]);
    expect(origins).toEqual([
      { group: "json:insert", at: 1100, since: 1000, inserted: "ab " },
      { group: "json:insert", at: 1200, since: 1150, inserted: "cd" },
    ]);
  });

  it("puts the caret after the change when the text comes from elsewhere", () => {
    const { area, time, sent, type, typing } = setUp();
    const before = '{"name": "Ada", "title": "Engineer"}';
    typing.received(before);
    area.setSelectionRange(before.length, before.length);
    typing.received(before.replace("Ada", "AdaQ")); // a redo, say
    expect(area.selectionStart).toBe(before.indexOf("Ada") + 4);
    typing.received(before); // and its undo
    expect(area.selectionStart).toBe(before.indexOf("Ada") + 3);
    // Typing in a run of one letter: the shell's echo leaves the caret where it was typed.
    const at = before.indexOf("Engin") + 5;
    type(`${before.slice(0, at)}e${before.slice(at)}`);
    area.setSelectionRange(at + 1, at + 1);
    time.frame();
    time.afterPaint();
    typing.received(sent.at(-1)!);
    expect(area.selectionStart).toBe(at + 1);
  });

  it("shows the shell's text when a handed-over keystroke is taken back in the same update", () => {
    const { area, code, time, sent, type, typing } = setUp();
    typing.received('{"name": "Mo"}');
    type('{"name": "MoW"}');
    // Ctrl+Z right after the key: the keystroke goes over and is undone before the shell
    // renders again, so its text stays '{"name": "Mo"}' and no echo comes.
    typing.flush();
    expect(sent).toEqual(['{"name": "MoW"}']);
    time.afterPaint();
    expect(area.value).toBe('{"name": "Mo"}');
    expect(code.textContent).toBe('{"name": "Mo"}\n');
    // A shell that did take the text echoes it: the text area keeps what was typed.
    type('{"name": "MoX"}');
    typing.flush();
    typing.received('{"name": "MoX"}');
    time.afterPaint();
    expect(area.value).toBe('{"name": "MoX"}');
    // Keys typed after the hand-over are newer than the shell's text and stay.
    type('{"name": "MoXY"}');
    typing.flush();
    type('{"name": "MoXYZ"}');
    time.afterPaint();
    expect(area.value).toBe('{"name": "MoXYZ"}');
  });
});
