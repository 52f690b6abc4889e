import { describe, expect, it } from "vitest";
import { sameJson } from "./same-json";

describe("sameJson", () => {
  it.each([
    { a: { x: 1, y: [1, "a"] }, b: { y: [1, "a"], x: 1 }, same: true },
    { a: { x: 1, y: undefined }, b: { x: 1 }, same: true },
    { a: { x: 1 }, b: { x: 1, y: 2 }, same: false },
    { a: [1, 2], b: [2, 1], same: false },
    { a: [], b: {}, same: false },
    { a: { x: null }, b: { x: {} }, same: false },
    { a: "a", b: "a", same: true },
    { a: { x: { y: "é" } }, b: { x: { y: "e" } }, same: false },
  ])("compares $a with $b", ({ a, b, same }) => {
    expect(sameJson(a, b)).toBe(same);
    expect(sameJson(b, a)).toBe(same);
  });
});
