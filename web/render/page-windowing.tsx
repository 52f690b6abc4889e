import {
  createContext,
  useContext,
  useEffect,
  useLayoutEffect,
  useMemo,
  useState,
  useSyncExternalStore,
  type ReactNode,
} from "react";
import { exportModeClass } from "../host/pdf-export";
import { flowFiller, type FlowFiller } from "./flow-fill";
import { nearPagesStore, sheetsInFirstView, type NearPagesStore } from "./near-pages";

// Every sheet holds a full copy of its flows, so a document of n pages costs n layouts of the
// whole content. Where pages scroll (the preview) only the sheets near the visible part get
// their flows' content; the others keep their size, background and credit and fill in as they
// come near. The first sheet always has its content: the page count is measured there. While
// the page is exported or printed every sheet has its content.
//
// A long document also fills each flow whose content is freshly shown in steps (flow-fill.ts),
// so that no single task lays out a whole long flow; the export and printing lay out at once.

interface Windowing {
  store: NearPagesStore;
  filler: FlowFiller;
  /** Flows fill in steps (a long document, not exporting). */
  progressive: boolean;
  /** Counts the document changes that show the flows' content afresh. */
  fillEpoch: number;
}

const WindowingContext = createContext<Windowing | null>(null);

export interface FlowContent {
  /** Whether the current sheet shows its flows' content (true outside a windowed stack). */
  shown: boolean;
  /** Changes whenever the content is to be built afresh. */
  key: string;
  /** Given when freshly shown content fills in steps. */
  filler: FlowFiller | null;
}

const SheetContentContext = createContext<FlowContent>({ shown: true, key: "0", filler: null });

export interface PageWindowingProps {
  /** The scrolling box the sheets lie in (an element, not a ref: it is set after the
   * sheets' own effects have run). */
  scrollRoot: HTMLElement | null;
  /** The document is long: freshly shown flows fill in steps. */
  progressive?: boolean;
  /** Changed when most of the document was replaced: its flows are then shown afresh (in
   * steps, when progressive) instead of laid out again in place. */
  fillEpoch?: number;
  /** A newer document is being rendered: filling waits for it. */
  renderPending?: boolean;
  children?: ReactNode;
}

function isExporting(): boolean {
  return document.documentElement.classList.contains(exportModeClass);
}

/** Lets the sheets below it leave out their content while they are far from view. */
export function PageWindowing({
  scrollRoot,
  progressive = false,
  fillEpoch = 0,
  renderPending = false,
  children,
}: PageWindowingProps) {
  // The sheets in sight at the top get their content in the first frame; those below it
  // (near, but out of sight) in the frame after, so the first frame does not wait for them.
  const [store] = useState(() =>
    nearPagesStore(sheetsInFirstView(typeof window === "undefined" ? 0 : window.innerHeight)),
  );
  const [filler] = useState(() => flowFiller());
  useEffect(() => filler.setPaused(renderPending), [filler, renderPending]);
  useLayoutEffect(() => {
    const root = scrollRoot;
    if (!root) return;
    if (typeof IntersectionObserver === "undefined") {
      store.setAll(true);
      return;
    }
    // One screen of the pane above and below counts as near, so scrolling finds the next
    // sheets filled in already.
    const observer = new IntersectionObserver(
      (entries) =>
        store.report(
          entries.map((entry) => ({
            pageIndex: Number((entry.target as HTMLElement).dataset.pageIndex),
            near: entry.isIntersecting,
          })),
        ),
      { root, rootMargin: "100% 0px" },
    );
    store.attach(observer);
    // The export and printing lay out every sheet.
    const syncExport = () => store.setAll(isExporting());
    syncExport();
    const classes = new MutationObserver(syncExport);
    classes.observe(document.documentElement, { attributes: true, attributeFilter: ["class"] });
    const beforePrint = () => store.setAll(true);
    window.addEventListener("beforeprint", beforePrint);
    window.addEventListener("afterprint", syncExport);
    return () => {
      store.attach(undefined);
      observer.disconnect();
      classes.disconnect();
      window.removeEventListener("beforeprint", beforePrint);
      window.removeEventListener("afterprint", syncExport);
    };
  }, [scrollRoot, store]);
  const windowing = useMemo(
    () => ({ store, filler, progressive, fillEpoch }),
    [store, filler, progressive, fillEpoch],
  );
  return <WindowingContext.Provider value={windowing}>{children}</WindowingContext.Provider>;
}

/** Watches one sheet; the result says whether it shows its content, its generation and how
 * it fills in. */
function useSheetContent(pageIndex: number, sheet: HTMLElement | null): FlowContent {
  const windowing = useContext(WindowingContext);
  const store = windowing?.store;
  useEffect(() => (store && sheet ? store.observe(sheet) : undefined), [store, sheet]);
  const subscribe = store?.subscribe ?? noSubscription;
  const shown = useSyncExternalStore(
    subscribe,
    () => store?.shows(pageIndex) ?? true,
    () => true,
  );
  const generation = useSyncExternalStore(
    subscribe,
    () => store?.generation() ?? 0,
    () => 0,
  );
  const all = useSyncExternalStore(
    subscribe,
    () => store?.showsAll() ?? false,
    () => false,
  );
  const filler = windowing?.progressive && !all ? windowing.filler : null;
  const key = `${generation}.${windowing?.fillEpoch ?? 0}`;
  return useMemo(() => ({ shown, key, filler }), [shown, key, filler]);
}

const noSubscription = () => () => undefined;

/** Wraps one sheet's content: tells its page windows whether to fill in their flows. */
export function SheetContent({
  pageIndex,
  sheet,
  children,
}: {
  pageIndex: number;
  sheet: HTMLElement | null;
  children?: ReactNode;
}) {
  const shows = useSheetContent(pageIndex, sheet);
  return <SheetContentContext.Provider value={shows}>{children}</SheetContentContext.Provider>;
}

/**
 * Whether the page window being rendered fills in its flow, a key for its content, and how it
 * fills in. The export builds every sheet's content afresh in the export layout: an unclipped
 * column flow that the engine lays out again after the page around it changed can come out
 * shifted (Header Band's second page repeating the first, at some window widths).
 */
export function useFlowContent(): FlowContent {
  return useContext(SheetContentContext);
}

/** The filler of the stack's flows, when they fill in steps. */
export function useFlowFiller(): FlowFiller | null {
  const windowing = useContext(WindowingContext);
  return windowing?.progressive ? windowing.filler : null;
}
