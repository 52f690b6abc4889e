import { describe, expect, it, vi } from "vitest";
import { mayDropDocument, type UnsavedAnswer } from "./unsaved-guard";

describe("mayDropDocument", () => {
  it.each([
    // unsaved, answer, save succeeds, goes ahead, asked, saved
    [false, "cancel", true, true, false, false],
    [true, "discard", true, true, true, false],
    [true, "cancel", true, false, true, false],
    [true, "save", true, true, true, true],
    [true, "save", false, false, true, true], // dialog cancelled or write failed
  ] as const)(
    "unsaved %s, answer %s, save works %s → goes ahead %s",
    async (unsaved, answer, saveWorks, goesAhead, asked, saved) => {
      const ask = vi.fn(async (): Promise<UnsavedAnswer> => answer);
      const save = vi.fn(async () => saveWorks);
      expect(await mayDropDocument({ unsaved: () => unsaved, ask, save })).toBe(goesAhead);
      expect(ask).toHaveBeenCalledTimes(asked ? 1 : 0);
      expect(save).toHaveBeenCalledTimes(saved ? 1 : 0);
    },
  );
});
