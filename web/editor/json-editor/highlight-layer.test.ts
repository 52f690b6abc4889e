// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { TaskClock } from "../../render/task-clock";
import { highlightedBlocks, highlightLayer } from "./highlight-layer";

/** Each block of the layer lays out 100 px high, one under the other; the scroller shows
 * 150 px from `scrollTop`. */
const blockPx = 100;

/** What laying a block out costs (the later tasks watch the time). */
let layoutCost = () => {};

function layoutStub() {
  const offsetTop = vi
    .spyOn(HTMLElement.prototype, "offsetTop", "get")
    .mockImplementation(function (this: HTMLElement) {
      const siblings = [...(this.parentElement?.children ?? [])];
      return siblings.indexOf(this) * blockPx;
    });
  const offsetHeight = vi
    .spyOn(HTMLElement.prototype, "offsetHeight", "get")
    .mockImplementation(() => {
      layoutCost();
      return blockPx;
    });
  const clientHeight = vi
    .spyOn(HTMLElement.prototype, "clientHeight", "get")
    .mockImplementation(() => 150);
  return () => {
    offsetTop.mockRestore();
    offsetHeight.mockRestore();
    clientHeight.mockRestore();
  };
}

/** Time that the test moves, and timers it runs. */
function manualClock() {
  let now = 0;
  let next = 1;
  const timers = new Map<number, () => void>();
  const clock: TaskClock = {
    now: () => now,
    setTimeout: (callback) => (timers.set(next, callback), next++),
    clearTimeout: (handle) => void timers.delete(handle),
  };
  return {
    clock,
    advance: (ms: number) => (now += ms),
    pending: () => timers.size,
    tick() {
      const due = [...timers.values()];
      timers.clear();
      for (const callback of due) callback();
    },
  };
}

/** A JSON text of `lines` lines, each saying `word`. */
function text(lines: number, word: string): string {
  return Array.from({ length: lines }, (_, line) => `"${word} ${line}",`).join("\n");
}

describe("highlightLayer", () => {
  let restore: () => void;
  let scroller: HTMLElement;
  let code: HTMLElement;
  beforeEach(() => {
    restore = layoutStub();
    scroller = document.createElement("pre");
    code = document.createElement("code");
    scroller.append(code);
  });
  afterEach(() => {
    restore();
    layoutCost = () => {};
  });

  function setUp() {
    const time = manualClock();
    const painted = vi.fn();
    const layer = highlightLayer(code, painted, time.clock);
    layoutCost = () => void time.advance(5);
    return { time, painted, layer };
  }

  const blocksOf = (source: string) => highlightedBlocks(source);
  const shown = () => [...code.children].map((block) => block.innerHTML);

  it("repaints the blocks down to a screen below the view at once, the rest in short tasks", () => {
    const { time, painted, layer } = setUp();
    const long = text(32 * 20, "a");
    layer.show(long);
    // The view reaches 150 px; blocks down to 300 px and the block that crosses it: four.
    expect(shown()).toEqual(blocksOf(long).slice(0, 4));
    expect(painted).not.toHaveBeenCalled();

    let tasks = 0;
    while (time.pending() > 0) {
      time.tick();
      tasks += 1;
    }
    expect(shown()).toEqual(blocksOf(long));
    expect(tasks).toBeGreaterThan(1);
    expect(painted).toHaveBeenCalledTimes(tasks);
  });

  it("starts below a scrolled view from the top, so the blocks above have their heights", () => {
    const { layer } = setUp();
    Object.defineProperty(scroller, "scrollTop", { value: 850, configurable: true });
    const long = text(32 * 20, "b");
    layer.show(long);
    // Down to 850 + 2 × 150 = 1150 px, looked at every four blocks: blocks 0–11.
    expect(shown()).toEqual(blocksOf(long).slice(0, 12));
  });

  it("keeps the latest text when it changes before the later blocks were repainted", () => {
    const { time, layer } = setUp();
    layer.show(text(32 * 20, "a"));
    time.tick();
    const shorter = text(32 * 10 + 5, "c");
    layer.show(shorter);
    while (time.pending() > 0) time.tick();
    expect(shown()).toEqual(blocksOf(shorter));
  });

  it("leaves unchanged blocks alone and repaints an edit in the view at once", () => {
    const { time, layer } = setUp();
    const long = text(32 * 20, "a");
    layer.show(long);
    while (time.pending() > 0) time.tick();
    const untouched = [...code.children].map((block) => block.firstChild);
    const edited = long.replace('"a 40",', '"a 40 edited",');
    layer.show(edited);
    expect(code.children[1].innerHTML).toBe(blocksOf(edited)[1]);
    while (time.pending() > 0) time.tick();
    expect(shown()).toEqual(blocksOf(edited));
    const kept = [...code.children].filter((block, index) => block.firstChild === untouched[index]);
    expect(kept).toHaveLength(19);
  });
});
