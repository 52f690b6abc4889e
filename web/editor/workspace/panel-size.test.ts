import { describe, expect, it } from "vitest";
import {
  clampLeftPanelSize,
  leftPanelSizeKey,
  parseLeftPanelSize,
  leftPanelMinSize,
  previewMinWidth,
  previewMinWidthPx,
  readLeftPanelSize,
  storeLeftPanelSize,
} from "./panel-size";
import { thumbnailScale } from "./thumbnail-scale";

function memoryStorage(initial: Record<string, string> = {}) {
  const values = new Map(Object.entries(initial));
  return {
    values,
    getItem: (key: string) => values.get(key) ?? null,
    setItem: (key: string, value: string) => void values.set(key, value),
  };
}

describe("left panel size", () => {
  it.each([
    [null, 32],
    ["", 32],
    ["   ", 32],
    ["wide", 32],
    ["NaN", 32],
    ["Infinity", 32],
    ["80", 65],
    ["5", 20],
    ["-3", 20],
    ["31.5", 31.5],
    ["20", 20],
    ["65", 65],
    ["1e1", 20],
  ])("stored %j reads as %d", (stored, expected) => {
    expect(parseLeftPanelSize(stored)).toBe(expected);
    const storage = memoryStorage(stored === null ? {} : { [leftPanelSizeKey]: stored });
    expect(readLeftPanelSize(storage)).toBe(expected);
  });

  it("reads the default when storage itself fails", () => {
    const broken = {
      getItem: () => {
        throw new Error("blocked");
      },
    };
    expect(readLeftPanelSize(broken)).toBe(32);
    expect(readLeftPanelSize(undefined)).toBe(32);
  });

  it("clamps on writing and stores the plain decimal form", () => {
    const storage = memoryStorage();
    expect(storeLeftPanelSize(storage, 71.25)).toBe(65);
    expect(storage.values.get(leftPanelSizeKey)).toBe("65");
    expect(storeLeftPanelSize(storage, 27.5)).toBe(27.5);
    expect(storage.values.get(leftPanelSizeKey)).toBe("27.5");
    expect(clampLeftPanelSize(19.999)).toBe(20);
  });

  it("keeps the width when storage refuses the write", () => {
    const full = {
      setItem: () => {
        throw new Error("quota");
      },
    };
    expect(storeLeftPanelSize(full, 40)).toBe(40);
  });
});

describe("preview minimum width", () => {
  it("is one A4 page, 794 px, while the window has room for both minimums", () => {
    expect(previewMinWidthPx).toBe(794);
    expect(previewMinWidth(1280)).toBe(794);
    expect(previewMinWidth(1058)).toBe(794);
  });

  it("is dropped in a window too narrow for both minimums", () => {
    // 1057 px: the left panel's 256 px and 8 px for the splitter leave less than a page.
    expect(previewMinWidth(1057)).toBe(0);
    expect(previewMinWidth(800)).toBe(0);
    expect(previewMinWidth(0)).toBe(0);
  });
});

describe("left panel minimum", () => {
  it.each([
    [1920, 20],
    [1280, 20],
    [800, 32],
    [640, 40],
    [300, 65],
    [0, 20],
  ])("in a split %i px wide is %f %%", (groupWidth, percent) => {
    expect(leftPanelMinSize(groupWidth)).toBeCloseTo(percent, 6);
  });
});

describe("thumbnail scale", () => {
  it("is the box width over the unrounded A4 width and ignores empty measurements", () => {
    expect(thumbnailScale(793.7007874015749, 0.3)).toBe(1);
    expect(thumbnailScale(396.85039370078744, 0.3)).toBeCloseTo(0.5, 12);
    expect(thumbnailScale(0, 0.42)).toBe(0.42);
    expect(thumbnailScale(-5, 0.42)).toBe(0.42);
  });
});
