// Measuring a name in the web engine for the size arithmetic of name-fit.ts. Plain DOM
// work, no React.

import { fitName, fitsAsMeasured, floorSizePx, type NameFit } from "./name-fit";

/** The custom property on a page stack that carries the fitted name size to every sheet. */
export const NAME_SIZE_PROPERTY = "--resume-name-size";

export interface MeasuredName {
  readonly paragraphs: number[][];
  readonly spaceWidthPx: number;
  readonly lineWidthPx: number;
}

/**
 * Word widths of the name in `element` set at `baseSizePx` on one line, in layout px (a
 * scaled ancestor, such as a gallery thumbnail, is divided out). Children marked
 * `data-fit-line` are lines the template sets apart. Undefined when nothing is laid out.
 */
export function measureName(element: HTMLElement, baseSizePx: number): MeasuredName | undefined {
  const saved = { fontSize: element.style.fontSize, whiteSpace: element.style.whiteSpace };
  element.style.fontSize = `${baseSizePx}px`;
  element.style.whiteSpace = "nowrap";
  try {
    return readName(element, baseSizePx, false);
  } finally {
    element.style.fontSize = saved.fontSize;
    element.style.whiteSpace = saved.whiteSpace;
  }
}

/**
 * The same widths read from the name as it is laid out now, without setting it again: when
 * it is shown at `baseSizePx` and each of its lines holds all its words, the widths are the
 * ones a one-line setting gives. Setting the heading on one line and back costs two layouts
 * of the whole flow it sits in, so a name that keeps its size (the common case: another
 * template, a keystroke elsewhere) is fitted without laying anything out again. Undefined
 * when the name is set at another size or breaks anywhere.
 */
export function measureNameInPlace(
  element: HTMLElement,
  baseSizePx: number,
): MeasuredName | undefined {
  const style = getComputedStyle(element);
  // Justified lines widen their spaces; other white-space rules may keep or break spaces
  // that the one-line setting collapses.
  if (
    Number.parseFloat(style.fontSize) !== baseSizePx ||
    style.whiteSpace !== "normal" ||
    style.textAlign === "justify"
  ) {
    return undefined;
  }
  return readName(element, baseSizePx, true);
}

/**
 * Reads the name's widths as laid out. With `whole`, every word must lie on one line box
 * and on the line of its block's first word, else nothing is returned.
 */
function readName(
  element: HTMLElement,
  baseSizePx: number,
  whole: boolean,
): MeasuredName | undefined {
  const boxWidth = element.offsetWidth;
  const boxRectWidth = element.getBoundingClientRect().width;
  const scale = boxWidth > 0 ? boxRectWidth / boxWidth : 0;
  if (!(scale > 0)) return undefined;
  const style = getComputedStyle(element);
  const px = (value: string) => Number.parseFloat(value) || 0;
  // From the fractional box, not the rounded client width.
  const lineWidthPx =
    boxRectWidth / scale -
    px(style.paddingLeft) -
    px(style.paddingRight) -
    px(style.borderLeftWidth) -
    px(style.borderRightWidth);
  const marked = [...element.querySelectorAll<HTMLElement>("[data-fit-line]")];
  const blocks = marked.length > 0 ? marked : [element];
  const range = document.createRange();
  // A word on another line lies at least a line lower; words of other faces on the same
  // line may sit a little higher or lower.
  const sameLinePx = (baseSizePx / 2) * scale;
  let lineTop: number | undefined;
  let broken = false;
  const widthOf = (node: Text, start: number, end: number) => {
    range.setStart(node, start);
    range.setEnd(node, end);
    const width = range.getBoundingClientRect().width / scale;
    // A collapsed space has no box in either setting; the engine adds empty boxes where a
    // range meets the edge of a text box.
    if (whole && width > 0) {
      for (const box of range.getClientRects()) {
        if (box.width === 0) continue;
        lineTop ??= box.top;
        if (!(Math.abs(box.top - lineTop) < sameLinePx)) broken = true;
      }
    }
    return width;
  };
  let spaceWidthPx = 0;
  const paragraphs: number[][] = [];
  for (const block of blocks) {
    lineTop = undefined;
    const words: number[] = [];
    const walker = document.createTreeWalker(block, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node && !broken; node = walker.nextNode()) {
      const text = node as Text;
      for (const match of text.data.matchAll(/\S+/gu)) {
        words.push(widthOf(text, match.index, match.index + match[0].length));
      }
      const space = /\s/u.exec(text.data);
      if (spaceWidthPx === 0 && space) {
        spaceWidthPx = widthOf(text, space.index, space.index + 1);
      }
    }
    if (broken) return undefined;
    paragraphs.push(words);
  }
  return {
    paragraphs,
    spaceWidthPx: spaceWidthPx > 0 ? spaceWidthPx : baseSizePx / 4,
    lineWidthPx,
  };
}

/**
 * Fits the name in `element` and hands the size to every sheet of its stack through the
 * stack's custom property (left unset at the base size). Only the page-1 copy measures: the
 * other sheets hold the same name in the same column. Returns the fit, if it measured.
 */
export function fitNameInStack(
  element: HTMLElement,
  baseSizePx: number,
  maxLines: number,
): NameFit | undefined {
  const stack = element.closest<HTMLElement>(".resume-page-stack");
  const page = element.closest<HTMLElement>(".resume-page");
  if (!stack || page?.dataset.pageIndex !== "0") return undefined;
  const measured = measureNameInPlace(element, baseSizePx) ?? measureName(element, baseSizePx);
  if (!measured) return undefined;
  let fit = fitName({ ...measured, baseSizePx, maxLines });
  // Check the size found by scaling at that size, and step further down while it fails.
  const floor = floorSizePx(baseSizePx);
  for (let tries = 0; fit.sizePx > floor && tries < 8; tries += 1) {
    // At the template's own size the first measurement is the one to check (each
    // measurement lays the page out again).
    const atSize = fit.sizePx === baseSizePx ? measured : measureName(element, fit.sizePx);
    if (!atSize || fitsAsMeasured(atSize, maxLines)) break;
    const sizePx = Math.max(floor, fit.sizePx - 1);
    fit = { ...fit, sizePx };
  }
  const value = fit.sizePx === baseSizePx ? "" : `${fit.sizePx}px`;
  if (stack.style.getPropertyValue(NAME_SIZE_PROPERTY) !== value) {
    if (value === "") stack.style.removeProperty(NAME_SIZE_PROPERTY);
    else stack.style.setProperty(NAME_SIZE_PROPERTY, value);
  }
  return fit;
}
