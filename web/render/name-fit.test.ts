import { describe, expect, it } from "vitest";
import { fitName, fitsAsMeasured, floorSizePx, lineCountAt } from "./name-fit";

// Word widths are made up at a base size of 40 px, a space 10 px, lines 300 px wide.
const base = { spaceWidthPx: 10, lineWidthPx: 300, baseSizePx: 40 };

describe("fitName", () => {
  it.each([
    {
      case: "a short name keeps the template's size",
      paragraphs: [[100, 120]],
      maxLines: 1,
      size: 40,
      lines: 1,
    },
    {
      case: "two words that fit on two lines keep the size when two lines are allowed",
      paragraphs: [[200, 250]],
      maxLines: 2,
      size: 40,
      lines: 2,
    },
    {
      case: "a long surname steps down until it fits its line (never broken inside)",
      paragraphs: [[120, 420]],
      maxLines: 2,
      size: 28,
      lines: 2,
    },
    {
      case: "a one-line header steps down until both words share the line",
      paragraphs: [[200, 150]],
      maxLines: 1,
      size: 33,
      lines: 1,
    },
    {
      case: "at the floor the name breaks between words",
      paragraphs: [[200, 200, 200, 200]],
      maxLines: 1,
      size: 24,
      lines: 2,
    },
    {
      case: "lines the template sets apart count on their own",
      paragraphs: [[250], [100, 100]],
      maxLines: 2,
      size: 40,
      lines: 2,
    },
  ])("$case", ({ paragraphs, maxLines, size, lines }) => {
    const fit = fitName({ ...base, paragraphs, maxLines });
    expect(fit).toEqual({ sizePx: size, lines, wordTooWide: false });
  });

  it("stops at the floor and reports a word that is wider than the line even there", () => {
    const fit = fitName({ ...base, paragraphs: [[900]], maxLines: 2 });
    expect(fit.sizePx).toBe(24);
    expect(fit.wordTooWide).toBe(true);
  });

  it("keeps the base size when nothing has been laid out", () => {
    expect(fitName({ ...base, lineWidthPx: 0, paragraphs: [[500]], maxLines: 1 }).sizePx).toBe(40);
  });
});

describe("floorSizePx and lineCountAt", () => {
  it("puts the floor at 60 % to the half px", () => {
    expect([20, 26, 29, 46, 52].map((size) => floorSizePx(size))).toEqual([
      12, 15.5, 17.5, 27.5, 31,
    ]);
  });

  it("fills lines greedily at a scale", () => {
    expect(lineCountAt([[100, 100, 100]], 10, 300, 1)).toBe(2);
    expect(lineCountAt([[100, 100, 100]], 10, 300, 0.9)).toBe(1);
    expect(lineCountAt([[], [50]], 10, 300, 1)).toBe(1);
  });
});

describe("fitsAsMeasured", () => {
  it("wants every word inside its line with half a px to spare, and no more lines than allowed", () => {
    const line = { spaceWidthPx: 10, lineWidthPx: 300 };
    expect(fitsAsMeasured({ ...line, paragraphs: [[299.5]] }, 1)).toBe(true);
    expect(fitsAsMeasured({ ...line, paragraphs: [[299.6]] }, 1)).toBe(false);
    expect(fitsAsMeasured({ ...line, paragraphs: [[200, 200]] }, 1)).toBe(false);
    expect(fitsAsMeasured({ ...line, paragraphs: [[200, 200]] }, 2)).toBe(true);
  });
});
