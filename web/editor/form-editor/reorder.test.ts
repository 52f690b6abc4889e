import { describe, expect, it } from "vitest";
import { dropIndex, keyedMove, moveAt, stepAside, type Slot } from "./reorder";

describe("moveAt", () => {
  it.each([
    [0, 2, ["b", "c", "a", "d"]],
    [3, 0, ["d", "a", "b", "c"]],
    [1, 1, ["a", "b", "c", "d"]],
    [2, 9, ["a", "b", "d", "c"]],
    [1, -4, ["b", "a", "c", "d"]],
    [7, 0, ["a", "b", "c", "d"]],
  ])("from %i to %i", (from, to, expected) => {
    const list = ["a", "b", "c", "d"];
    expect(moveAt(list, from, to)).toEqual(expected);
    expect(list).toEqual(["a", "b", "c", "d"]);
  });

  it("carries the records themselves, not copies", () => {
    const records = [{ id: 1 }, { id: 2 }];
    const moved = moveAt(records, 1, 0);
    expect(moved[0]).toBe(records[1]);
    expect(moved[1]).toBe(records[0]);
  });
});

describe("drag geometry", () => {
  // Three records 40 px high with 8 px gaps: middles at 20, 68, 116.
  const slots: Slot[] = [
    { top: 0, height: 40 },
    { top: 48, height: 40 },
    { top: 96, height: 40 },
  ];

  it.each([
    // dragged record, its middle now, where it lands
    [0, 20, 0],
    [0, 67, 0],
    [0, 69, 1],
    [0, 500, 2],
    [2, 117, 2],
    [2, 67, 1],
    [2, -50, 0],
    [1, 21, 1],
    [1, 19, 0],
    [1, 117, 2],
  ])("record %i with its middle at %i lands at %i", (from, middle, to) => {
    expect(dropIndex(middle, slots, from)).toBe(to);
  });

  it.each([
    // index, from, to, shift
    [1, 0, 2, -48],
    [2, 0, 2, -48],
    [0, 0, 2, 0],
    [0, 2, 0, 48],
    [1, 2, 0, 48],
    [2, 2, 0, 0],
    [1, 0, 0, 0],
    [2, 0, 1, 0],
  ])("record %i steps aside while %i is over %i: %i px", (index, from, to, shift) => {
    expect(stepAside(index, from, to, 48)).toBe(shift);
  });
});

describe("keyedMove", () => {
  it.each([
    ["ArrowUp", 2, 1],
    ["ArrowUp", 0, 0],
    ["ArrowDown", 2, 3],
    ["ArrowDown", 3, 3],
    ["Home", 2, 0],
    ["End", 1, 3],
  ])("%s from %i goes to %i of four", (key, index, to) => {
    expect(keyedMove(key, index, 4)).toEqual({ to });
  });

  it("ignores other keys", () => {
    expect(keyedMove("Enter", 1, 4)).toBeNull();
    expect(keyedMove("ArrowLeft", 1, 4)).toBeNull();
  });
});
