/** The A4 page width at 96 px per inch (not rounded): a thumbnail's scale is box width over it. */
export const a4WidthPx = 793.7007874015749;
export const initialThumbnailScale = 0.3;

/** The scale for a measured box width; a width of zero or less keeps the previous scale. */
export function thumbnailScale(boxWidth: number, previous: number): number {
  return boxWidth > 0 ? boxWidth / a4WidthPx : previous;
}
