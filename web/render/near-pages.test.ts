import { describe, expect, it, vi } from "vitest";
import { nearPagesStore, sheetsInFirstView } from "./near-pages";

function sheet(pageIndex: number): HTMLElement {
  return { dataset: { pageIndex: String(pageIndex) } } as unknown as HTMLElement;
}

describe("nearPagesStore", () => {
  it("shows the sheets in the first view before any report and always the first one", () => {
    expect(nearPagesStore().shows(1)).toBe(false);
    const store = nearPagesStore(2);
    expect([0, 1, 2, 5].map((index) => store.shows(index))).toEqual([true, true, false, false]);
    store.report([
      { pageIndex: 0, near: false },
      { pageIndex: 1, near: false },
      { pageIndex: 5, near: true },
    ]);
    // The first sheet is where the page count is measured: it never goes empty.
    expect([0, 1, 2, 5].map((index) => store.shows(index))).toEqual([true, false, false, true]);
  });

  it("shows every sheet while exporting or printing", () => {
    const store = nearPagesStore();
    store.report([{ pageIndex: 7, near: false }]);
    store.setAll(true);
    expect(store.shows(7)).toBe(true);
    expect(store.showsAll()).toBe(true);
    store.setAll(false);
    expect(store.shows(7)).toBe(false);
    expect(store.showsAll()).toBe(false);
  });

  it("tells its listeners only about changes", () => {
    const store = nearPagesStore();
    const listener = vi.fn();
    const stop = store.subscribe(listener);
    store.report([{ pageIndex: 3, near: true }]);
    store.report([{ pageIndex: 3, near: true }]);
    store.setAll(false);
    expect(listener).toHaveBeenCalledTimes(1);
    stop();
    store.report([{ pageIndex: 3, near: false }]);
    expect(listener).toHaveBeenCalledTimes(1);
  });

  it("watches the sheets with the observer attached before or after they mount", () => {
    const store = nearPagesStore();
    const early = sheet(4);
    const unobserveEarly = store.observe(early);
    const observer = { observe: vi.fn(), unobserve: vi.fn() };
    store.attach(observer);
    expect(observer.observe).toHaveBeenCalledWith(early);
    const late = sheet(5);
    store.observe(late);
    expect(observer.observe).toHaveBeenCalledWith(late);

    // A removed sheet forgets its report: one mounted later at that index starts afresh.
    store.report([{ pageIndex: 4, near: true }]);
    unobserveEarly();
    expect(observer.unobserve).toHaveBeenCalledWith(early);
    expect(store.shows(4)).toBe(false);
  });
});

describe("the content's generation", () => {
  it("moves on each time every sheet is to show its content, and only then", () => {
    const store = nearPagesStore();
    expect(store.generation()).toBe(0);
    store.setAll(true);
    store.setAll(true);
    expect(store.generation()).toBe(1);
    store.setAll(false);
    expect(store.generation()).toBe(1);
    store.setAll(true);
    expect(store.generation()).toBe(2);
  });
});

describe("sheetsInFirstView", () => {
  it.each([
    // A window too small to know, then the first sheet's top (16 px) to the second's (1162.5).
    [0, 1],
    [Number.NaN, 1],
    [16, 1],
    [800, 1],
    [1162, 1],
    [1163, 2],
    [2400, 3],
  ])("a view %d px tall has %d sheets in sight at the top", (height, sheets) => {
    expect(sheetsInFirstView(height)).toBe(sheets);
  });
});
