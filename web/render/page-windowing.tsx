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
import { nearPagesStore, type NearPagesStore } from "./near-pages";

// Every sheet holds a full copy of its flows, so a document of n pages costs n layouts of the
// whole content. Where pages scroll (the preview) only the sheets near the visible part get
// their flows' content; the others keep their size, background and credit and fill in as they
// come near. The first sheet always has its content: the page count is measured there. While
// the page is exported or printed every sheet has its content.

const WindowingContext = createContext<NearPagesStore | null>(null);

/** Whether the current sheet shows its flows' content (true outside a windowed stack), and
 * the generation of that content. */
const SheetContentContext = createContext({ shown: true, generation: 0 });

export interface PageWindowingProps {
  /** The scrolling box the sheets lie in (an element, not a ref: it is set after the
   * sheets' own effects have run). */
  scrollRoot: HTMLElement | null;
  children?: ReactNode;
}

function isExporting(): boolean {
  return document.documentElement.classList.contains(exportModeClass);
}

/** Lets the sheets below it leave out their content while they are far from view. */
export function PageWindowing({ scrollRoot, children }: PageWindowingProps) {
  const [store] = useState(nearPagesStore);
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
  return <WindowingContext.Provider value={store}>{children}</WindowingContext.Provider>;
}

/** Watches one sheet; the result says whether it shows its content, and its generation. */
function useSheetContent(
  pageIndex: number,
  sheet: HTMLElement | null,
): { shown: boolean; generation: number } {
  const store = useContext(WindowingContext);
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
  return useMemo(() => ({ shown, generation }), [shown, generation]);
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
 * Whether the page window being rendered fills in its flow, and a key for its content. The
 * export builds every sheet's content afresh in the export layout: an unclipped column flow
 * that the engine lays out again after the page around it changed can come out shifted
 * (Header Band's second page repeating the first, at some window widths).
 */
export function useFlowContent(): { shown: boolean; generation: number } {
  return useContext(SheetContentContext);
}
