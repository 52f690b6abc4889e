// How large a name is set: pure arithmetic over word widths measured once at the template's
// own size. A name that does not fit steps down; it may break between words only at the
// smallest size, and inside a word only when that word alone is wider than the line there.

/** The smallest size a name steps down to, as a share of the template's own size. */
export const NAME_FLOOR_RATIO = 0.6;

export interface NameFitInput {
  /**
   * Widths in px of the words at the base size, one list per line the template sets apart
   * (Header Band puts the first word and the rest on lines of their own).
   */
  readonly paragraphs: readonly (readonly number[])[];
  /** Width of a space at the base size. */
  readonly spaceWidthPx: number;
  /** Width of a line. */
  readonly lineWidthPx: number;
  /** The template's own size. */
  readonly baseSizePx: number;
  /** How many lines the name may take at any size above the floor. */
  readonly maxLines: number;
  readonly floorRatio?: number;
}

export interface NameFit {
  readonly sizePx: number;
  /** Lines at that size, breaking between words only. */
  readonly lines: number;
  /** Some word is wider than a line even at this size. */
  readonly wordTooWide: boolean;
}

// Text fits a line only with this much to spare (sub-pixel differences between the
// measurement and the final layout).
const SLACK_PX = -0.5;

/** Lines of greedy filling at `scale` of the measured widths; a too-wide word counts once. */
export function lineCountAt(
  paragraphs: readonly (readonly number[])[],
  spaceWidthPx: number,
  lineWidthPx: number,
  scale: number,
): number {
  let lines = 0;
  for (const words of paragraphs) {
    if (words.length === 0) continue;
    lines += 1;
    let used = 0;
    for (const word of words) {
      const width = word * scale;
      if (used === 0) {
        used = width;
      } else if (used + spaceWidthPx * scale + width <= lineWidthPx + SLACK_PX) {
        used += spaceWidthPx * scale + width;
      } else {
        lines += 1;
        used = width;
      }
    }
  }
  return lines;
}

function widestWord(paragraphs: readonly (readonly number[])[]): number {
  let widest = 0;
  for (const words of paragraphs) for (const word of words) widest = Math.max(widest, word);
  return widest;
}

/**
 * Whether words measured at the size they are set in fit: every word on its line and at most
 * `maxLines` lines. Widths do not scale exactly with the size (the fonts' optical sizes), so
 * a size found by scaling is checked by measuring at it.
 */
export function fitsAsMeasured(
  measured: Pick<NameFitInput, "paragraphs" | "spaceWidthPx" | "lineWidthPx">,
  maxLines: number,
): boolean {
  const { paragraphs, spaceWidthPx, lineWidthPx } = measured;
  return (
    widestWord(paragraphs) <= lineWidthPx + SLACK_PX &&
    lineCountAt(paragraphs, spaceWidthPx, lineWidthPx, 1) <= maxLines
  );
}

/** The floor for a base size, to the half px. */
export function floorSizePx(baseSizePx: number, ratio = NAME_FLOOR_RATIO): number {
  return Math.round(baseSizePx * ratio * 2) / 2;
}

/**
 * The largest size, in whole px steps from the base down to the floor, at which every word
 * fits its line and the name takes at most `maxLines` lines; the floor when none does.
 */
export function fitName(input: NameFitInput): NameFit {
  const { paragraphs, spaceWidthPx, lineWidthPx, baseSizePx, maxLines } = input;
  const floor = floorSizePx(baseSizePx, input.floorRatio);
  const widest = widestWord(paragraphs);
  const at = (sizePx: number): NameFit => {
    const scale = sizePx / baseSizePx;
    return {
      sizePx,
      lines: lineCountAt(paragraphs, spaceWidthPx, lineWidthPx, scale),
      wordTooWide: widest * scale > lineWidthPx + SLACK_PX,
    };
  };
  if (!(lineWidthPx > 0) || !(baseSizePx > 0)) return at(baseSizePx);
  for (let size = baseSizePx; size > floor; size -= 1) {
    const fit = at(size);
    if (!fit.wordTooWide && fit.lines <= maxLines) return fit;
  }
  return at(floor);
}
