import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createDefaultResume, parseDraft } from "../document";
import { createDraftKeeper, type DraftStore } from "./draft-keeper";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

function fakeStore() {
  const operations: string[] = [];
  const store: DraftStore = {
    write: async (contents) => {
      operations.push(`write ${parseDraft(contents)?.document.name}`);
    },
    discard: async () => {
      operations.push("discard");
    },
  };
  return { store, operations };
}

const state = (name: string, unsaved = true) => ({
  document: { ...createDefaultResume(), name },
  filePath: null,
  unsaved,
});

describe("draft keeper", () => {
  it("writes the latest document within a second of the first change, once per burst", async () => {
    const { store, operations } = fakeStore();
    const keeper = createDraftKeeper(store, { exists: false });
    keeper.update(state("a"));
    await vi.advanceTimersByTimeAsync(500);
    keeper.update(state("ab"));
    keeper.update(state("abc"));
    expect(operations).toEqual([]);
    await vi.advanceTimersByTimeAsync(500);
    expect(operations).toEqual(["write abc"]);
    keeper.update(state("abcd"));
    await vi.advanceTimersByTimeAsync(1000);
    expect(operations).toEqual(["write abc", "write abcd"]);
  });

  it("removes the draft once nothing is unsaved, and only when one may exist", async () => {
    const fresh = fakeStore();
    createDraftKeeper(fresh.store, { exists: false }).update(state("a", false));
    await vi.advanceTimersByTimeAsync(1000);
    expect(fresh.operations).toEqual([]);

    const restored = fakeStore();
    const keeper = createDraftKeeper(restored.store, { exists: true });
    keeper.update(state("a", false));
    await vi.advanceTimersByTimeAsync(1000);
    keeper.update(state("b", false));
    await vi.advanceTimersByTimeAsync(1000);
    expect(restored.operations).toEqual(["discard"]);
  });

  it("a clean exit drops a pending write and removes the draft", async () => {
    const { store, operations } = fakeStore();
    const keeper = createDraftKeeper(store, { exists: false });
    keeper.update(state("a"));
    await keeper.discardNow();
    await vi.advanceTimersByTimeAsync(2000);
    expect(operations).toEqual(["discard"]);
  });

  it("keeps going after a failed write", async () => {
    const { store, operations } = fakeStore();
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    let fail = true;
    const keeper = createDraftKeeper(
      {
        ...store,
        write: async (contents) => {
          if (fail) throw "No space left on device (os error 28)";
          return store.write(contents);
        },
      },
      { exists: false },
    );
    keeper.update(state("a"));
    await vi.advanceTimersByTimeAsync(1000);
    fail = false;
    keeper.update(state("b"));
    await vi.advanceTimersByTimeAsync(1000);
    expect(operations).toEqual(["write b"]);
    expect(error).toHaveBeenCalledTimes(1);
  });
});
