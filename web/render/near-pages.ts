// Which sheets of a scrolling page stack are near the visible part, as an intersection
// observer reports them. Plain logic, no React: page-windowing.tsx binds it to the sheets.

import { PAGE_HEIGHT_PX } from "./page-geometry";

/** The preview's padding above its first sheet and the gap between sheets, in CSS px. */
const stackPadTopPx = 16;
const sheetGapPx = 24;

/**
 * How many sheets of a stack scrolled to the top can be in sight of a view `viewHeightPx`
 * tall: those whose top edge lies within it (at least the first). Read before anything is
 * laid out, from the window's height, which the view never exceeds.
 */
export function sheetsInFirstView(viewHeightPx: number): number {
  if (!Number.isFinite(viewHeightPx) || viewHeightPx <= stackPadTopPx) return 1;
  return Math.max(1, Math.ceil((viewHeightPx - stackPadTopPx) / (PAGE_HEIGHT_PX + sheetGapPx)));
}

export interface NearReport {
  pageIndex: number;
  near: boolean;
}

export interface NearPagesStore {
  /** Whether the sheet with this index shows its content. */
  shows(pageIndex: number): boolean;
  subscribe(listener: () => void): () => void;
  report(reports: readonly NearReport[]): void;
  /** Every sheet shows its content while `all` is set (export, printing). */
  setAll(all: boolean): void;
  /** Whether `all` is set. */
  showsAll(): boolean;
  /** Counts the times `all` was set: each time the sheets' content is built afresh. */
  generation(): number;
  /** The observer that watches the sheets. */
  attach(observer: Pick<IntersectionObserver, "observe" | "unobserve"> | undefined): void;
  /** Starts watching a sheet; the returned function stops it. */
  observe(sheet: Element): () => void;
}

/**
 * Sheets never reported yet show their content when they are among the first `inFirstView`
 * (a stack starts scrolled to the top): those are in sight in the first frame. The others
 * fill in once the observer has reported them near, right after that frame.
 */
export function nearPagesStore(inFirstView = 1): NearPagesStore {
  const reported = new Map<number, boolean>();
  const listeners = new Set<() => void>();
  const sheets = new Set<Element>();
  let all = false;
  let generation = 0;
  let observer: Pick<IntersectionObserver, "observe" | "unobserve"> | undefined;
  const notify = () => {
    for (const listener of listeners) listener();
  };
  return {
    shows(pageIndex) {
      if (all || pageIndex === 0) return true;
      return reported.get(pageIndex) ?? pageIndex < inFirstView;
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    report(reports) {
      let changed = false;
      for (const { pageIndex, near } of reports) {
        if (!Number.isInteger(pageIndex) || reported.get(pageIndex) === near) continue;
        reported.set(pageIndex, near);
        changed = true;
      }
      if (changed) notify();
    },
    setAll(next) {
      if (all === next) return;
      all = next;
      if (all) generation += 1;
      notify();
    },
    showsAll: () => all,
    generation: () => generation,
    attach(next) {
      observer = next;
      reported.clear();
      if (observer) for (const sheet of sheets) observer.observe(sheet);
      notify();
    },
    observe(sheet) {
      sheets.add(sheet);
      observer?.observe(sheet);
      return () => {
        sheets.delete(sheet);
        observer?.unobserve(sheet);
        // A sheet mounted later with this index starts from the guess again.
        const pageIndex = Number((sheet as HTMLElement).dataset?.pageIndex);
        reported.delete(pageIndex);
      };
    },
  };
}
