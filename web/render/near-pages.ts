// Which sheets of a scrolling page stack are near the visible part, as an intersection
// observer reports them. Plain logic, no React: page-windowing.tsx binds it to the sheets.

/** Sheets never reported yet count as near when they are among the first ones: a stack
 * starts scrolled to the top. */
const assumedNearPages = 2;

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

export function nearPagesStore(): NearPagesStore {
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
      return reported.get(pageIndex) ?? pageIndex < assumedNearPages;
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
