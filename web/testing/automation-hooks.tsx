import { useRef, type ReactNode } from "react";
import { flushSync } from "react-dom";
import { createRoot, type Root } from "react-dom/client";
import type { Lang, ResumeData } from "../document";
import { normalizeTemplateId } from "../document/template-catalogue";
import { declareSplitFacesFor, documentText } from "../editor/split-faces";
import { TemplatePages } from "../render/template-pages";
import { measureName, measureNameInPlace, type MeasuredName } from "../render/name-measure";
import { PageSheet, PageStack, PageWindow, usePageCount } from "../render/pagination";

/**
 * Test-only hooks, loaded only when a test drives the application (see isAutomation).
 * They live on `window.__vitaloomTest` and are never part of what a person uses.
 */

const containerId = "vitaloom-test-render";

let root: Root | undefined;
let container: HTMLElement | undefined;

/** A container of its own, on top of the application, holding one rendered stack. */
function mountContainer(): Root {
  if (root && container?.isConnected) return root;
  container = document.createElement("div");
  container.id = containerId;
  Object.assign(container.style, {
    position: "fixed",
    inset: "0",
    zIndex: "2147483000",
    overflow: "auto",
    background: "#e5e7eb",
    padding: "16px",
  });
  document.body.append(container);
  root = createRoot(container);
  return root;
}

function clearRender(): void {
  root?.unmount();
  container?.remove();
  root = undefined;
  container = undefined;
}

const frame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));

async function settle(): Promise<void> {
  await document.fonts.ready.catch(() => undefined);
  await frame();
  await frame();
}

export interface RenderMeasurements {
  /** Sheets in the rendered stack. */
  pageCount: number;
  /** The last count the renderer reported. */
  reportedPageCount: number;
  sheets: { width: number; height: number }[];
  /** Scroll widths of the page-1 flows. */
  flowScrollWidths: number[];
  avatarChanges: number;
}

let reportedPageCount = 0;
let avatarChanges: string[] = [];

function measure(): RenderMeasurements {
  const sheets = [...(container?.querySelectorAll<HTMLElement>(".resume-page") ?? [])];
  const firstFlows = sheets[0]?.querySelectorAll<HTMLElement>(".resume-flow") ?? [];
  return {
    pageCount: sheets.length,
    reportedPageCount,
    sheets: sheets.map((sheet) => {
      const rect = sheet.getBoundingClientRect();
      return { width: rect.width, height: rect.height };
    }),
    flowScrollWidths: [...firstFlows].map((flow) => flow.scrollWidth),
    avatarChanges: avatarChanges.length,
  };
}

async function show(node: ReactNode): Promise<RenderMeasurements> {
  const target = mountContainer();
  flushSync(() => target.render(node));
  await settle();
  return measure();
}

/** Renders `TemplatePages` for a document, on top of the page; resolves once it settled. */
async function renderResume(
  data: ResumeData,
  lang: Lang,
  templateId?: string,
): Promise<RenderMeasurements> {
  const document =
    templateId === undefined ? data : { ...data, template: normalizeTemplateId(templateId) };
  // As the shell does for every document it holds.
  await declareSplitFacesFor(documentText(document));
  return show(
    <TemplatePages
      data={document}
      lang={lang}
      onAvatarChange={(url) => avatarChanges.push(url)}
      onPageCount={(count) => {
        reportedPageCount = count;
      }}
    />,
  );
}

/** One block of a synthetic flow: its height and the break rule it carries. */
export interface FixtureBlock {
  height?: number;
  /** Text instead of a fixed height (for widows). */
  text?: string;
  lineHeight?: number;
  avoidBreakInside?: boolean;
  avoidBreakAfter?: boolean;
  marginBottom?: number;
  id?: string;
}

export interface FlowFixture {
  columnWidthPx: number;
  columnHeightPx: number;
  blocks: FixtureBlock[];
}

function FixtureStack({ fixture }: { fixture: FlowFixture }) {
  const flowRef = useRef<HTMLDivElement | null>(null);
  const total = usePageCount(
    [{ ref: flowRef, columnWidthPx: fixture.columnWidthPx }],
    [fixture],
    (count) => {
      reportedPageCount = count;
    },
  );
  const content = fixture.blocks.map((block, index) => (
    <div
      key={index}
      data-fixture-id={block.id ?? String(index)}
      style={{
        height: block.height,
        lineHeight: block.lineHeight === undefined ? undefined : `${block.lineHeight}px`,
        fontSize: block.lineHeight === undefined ? undefined : `${block.lineHeight / 2}px`,
        marginBottom: block.marginBottom,
        breakInside: block.avoidBreakInside ? "avoid" : undefined,
        breakAfter: block.avoidBreakAfter ? "avoid" : undefined,
        background: block.height ? "#dbeafe" : undefined,
      }}
    >
      {block.text}
    </div>
  ));
  return (
    <PageStack>
      {Array.from({ length: total }, (_, pageIndex) => (
        <PageSheet key={pageIndex} pageIndex={pageIndex}>
          <PageWindow
            pageIndex={pageIndex}
            columnWidthPx={fixture.columnWidthPx}
            columnHeightPx={fixture.columnHeightPx}
            offsetStyle={{ left: 24, top: 24 }}
            flowRef={pageIndex === 0 ? flowRef : undefined}
          >
            {content}
          </PageWindow>
        </PageSheet>
      ))}
    </PageStack>
  );
}

/** Renders a synthetic one-flow stack through the pagination components. */
function renderFlowFixture(fixture: FlowFixture): Promise<RenderMeasurements> {
  return show(<FixtureStack fixture={fixture} />);
}

/**
 * The rendered stack's name on page 1, measured as it is laid out (undefined when that
 * cannot stand for the one-line setting) and set on one line at `baseSizePx`.
 */
export interface NameMeasurements {
  inPlace: MeasuredName | null;
  oneLine: MeasuredName | null;
}

async function measureRenderedName(baseSizePx: number): Promise<NameMeasurements> {
  await settle();
  const name = container?.querySelector<HTMLElement>('.resume-page[data-page-index="0"] h1');
  if (!name) throw new Error("No name heading on page 1");
  return {
    inPlace: measureNameInPlace(name, baseSizePx) ?? null,
    oneLine: measureName(name, baseSizePx) ?? null,
  };
}

export function installAutomationHooks(): void {
  const hooks = ((
    window as unknown as { __vitaloomTest?: Record<string, unknown> }
  ).__vitaloomTest ??= {});
  Object.assign(hooks, {
    renderResume,
    renderFlowFixture,
    measureRender: async () => {
      await settle();
      return measure();
    },
    clearRender: async () => {
      clearRender();
      avatarChanges = [];
      reportedPageCount = 0;
    },
    avatarChanges: () => [...avatarChanges],
    measureRenderedName,
  });
}
