// @vitest-environment jsdom
import { describe, expect, it, vi } from "vitest";
import {
  fillCutAttribute,
  fillHoldAttribute,
  fillNextAttribute,
  fillUnits,
  flowFiller,
} from "./flow-fill";
import type { TaskClock } from "./task-clock";

/** Time that moves only when a step lays out (each layout costs `layoutMs`), and timers that
 * run when the test says so. */
function manualClock(layoutMs: number) {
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
    /** Called by the flows' layout (their offset width). */
    layout() {
      now += layoutMs;
    },
    pending: () => timers.size,
    /** Runs the timers due now. */
    tick() {
      const due = [...timers.values()];
      timers.clear();
      for (const callback of due) callback();
    },
  };
}

/** A flow like a template's: an optional spacer, then sections of entries of `size`
 * elements each. */
function flowOf(sections: number[], entrySize = 4, spacer = false): HTMLElement {
  const flow = document.createElement("div");
  if (spacer) flow.append(Object.assign(document.createElement("div"), { id: "spacer" }));
  const main = document.createElement("div");
  main.id = "main";
  sections.forEach((entries, section) => {
    const block = document.createElement("section");
    block.id = `s${section}`;
    for (let entry = 0; entry < entries; entry += 1) {
      const element = document.createElement("div");
      element.id = `s${section}e${entry}`;
      element.dataset.entry = "";
      for (let part = 1; part < entrySize; part += 1) element.append(document.createElement("p"));
      block.append(element);
    }
    main.append(block);
  });
  flow.append(main);
  return flow;
}

/** Whether the element shows under the fill's rules: not held, not the next block, and not
 * after a cut on its own level or above. */
function visible(flow: HTMLElement, element: Element): boolean {
  if (flow.hasAttribute(fillHoldAttribute)) return false;
  for (let node: Element | null = element; node && node !== flow; node = node.parentElement) {
    if (node.hasAttribute(fillNextAttribute)) return false;
    for (let before = node.previousElementSibling; before; before = before.previousElementSibling) {
      if (before.hasAttribute(fillCutAttribute)) return false;
    }
  }
  return true;
}

function shownEntries(flow: HTMLElement): string[] {
  return [...flow.querySelectorAll("[data-entry]")]
    .filter((entry) => visible(flow, entry))
    .map((entry) => entry.id);
}

function watchLayout(flow: HTMLElement, layout: () => void) {
  Object.defineProperty(flow, "offsetWidth", {
    get() {
      layout();
      return 500;
    },
  });
}

describe("fillUnits", () => {
  it.each([
    {
      name: "a small flow is one block",
      flow: () => flowOf([2, 1], 3),
      max: 40,
      units: ["main"],
    },
    {
      name: "a larger one is split into sections, then entries",
      flow: () => flowOf([3, 1], 4),
      max: 12,
      units: ["s0e0", "s0e1", "s0e2", "s1"],
    },
    {
      name: "an entry larger than the limit is split into its parts",
      flow: () => flowOf([1], 6),
      max: 4,
      units: ["", "", "", "", ""],
    },
    {
      name: "the spacer is a block of its own",
      flow: () => flowOf([2], 2, true),
      max: 4,
      units: ["spacer", "s0e0", "s0e1"],
    },
  ])("$name", ({ flow, max, units }) => {
    expect(fillUnits(flow().children, max).map((unit) => unit.id)).toEqual(units);
  });

  it("takes every element exactly once, in document order", () => {
    const flow = flowOf([5, 30, 2], 7, true);
    const units = fillUnits(flow.children, 10);
    const covered = units.flatMap((unit) => [unit, ...unit.querySelectorAll("*")]);
    const leaves = [...flow.querySelectorAll("p")];
    expect(leaves.every((leaf) => covered.filter((element) => element === leaf).length === 1)).toBe(
      true,
    );
    const order = [...flow.querySelectorAll("*")];
    const positions = units.map((unit) => order.indexOf(unit));
    expect(positions).toEqual([...positions].sort((a, b) => a - b));
  });
});

describe("flowFiller", () => {
  function held(sections: number[]) {
    const flow = flowOf(sections);
    flow.setAttribute(fillHoldAttribute, "1.0");
    return flow;
  }

  it("shows page 1 in order, a part at once and the rest in later short tasks", () => {
    const time = manualClock(30);
    const filler = flowFiller(time.clock, 24);
    const flow = held([30, 30]);
    watchLayout(flow, time.layout);
    const ended = vi.fn();
    filler.subscribe(ended);

    filler.start(flow, 0);
    // A first part at once, then a layout of twice as much per task (layouts of 30 ms).
    const first = shownEntries(flow);
    expect(first.length).toBeGreaterThanOrEqual(8);
    expect(first.length).toBeLessThan(60);
    expect(first).toEqual(shownEntries(flowOf([30, 30])).slice(0, first.length));
    expect(filler.filling(0)).toBe(true);

    let tasks = 0;
    while (time.pending() > 0) {
      const before = shownEntries(flow).length;
      time.tick();
      tasks += 1;
      expect(shownEntries(flow).length).toBeGreaterThan(before);
    }
    expect(tasks).toBeGreaterThan(0);
    expect(shownEntries(flow)).toEqual(shownEntries(flowOf([30, 30])));
    // Nothing of the fill is left on the elements.
    expect(flow.querySelector(`[${fillCutAttribute}], [${fillNextAttribute}]`)).toBeNull();
    expect(filler.filling(0)).toBe(false);
    expect(ended).toHaveBeenCalledTimes(1);
  });

  it("leaves other sheets held until a later task, and fills lower sheets first", () => {
    const time = manualClock(30);
    const filler = flowFiller(time.clock, 24);
    const later = held([4]);
    const first = held([4]);
    watchLayout(later, time.layout);
    watchLayout(first, time.layout);
    filler.start(later, 3);
    filler.start(first, 1);
    expect(later.hasAttribute(fillHoldAttribute)).toBe(true);
    expect(first.hasAttribute(fillHoldAttribute)).toBe(true);
    time.tick();
    expect(shownEntries(first).length).toBeGreaterThan(0);
    expect(later.hasAttribute(fillHoldAttribute)).toBe(true);
    while (time.pending() > 0) time.tick();
    expect(shownEntries(later)).toHaveLength(4);
  });

  it("shows what is left when stopped, and leaves a newer hold alone", async () => {
    const time = manualClock(30);
    const filler = flowFiller(time.clock, 24);
    const planned = held([20]);
    watchLayout(planned, time.layout);
    const stopPlanned = filler.start(planned, 0);
    const told = vi.fn();
    filler.subscribe(told);
    stopPlanned();
    expect(shownEntries(planned)).toHaveLength(20);
    expect(filler.filling(0)).toBe(false);
    // Told once the stopping commit is through, not in the middle of it.
    expect(told).not.toHaveBeenCalled();
    await Promise.resolve();
    expect(told).toHaveBeenCalledTimes(1);

    const waiting = held([3]);
    const stopWaiting = filler.start(waiting, 2);
    stopWaiting();
    expect(waiting.hasAttribute(fillHoldAttribute)).toBe(false);

    // New content committed held before the old fill stops keeps its hold.
    const renewed = held([3]);
    const stopRenewed = filler.start(renewed, 2);
    renewed.setAttribute(fillHoldAttribute, "1.1");
    stopRenewed();
    expect(renewed.getAttribute(fillHoldAttribute)).toBe("1.1");
    time.tick();
    expect(renewed.getAttribute(fillHoldAttribute)).toBe("1.1");
    expect(shownEntries(planned)).toHaveLength(20);
  });

  it("waits while paused", () => {
    const time = manualClock(30);
    const filler = flowFiller(time.clock, 24);
    const flow = held([20]);
    watchLayout(flow, time.layout);
    filler.start(flow, 0);
    filler.setPaused(true);
    expect(time.pending()).toBe(0);
    filler.setPaused(false);
    expect(time.pending()).toBe(1);
    while (time.pending() > 0) time.tick();
    expect(shownEntries(flow)).toHaveLength(20);
  });
});
