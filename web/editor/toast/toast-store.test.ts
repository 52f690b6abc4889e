import { describe, expect, it } from "vitest";
import { createToastStore, makeToastId, type TimerApi } from "./toast-store";

/** Timers that run only when the test advances the clock. */
function fakeTimers() {
  let now = 1_700_000_000_000;
  let nextHandle = 1;
  const pending = new Map<number, { at: number; run: () => void }>();
  const api: TimerApi = {
    setTimeout: (run, ms) => {
      const handle = nextHandle++;
      pending.set(handle, { at: now + ms, run });
      return handle;
    },
    clearTimeout: (handle) => void pending.delete(handle as number),
    now: () => now,
    random: () => 0.5,
  };
  const advance = (ms: number) => {
    now += ms;
    for (const [handle, timer] of [...pending].sort((a, b) => a[1].at - b[1].at)) {
      if (timer.at > now || !pending.has(handle)) continue;
      pending.delete(handle);
      timer.run();
    }
  };
  return { api, advance, pending };
}

const ids = (store: ReturnType<typeof createToastStore>) => store.getSnapshot().map((t) => t.id);

describe("toast ids", () => {
  it("are 'toast-', the time in ms, '-' and six digits or lower-case letters", () => {
    expect(makeToastId(1234, () => 0)).toBe("toast-1234-000000");
    expect(makeToastId(1234, () => 0.9999999)).toBe("toast-1234-zzzzzz");
    expect(makeToastId(Date.now())).toMatch(/^toast-\d+-[0-9a-z]{6}$/);
  });
});

describe("toast store", () => {
  it("shows notifications oldest first and removes each after its own duration", () => {
    const timers = fakeTimers();
    const store = createToastStore(timers.api);
    store.toast({ id: "a", title: "Saved", durationMs: 3500 });
    timers.advance(1000);
    store.toast({ id: "b", title: "Saved", durationMs: 3500 });
    expect(ids(store)).toEqual(["a", "b"]);
    timers.advance(2500);
    expect(ids(store)).toEqual(["b"]);
    timers.advance(1000);
    expect(ids(store)).toEqual([]);
  });

  it("defaults the duration to 5000 ms and makes an id when none is given", () => {
    const timers = fakeTimers();
    const store = createToastStore(timers.api);
    const id = store.toast({ title: "PDF saved" });
    expect(id).toBe("toast-1700000000000-iiiiii");
    expect(store.getSnapshot()[0]).toMatchObject({ id, durationMs: 5000 });
    timers.advance(4999);
    expect(ids(store)).toEqual([id]);
    timers.advance(1);
    expect(ids(store)).toEqual([]);
  });

  it("replaces a repeated id, moves it to the end and restarts its time", () => {
    const timers = fakeTimers();
    const store = createToastStore(timers.api);
    store.toast({ id: "x", title: "first", durationMs: 1000 });
    store.toast({ id: "y", title: "other", durationMs: 10_000 });
    timers.advance(900);
    store.toast({ id: "x", title: "second", durationMs: 1000 });
    expect(store.getSnapshot().map((t) => `${t.id}:${t.title}`)).toEqual(["y:other", "x:second"]);
    // The first timer would have fired at 1000 ms; it was cancelled with the replacement.
    timers.advance(200);
    expect(ids(store)).toEqual(["y", "x"]);
    expect(timers.pending.size).toBe(2);
    timers.advance(800);
    expect(ids(store)).toEqual(["y"]);
  });

  it("dismisses at once, ignores unknown ids and removes a 0 ms notification on its timer", () => {
    const timers = fakeTimers();
    const store = createToastStore(timers.api);
    let changes = 0;
    store.subscribe(() => changes++);
    store.toast({ id: "a", title: "a" });
    store.dismiss("a");
    store.dismiss("missing");
    expect(ids(store)).toEqual([]);
    expect(timers.pending.size).toBe(0);
    expect(changes).toBe(2);
    store.toast({ id: "zero", title: "gone soon", durationMs: 0 });
    expect(ids(store)).toEqual(["zero"]);
    timers.advance(0);
    expect(ids(store)).toEqual([]);
  });

  it("cancels every pending timer when disposed", () => {
    const timers = fakeTimers();
    const store = createToastStore(timers.api);
    store.toast({ title: "one" });
    store.toast({ title: "two" });
    store.dispose();
    expect(timers.pending.size).toBe(0);
  });
});
