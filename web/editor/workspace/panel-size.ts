// Width of the editor's left panel, in percent of the split, and its stored form.

export const leftPanelSizeKey = "resume-editor-left-panel-size";
export const defaultLeftPanelSize = 32;
export const minLeftPanelSize = 20;
export const maxLeftPanelSize = 65;

/** The A4 page width at 96 px per inch, rounded up: the preview never gets narrower. */
export const previewMinWidthPx = Math.ceil((96 / 25.4) * 210);
export const splitterWidthPx = 8;

export function clampLeftPanelSize(value: number): number {
  return Math.min(maxLeftPanelSize, Math.max(minLeftPanelSize, value));
}

/** Stored text → width; missing, empty or non-numeric text gives the default. */
export function parseLeftPanelSize(text: string | null | undefined): number {
  if (text == null || text.trim() === "") return defaultLeftPanelSize;
  const value = Number(text);
  return Number.isFinite(value) ? clampLeftPanelSize(value) : defaultLeftPanelSize;
}

export function readLeftPanelSize(storage: Pick<Storage, "getItem"> | undefined): number {
  try {
    return parseLeftPanelSize(storage?.getItem(leftPanelSizeKey));
  } catch {
    return defaultLeftPanelSize;
  }
}

/** Clamps, stores and returns the width a user resize ended with. */
export function storeLeftPanelSize(
  storage: Pick<Storage, "setItem"> | undefined,
  value: number,
): number {
  const clamped = clampLeftPanelSize(value);
  try {
    storage?.setItem(leftPanelSizeKey, String(clamped));
  } catch {
    // Storage can be full or blocked; the width still applies for this run.
  }
  return clamped;
}

/**
 * The preview's minimum width in px for a split `groupWidth` px wide: a whole A4 page while
 * the split also has room for the left panel's 20 %. In a window too narrow for both, the
 * page minimum is dropped: the panels follow the percentage limits alone (left 20..65 %),
 * the left panel keeps the user's width, and the preview scrolls sideways to the page edge.
 */
export function previewMinWidth(groupWidth: number): number {
  const leftMinPx = (groupWidth * leftPanelMinSize(groupWidth)) / 100;
  const roomForPreview = groupWidth - splitterWidthPx - leftMinPx;
  return roomForPreview >= previewMinWidthPx ? previewMinWidthPx : 0;
}

/** The left panel's controls need this much width, however small the window. */
export const leftPanelMinWidthPx = 256;

/**
 * The left panel's minimum in percent of a split `groupWidth` px wide: 20 %, or more in a
 * window so small that 20 % is narrower than the controls need (at most 65 %).
 */
export function leftPanelMinSize(groupWidth: number): number {
  if (!(groupWidth > 0)) return minLeftPanelSize;
  const needed = (leftPanelMinWidthPx / groupWidth) * 100;
  return Math.min(maxLeftPanelSize, Math.max(minLeftPanelSize, needed));
}
