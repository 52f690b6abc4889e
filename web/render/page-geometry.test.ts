import { describe, expect, it } from "vitest";
import {
  columnHeightPx,
  firstPageSpacerPx,
  flowPageCount,
  pageIndexList,
  PAGE_HEIGHT_PX,
  PAGE_WIDTH_PX,
  singleFlowLayout,
} from "./page-geometry";

describe("A4 constants", () => {
  it("are 210 × 297 mm at 96 px per inch", () => {
    expect(PAGE_WIDTH_PX).toBeCloseTo(793.7007874015749, 12);
    expect(PAGE_HEIGHT_PX).toBeCloseTo(1122.5196850393702, 12);
  });
});

describe("flowPageCount", () => {
  const span = (n: number, w: number) => n * w + (n - 1) * 96;
  it.each([
    ["one column", 464, 464, 1],
    ["exactly three columns", span(3, 464), 464, 3],
    ["three columns, a sub-pixel short", span(3, 464) - 0.4, 464, 3],
    ["three columns, a sub-pixel over", span(3, 464) + 0.6, 464, 3],
    ["scroll width narrower than a column", 100, 217, 1],
    ["no scroll width at all", 0, 217, 1],
    ["an unreadable scroll width", Number.NaN, 217, 1],
    ["seven side columns", span(7, 217), 217, 7],
    ["a stride of zero", 500, -96, 1],
  ])("%s", (_name, scrollWidth, width, expected) => {
    expect(flowPageCount(scrollWidth, width)).toBe(expected);
  });
});

describe("derived geometry", () => {
  it("gives column height, spacer and the single-flow layout", () => {
    const studio = { padTopPx: 24, padBottomPx: 24, firstPageReservedTopPx: 148 };
    expect(columnHeightPx(studio)).toBe(1074);
    expect(firstPageSpacerPx(studio)).toBe(124);
    expect(firstPageSpacerPx({ padTopPx: 40, padBottomPx: 40, firstPageReservedTopPx: 0 })).toBe(0);
    expect(
      singleFlowLayout({ padTopPx: 32, padBottomPx: 32, firstPageReservedTopPx: 0 }, 32),
    ).toEqual({ columnWidthPx: 729, columnHeightPx: 1058, offsetStyle: { left: 32, top: 32 } });
  });

  it("lists page indexes, never fewer than one", () => {
    expect(pageIndexList(3)).toEqual([0, 1, 2]);
    expect(pageIndexList(0)).toEqual([0]);
  });
});
