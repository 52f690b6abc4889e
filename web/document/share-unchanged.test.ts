import { describe, expect, it } from "vitest";
import { shareUnchanged } from "./share-unchanged";
import { readFileSync } from "node:fs";
import { normalizeResume } from "./normalize";

const clone = <T>(value: T): T => JSON.parse(JSON.stringify(value)) as T;

describe("shareUnchanged", () => {
  it("gives back the previous document when a new parse holds the same", () => {
    const text = readFileSync(new URL("../public/resume/resume.en.json", import.meta.url), "utf8");
    const parse = () => normalizeResume(JSON.parse(text));
    const previous = parse();
    expect(shareUnchanged(previous, parse())).toBe(previous);
  });

  it("keeps untouched entries and sections, renews the path to the change", () => {
    const previous = {
      name: "A",
      mainSections: [
        {
          title: "Work",
          entries: [
            { title: "x", description: ["1", "2"] },
            { title: "y", description: [] },
          ],
        },
        { title: "School", entries: [{ title: "z", description: [] }] },
      ],
      leftSections: [{ title: "Contact", items: [{ value: "a@b.c" }] }],
    };
    const next = clone(previous);
    next.mainSections[0]!.entries[0]!.description[1] = "2!";
    const shared = shareUnchanged(previous, next);
    expect(shared).toEqual(next);
    expect(shared).not.toBe(previous);
    expect(shared.mainSections).not.toBe(previous.mainSections);
    expect(shared.mainSections[0]!.entries[0]).not.toBe(previous.mainSections[0]!.entries[0]);
    expect(shared.mainSections[0]!.entries[1]).toBe(previous.mainSections[0]!.entries[1]);
    expect(shared.mainSections[1]).toBe(previous.mainSections[1]);
    expect(shared.leftSections).toBe(previous.leftSections);
  });

  // Each case: the result must hold exactly `next` (compared including key presence and
  // order) and must not be the previous object, which differs.
  it.each([
    ["an added key", { a: 1 }, { a: 1, b: 2 }],
    ["a removed key", { a: 1, b: 2 }, { a: 1 }],
    ["a key holding undefined against a missing one", { a: 1, b: undefined }, { a: 1 }],
    ["a missing key against one holding undefined", { a: 1 }, { a: 1, b: undefined }],
    ["a longer array", { list: [1, 2] }, { list: [1, 2, 3] }],
    ["a shorter array", { list: [1, 2, 3] }, { list: [1, 2] }],
    ["an array in place of an object", { v: { 0: "a" } }, { v: ["a"] }],
    ["an object in place of an array", { v: ["a"] }, { v: { 0: "a" } }],
    ["null in place of an object", { v: {} }, { v: null }],
    ["a number as a string", { v: 1 }, { v: "1" }],
    ["keys in another order", { a: 1, b: 2 }, { b: 2, a: 1 }],
  ])("%s", (_name, previous: Record<string, unknown>, next: Record<string, unknown>) => {
    const shared = shareUnchanged(previous, next);
    expect(shared).not.toBe(previous);
    expect(Object.entries(shared)).toEqual(Object.entries(next));
    expect(JSON.stringify(shared)).toBe(JSON.stringify(next));
  });

  it("never hands out non-plain objects of the previous version", () => {
    const date = new Date(0);
    const next = { when: new Date(0) };
    expect(shareUnchanged({ when: date }, next).when).toBe(next.when);
  });
});
