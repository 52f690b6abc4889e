// A4 page constants and the arithmetic of column-flow pagination. Every template writes its
// content into one or two multi-column flows whose columns are exactly one page's content
// area; page k shows column k. The web engine decides the breaks, this module only counts.

/** 96 CSS px per inch: 210 mm. The sheet itself is sized in mm. */
export const PAGE_WIDTH_PX = (96 / 25.4) * 210;
/** 96 CSS px per inch: 297 mm. */
export const PAGE_HEIGHT_PX = (96 / 25.4) * 297;
/** Integer page width for content arithmetic (rounded down). */
export const PAGE_WIDTH_INT_PX = 793;
/** Integer page height for content arithmetic (rounded down). */
export const PAGE_HEIGHT_INT_PX = 1122;
/** Gap between the columns of every flow. */
export const COLUMN_GAP_PX = 96;
/** How far content may stand out of a clipped page window (bullets, dots). */
export const CLIP_MARGIN_PX = 12;
export const FLOW_ORPHANS = 2;
export const FLOW_WIDOWS = 2;

/** A template's vertical layout, in whole CSS px. */
export interface PageGeometry {
  /** From the top edge of every page to the top of the content window. */
  readonly padTopPx: number;
  /** Kept free below the content window on every page. */
  readonly padBottomPx: number;
  /** Height from the top of page 1 kept free for a header laid over the flows; 0 for none. */
  readonly firstPageReservedTopPx: number;
}

export function columnHeightPx(geometry: PageGeometry): number {
  return PAGE_HEIGHT_INT_PX - geometry.padTopPx - geometry.padBottomPx;
}

export function firstPageSpacerPx(geometry: PageGeometry): number {
  return Math.max(0, geometry.firstPageReservedTopPx - geometry.padTopPx);
}

/** Column width of a one-flow template with horizontal page padding `padX` on each side. */
export function singleFlowColumnWidthPx(padX: number): number {
  return PAGE_WIDTH_INT_PX - 2 * padX;
}

/** Distance between the left edges of two neighbouring columns of a flow. */
export function pageStridePx(columnWidth: number): number {
  return columnWidth + COLUMN_GAP_PX;
}

/**
 * Pages taken by a flow of column width `columnWidth` whose element reports `scrollWidth`.
 * n columns span n·w + (n − 1)·gap; rounding half up absorbs sub-pixel differences.
 */
export function flowPageCount(scrollWidth: number, columnWidth: number): number {
  const stride = pageStridePx(columnWidth);
  if (!(stride > 0)) return 1;
  const spanned = Math.max(Number.isFinite(scrollWidth) ? scrollWidth : 0, columnWidth);
  return Math.max(1, Math.floor((spanned + COLUMN_GAP_PX) / stride + 0.5));
}

/** The page indexes 0 … total − 1. */
export function pageIndexList(totalPages: number): number[] {
  return Array.from({ length: Math.max(1, Math.floor(totalPages)) }, (_, index) => index);
}

export interface OffsetStyle {
  readonly left: number;
  readonly top: number;
}

export interface SingleFlowGeometry {
  readonly columnWidthPx: number;
  readonly columnHeightPx: number;
  readonly offsetStyle: OffsetStyle;
}

/** The fixed part of a one-flow template's layout (the page count is measured separately). */
export function singleFlowLayout(geometry: PageGeometry, padX: number): SingleFlowGeometry {
  return {
    columnWidthPx: singleFlowColumnWidthPx(padX),
    columnHeightPx: columnHeightPx(geometry),
    offsetStyle: { left: padX, top: geometry.padTopPx },
  };
}
