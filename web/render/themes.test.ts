import { describe, expect, it } from "vitest";
import { themeSpecFor, themeTable } from "./themes";

describe("themeTable", () => {
  it("holds the nine themes in selector order", () => {
    expect(Object.keys(themeTable)).toEqual([
      "neutral",
      "blue",
      "cyan",
      "indigo",
      "emerald",
      "teal",
      "red",
      "rose",
      "amber",
    ]);
    expect(themeTable.neutral.name).toBe("Black");
  });

  it.each([
    ["amber", "#d97706", "rgba(217, 119, 6, 0.1)"],
    ["blue", "#2563EB", "rgba(37, 99, 235, 0.1)"],
    ["neutral", "#1f2937", "rgba(31, 41, 55, 0.1)"],
  ] as const)("%s applies its accent everywhere and tints at alpha 0.1", (key, accent, tint) => {
    const { primary, border, bg, bgLight } = themeTable[key];
    expect([primary, border, bg, bgLight]).toEqual([accent, accent, accent, tint]);
  });

  it.each(["Amber", "", undefined, "hasOwnProperty"])("treats %j as blue", (key) => {
    expect(themeSpecFor(key)).toBe(themeTable.blue);
  });
});
