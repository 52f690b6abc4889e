import { twMerge } from "tailwind-merge";
import { describe, expect, it } from "vitest";
import { cn, finishStartMerges, startClassLists } from "./cn";
import startClassMerges from "./start-class-merges.json";

describe("cn", () => {
  it("gives the start's made merges exactly as tailwind-merge makes them", () => {
    const entries = Object.entries(startClassMerges.merges);
    expect(entries.length).toBeGreaterThan(0);
    for (const [classes, merged] of entries) {
      expect({ classes, merged }).toEqual({ classes, merged: twMerge(classes) });
      expect(cn(classes)).toBe(merged);
    }
  });

  it.each([
    [["px-4 py-2", "px-2"], "py-2 px-2"],
    [["gap-2", false, undefined, "gap-1.5"], "gap-1.5"],
    [["h-9", { "h-7": true, hidden: false }], "h-7"],
    [["text-sm text-muted-foreground", "text-xs"], "text-muted-foreground text-xs"],
  ])("merges the lists the table lacks like tailwind-merge: %j", (inputs, merged) => {
    expect(cn(...inputs)).toBe(merged);
  });

  it("records the lists merged until the start is over, and only those", () => {
    expect(startClassLists()).toBeNull();
    cn("flex", "items-center");
    finishStartMerges();
    cn("grid", "gap-4");
    const lists = startClassLists();
    expect(lists).toContain("flex items-center");
    expect(lists).not.toContain("grid gap-4");
  });
});
