import {
  createContext,
  Fragment,
  useCallback,
  useContext,
  useEffect,
  useLayoutEffect,
  useRef,
  useInsertionEffect,
  useState,
  type CSSProperties,
  type ReactNode,
  type RefObject,
} from "react";
import { fillHoldAttribute } from "./flow-fill";
import { trackPageCount, type MeasuredFlow } from "./page-count";
import {
  CLIP_MARGIN_PX,
  pageIndexList,
  pageStridePx,
  singleFlowLayout,
  type OffsetStyle,
  type PageGeometry,
} from "./page-geometry";
import { SheetContent, useFlowContent, useFlowFiller } from "./page-windowing";
import { installThemeRules, themeAttribute } from "./theme-rules";
import { defaultThemeKey, type ThemeKey } from "./themes";
import "./pages.css";

export interface PageWindowProps {
  /** 0-based page number: this window shows column `pageIndex` of its flow. */
  pageIndex: number;
  columnWidthPx: number;
  columnHeightPx: number;
  /** Position of the window's content box inside the sheet. */
  offsetStyle: OffsetStyle;
  /** Height of the empty block at the head of the flow (page 1 keeps it free). */
  firstPageSpacerPx?: number;
  /** Given by templates that let content bleed: the window is then not clipped. */
  bleedPagePadXPx?: number;
  /** Receives the flow element; templates pass it on page index 0 only. */
  flowRef?: RefObject<HTMLDivElement | null>;
  children?: ReactNode;
}

/** One page's window onto one flow; every page holds the whole flow and shifts it. */
export function PageWindow({
  pageIndex,
  columnWidthPx,
  columnHeightPx,
  offsetStyle,
  firstPageSpacerPx = 0,
  bleedPagePadXPx,
  flowRef,
  children,
}: PageWindowProps) {
  // Far from view in a long preview, the window stays empty (see page-windowing.tsx).
  const { shown, key, filler } = useFlowContent();
  const flowElement = useRef<HTMLDivElement | null>(null);
  const setFlow = useCallback(
    (element: HTMLDivElement | null) => {
      flowElement.current = element;
      if (flowRef) flowRef.current = element;
    },
    [flowRef],
  );
  // Content shown afresh in a long document is committed held (hidden whole), then filled
  // in steps. Decided once per content key: a document that grows long while shown does not
  // hide what is on screen.
  const [fillPlan, setFillPlan] = useState(() => ({ key, shown, held: shown && filler !== null }));
  let plan = fillPlan;
  if (plan.key !== key || plan.shown !== shown) {
    plan = { key, shown, held: shown && filler !== null };
    setFillPlan(plan);
  }
  const hold = shown && plan.held ? key : undefined;
  useLayoutEffect(() => {
    const flow = flowElement.current;
    if (hold === undefined || !flow || !filler) return;
    // The filler lifts the hold on the element itself; this attribute then stays as
    // rendered in React's eyes until the key changes, which sets it again.
    return filler.start(flow, pageIndex);
  }, [hold, filler, pageIndex]);
  const clipped = bleedPagePadXPx === undefined;
  const margin = clipped ? CLIP_MARGIN_PX : 0;
  const windowStyle: CSSProperties = {
    left: offsetStyle.left - margin,
    top: offsetStyle.top - margin,
    width: columnWidthPx + 2 * margin,
    height: columnHeightPx + 2 * margin,
  };
  const shifterStyle: CSSProperties = {
    left: margin,
    top: margin,
    width: columnWidthPx,
    height: columnHeightPx,
    transform: `translateX(${-pageIndex * pageStridePx(columnWidthPx)}px)`,
  };
  const flowStyle: CSSProperties = {
    width: columnWidthPx,
    height: columnHeightPx,
    columnWidth: columnWidthPx,
  };
  return (
    <div
      className="resume-page-window"
      data-clipped={clipped ? "true" : "false"}
      style={windowStyle}
    >
      <div className="resume-page-shifter" style={shifterStyle}>
        <div
          className="resume-flow"
          ref={setFlow}
          style={flowStyle}
          {...{ [fillHoldAttribute]: hold }}
        >
          {firstPageSpacerPx > 0 ? (
            <div
              className="resume-flow-spacer"
              aria-hidden="true"
              style={{ height: firstPageSpacerPx }}
            />
          ) : null}
          {shown ? <Fragment key={key}>{children}</Fragment> : null}
        </div>
      </div>
    </div>
  );
}

export interface TrackedFlow {
  ref: RefObject<HTMLElement | null>;
  columnWidthPx: number;
}

/** The page count the last template instance of a renderer settled on. */
export interface PageCountMemory {
  last(): number;
  remember(count: number): void;
}

const PageCountMemoryContext = createContext<PageCountMemory | null>(null);

/**
 * Keeps the page count of the templates rendered below it, so that another template starts
 * at the count of the one it replaces instead of 1: the same document mostly needs about as
 * many pages, and each sheet added or removed before the first paint is another layout of
 * every flow.
 */
export function PageCountMemoryScope({ children }: { children?: ReactNode }) {
  const [memory] = useState((): PageCountMemory => {
    let count = 1;
    return {
      last: () => count,
      remember: (next) => {
        count = next;
      },
    };
  });
  return (
    <PageCountMemoryContext.Provider value={memory}>{children}</PageCountMemoryContext.Provider>
  );
}

/**
 * The page count of a template instance: measured right after every layout in which the
 * inputs or the column widths changed (before paint), again when the web fonts have
 * loaded; stale measurements are dropped. Starts at 1, or at the count of the template
 * this one replaces (see PageCountMemoryScope); the measurement before the first paint
 * corrects it either way.
 */
export function usePageCount(
  flows: readonly TrackedFlow[],
  inputs: readonly unknown[],
  onPageCount?: (count: number) => void,
): number {
  const memory = useContext(PageCountMemoryContext);
  const [count, setCount] = useState(() => memory?.last() ?? 1);
  useLayoutEffect(() => memory?.remember(count), [memory, count]);
  // While page 1's flows fill in steps they hold only part of the document: the count is
  // taken once they are full.
  const filler = useFlowFiller();
  const reportRef = useRef(onPageCount);
  useLayoutEffect(() => {
    reportRef.current = onPageCount;
  });
  useEffect(() => {
    reportRef.current?.(count);
  }, [count]);
  const flowsRef = useRef(flows);
  useLayoutEffect(() => {
    flowsRef.current = flows;
  });
  const widths = flows.map((flow) => flow.columnWidthPx).join(",");
  useLayoutEffect(
    () =>
      trackPageCount(
        (): MeasuredFlow[] =>
          flowsRef.current.map((flow) => ({
            element: flow.ref.current,
            columnWidthPx: flow.columnWidthPx,
          })),
        setCount,
        undefined,
        filler
          ? {
              filling: () => filler.filling(0),
              subscribe: (listener) => filler.subscribe(listener),
            }
          : undefined,
      ),
    // The inputs are the template's own list of what calls for a new measurement.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [widths, filler, ...inputs],
  );
  return count;
}

export interface SingleFlowLayoutResult {
  flowRef: RefObject<HTMLDivElement | null>;
  columnWidthPx: number;
  columnHeightPx: number;
  totalPages: number;
  pageIndexes: number[];
  offsetStyle: OffsetStyle;
}

/** Layout of a one-flow template with horizontal page padding `padX`. */
export function useSingleFlowLayout(
  geometry: PageGeometry,
  padX: number,
  inputs: readonly unknown[],
  onPageCount?: (count: number) => void,
): SingleFlowLayoutResult {
  const flowRef = useRef<HTMLDivElement | null>(null);
  const fixed = singleFlowLayout(geometry, padX);
  const totalPages = usePageCount(
    [{ ref: flowRef, columnWidthPx: fixed.columnWidthPx }],
    inputs,
    onPageCount,
  );
  return { ...fixed, flowRef, totalPages, pageIndexes: pageIndexList(totalPages) };
}

export interface PageSheetProps {
  className?: string;
  /** Template-wide values (the theme's colours come from the stack, see theme-rules.ts). */
  style?: CSSProperties;
  pageIndex: number;
  children?: ReactNode;
}

/** One A4 page. The last sheet of a stack has no page break after it (see pages.css). */
export function PageSheet({ className, style, pageIndex, children }: PageSheetProps) {
  const [sheet, setSheet] = useState<HTMLElement | null>(null);
  return (
    <section
      ref={setSheet}
      className={className ? `resume-page ${className}` : "resume-page"}
      style={style}
      data-page-index={pageIndex}
    >
      <SheetContent pageIndex={pageIndex} sheet={sheet}>
        {children}
      </SheetContent>
    </section>
  );
}

export interface PageStackProps {
  className?: string;
  /** The template's hidden avatar file input, if it has one; it comes first. */
  fileInput?: ReactNode;
  /** The sheets, in page order. */
  children?: ReactNode;
}

const PageThemeContext = createContext<ThemeKey>(defaultThemeKey);

/** The theme of the page stacks below it. */
export const PageThemeProvider = PageThemeContext.Provider;

export function PageStack({ className, fileInput, children }: PageStackProps) {
  const theme = useContext(PageThemeContext);
  useInsertionEffect(() => installThemeRules(), []);
  return (
    <div
      className={className ? `resume-page-stack ${className}` : "resume-page-stack"}
      {...{ [themeAttribute]: theme }}
    >
      {fileInput}
      {children}
    </div>
  );
}
