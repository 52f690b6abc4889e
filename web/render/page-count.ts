// Measuring how many pages a template's flows need. Plain DOM work, no React: the hook in
// pagination.tsx calls it after each relevant layout.

import { flowPageCount } from "./page-geometry";

export interface MeasuredFlow {
  /** The page-1 flow element; a flow that does not exist yet adds nothing. */
  readonly element: HTMLElement | null;
  readonly columnWidthPx: number;
}

/** The largest page count among the flows that exist, and at least 1. */
export function measurePageCount(flows: readonly MeasuredFlow[]): number {
  let count = 1;
  for (const flow of flows) {
    if (!flow.element) continue;
    count = Math.max(count, flowPageCount(flow.element.scrollWidth, flow.columnWidthPx));
  }
  return count;
}

/** The font-loading side of the document, as far as the page count cares. */
export interface FontLoading {
  readonly ready: Promise<unknown>;
  addEventListener(type: "loadingdone", listener: () => void): void;
  removeEventListener(type: "loadingdone", listener: () => void): void;
}

function documentFonts(): FontLoading | undefined {
  return typeof document === "undefined" ? undefined : (document.fonts as FontLoading | undefined);
}

/** Flows whose content is being filled in steps (flow-fill.ts). */
export interface FillingFlows {
  /** While true the flows hold only part of the document: nothing is measured. */
  filling(): boolean;
  /** Called as the filling goes on, and once it has ended. */
  subscribe(listener: () => void): () => void;
}

/**
 * Measures now and stores the count, then once more when the page's web fonts have loaded,
 * and again whenever a later font load finishes (text set in the final font can take more
 * or fewer columns). While `fill` says the flows are filling, the count is left as it is
 * (a long flow's scroll width takes time to find, and only the full flow's counts) and
 * taken when the filling ends. The returned function drops every measurement still pending.
 */
export function trackPageCount(
  getFlows: () => readonly MeasuredFlow[],
  store: (count: number) => void,
  fonts: FontLoading | undefined = documentFonts(),
  fill?: FillingFlows,
): () => void {
  let live = true;
  const measure = () => {
    if (live && !fill?.filling()) store(measurePageCount(getFlows()));
  };
  // A font that has just finished loading is laid out in the next frame.
  let frame = 0;
  const measureNextFrame = () => {
    if (typeof requestAnimationFrame === "undefined") return measure();
    cancelAnimationFrame(frame);
    frame = requestAnimationFrame(measure);
  };
  measure();
  // Taken after the measurement: reading the layout may itself start a font load.
  fonts?.ready.then(measure, () => undefined);
  fonts?.addEventListener("loadingdone", measureNextFrame);
  // A face that arrives after that wait (the engine does not always announce it) changes
  // the size of the flow's content; the flow itself keeps its fixed size.
  const observer =
    typeof ResizeObserver === "undefined" ? undefined : new ResizeObserver(() => measure());
  for (const flow of getFlows()) {
    for (const child of flow.element?.children ?? []) observer?.observe(child);
  }
  const stopChanges = fill?.subscribe(measure);
  return () => {
    live = false;
    stopChanges?.();
    observer?.disconnect();
    if (typeof cancelAnimationFrame !== "undefined") cancelAnimationFrame(frame);
    fonts?.removeEventListener("loadingdone", measureNextFrame);
  };
}
