import { describe, expect, it } from "vitest";
import { portraitSize, tonePixels } from "./portrait-print";

describe("portraitSize", () => {
  it.each([
    // A 1024 px square in a 96 px slot: twice the slot.
    [
      { width: 1024, height: 1024 },
      { width: 96, height: 96 },
      { width: 192, height: 192 },
    ],
    // Slot sizes round up to a step of 32 px.
    [
      { width: 1024, height: 1024 },
      { width: 100, height: 100 },
      { width: 256, height: 256 },
    ],
    // A wide image covers a square slot: its height decides.
    [
      { width: 2000, height: 1000 },
      { width: 96, height: 96 },
      { width: 384, height: 192 },
    ],
    // Never enlarged.
    [
      { width: 120, height: 160 },
      { width: 192, height: 192 },
      { width: 120, height: 160 },
    ],
  ])("%j in a slot of %j is drawn at %j", (natural, slot, size) => {
    expect(portraitSize(natural, slot)).toEqual(size);
  });
});

describe("tonePixels", () => {
  it("greys with the luminance weights, then stretches contrast about the middle", () => {
    const pixels = new Uint8ClampedArray([255, 0, 0, 255, 10, 200, 30, 255]);
    expect(tonePixels(pixels, { grey: true, contrast: 1 })).toBe(false);
    expect([...pixels]).toEqual([54, 54, 54, 255, 147, 147, 147, 255]);

    const contrasted = new Uint8ClampedArray([0, 128, 255, 128]);
    expect(tonePixels(contrasted, { grey: false, contrast: 1.05 })).toBe(true);
    expect([...contrasted]).toEqual([0, 128, 255, 128]);
    const mid = new Uint8ClampedArray([100, 100, 100, 255]);
    tonePixels(mid, { grey: false, contrast: 1.05 });
    expect(mid[0]).toBe(99);
  });
});
