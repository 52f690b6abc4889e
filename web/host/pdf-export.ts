// The page's half of the PDF export: the host prints this very page, so the export asks for
// a file, shows the editor view, switches the page to the export layout (only the sheets of
// the preview remain), waits until that layout is painted, and has the host print it.

import { pdfBaseName } from "../document/file-names";
import { contactLink, pdfLanguage, pdfTitle } from "../document/pdf-details";
import type { Lang } from "../document/texts";
import { invokeCommand, saveFileDialog, type FileDialogOptions } from "./bridge";

export const exportModeClass = "resume-export-mode";
export const pdfNoticeMs = 5000;

export interface PdfNoticeAction {
  label: string;
  variant?: "default" | "outline";
  onClick: () => void;
}

/** What the export needs from the shell: the document's name, the language and its texts. */
export interface PdfExportShell {
  name: string;
  lang: Lang;
  /** The side values the pages show; those that are addresses become links. */
  values?: readonly string[];
  texts: { pdfSavedTitle: string; openFile: string; openFolder: string };
  showEditor(): void;
  toast(notice: {
    title: string;
    description?: string;
    durationMs?: number;
    actions?: PdfNoticeAction[];
  }): unknown;
}

/** A clickable area of one printed sheet, in CSS pixels from the sheet's top-left corner. */
export interface PdfLinkArea {
  page: number;
  x: number;
  y: number;
  width: number;
  height: number;
  uri: string;
}

/** A text on the sheets and the address it opens. */
export interface LinkTarget {
  text: string;
  uri: string;
}

/** The page facilities the sequence uses; the real ones by default, fakes in unit tests. */
export interface PdfExportEnvironment {
  /** Where the targets' texts stand on the sheets, measured in the export layout. */
  linkAreas(targets: readonly LinkTarget[]): PdfLinkArea[];
  saveFileDialog(options: FileDialogOptions): Promise<string | null>;
  invokeCommand(name: string, args: Record<string, unknown>): Promise<unknown>;
  root: { classList: { add(name: string): void; remove(name: string): void } };
  fontsReady(): Promise<unknown>;
  /** Resolves when the sheets' portraits are in their printable form (or have given up). */
  portraitsReady(): Promise<unknown>;
  /** What the sheets hold now; the same text twice running means their layout has settled. */
  layoutSignature?(): string;
  requestAnimationFrame(callback: () => void): unknown;
  console: Pick<Console, "error">;
}

const sheetSelector = ".resume-editor-preview .resume-page";

interface Box {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

const intersect = (a: Box, b: Box): Box => ({
  left: Math.max(a.left, b.left),
  top: Math.max(a.top, b.top),
  right: Math.min(a.right, b.right),
  bottom: Math.min(a.bottom, b.bottom),
});

/**
 * The part of the sheet where `node` can be seen: the sheet's box cut by every clipping
 * element between them. Each sheet holds the whole flow and shows its own part through
 * clipped windows, so a text of another page is in the tree but out of sight.
 */
function visibleBox(node: Node, sheet: HTMLElement): Box {
  let box: Box = sheet.getBoundingClientRect();
  for (let element = node.parentElement; element && element !== sheet;) {
    const style = getComputedStyle(element);
    if (style.overflowX !== "visible" || style.overflowY !== "visible") {
      box = intersect(box, element.getBoundingClientRect());
    }
    element = element.parentElement;
  }
  return box;
}

/**
 * Every visible occurrence of each target's text in the sheets, one area per line box it
 * covers, cut to what the sheet shows.
 */
function sheetLinkAreas(targets: readonly LinkTarget[]): PdfLinkArea[] {
  const areas: PdfLinkArea[] = [];
  if (targets.length === 0) return areas;
  document.querySelectorAll<HTMLElement>(sheetSelector).forEach((sheet, page) => {
    const box = sheet.getBoundingClientRect();
    // The preview may be scaled; areas are in the sheet's own pixels.
    const scale = box.width > 0 ? sheet.offsetWidth / box.width : 1;
    const walker = document.createTreeWalker(sheet, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const text = node as Text;
      if (!targets.some((target) => text.data.includes(target.text))) continue;
      const visible = visibleBox(text, sheet);
      for (const target of targets) {
        for (let at = text.data.indexOf(target.text); at >= 0;) {
          const range = document.createRange();
          range.setStart(text, at);
          range.setEnd(text, at + target.text.length);
          for (const rect of range.getClientRects()) {
            const shown = intersect(rect, visible);
            // A line box mostly out of sight is another page's copy.
            if (rect.width <= 0 || rect.height <= 0) continue;
            if (shown.right - shown.left < rect.width / 2) continue;
            if (shown.bottom - shown.top < rect.height / 2) continue;
            areas.push({
              page,
              x: (shown.left - box.left) * scale,
              y: (shown.top - box.top) * scale,
              width: (shown.right - shown.left) * scale,
              height: (shown.bottom - shown.top) * scale,
              uri: target.uri,
            });
          }
          at = text.data.indexOf(target.text, at + target.text.length);
        }
      }
    }
  });
  return areas;
}

/** Longest wait for a portrait's printable copy; after it the original is printed. */
const portraitWaitMs = 5000;

function sheetPortraitsReady(): Promise<void> {
  const started = performance.now();
  return new Promise((resolve) => {
    const look = () => {
      const pending = document.querySelector(".resume-editor-preview [data-portrait-pending]");
      if (!pending || performance.now() - started > portraitWaitMs) resolve();
      else requestAnimationFrame(look);
    };
    look();
  });
}

function pageEnvironment(): PdfExportEnvironment {
  return {
    linkAreas: sheetLinkAreas,
    saveFileDialog,
    invokeCommand,
    root: document.documentElement,
    fontsReady: () => document.fonts.ready,
    portraitsReady: () => sheetPortraitsReady(),
    layoutSignature: () => document.querySelector(".resume-editor-preview")?.innerHTML ?? "",
    requestAnimationFrame: (callback) => requestAnimationFrame(callback),
    console,
  };
}

/** Resolves after the frame following the next one: the layout has been laid out and painted. */
function twoFrames(env: Pick<PdfExportEnvironment, "requestAnimationFrame">): Promise<void> {
  return new Promise((resolve) =>
    env.requestAnimationFrame(() => env.requestAnimationFrame(() => resolve())),
  );
}

/** The most rounds of waiting for the sheets to settle before printing what is there. */
const maxSettleRounds = 20;

/**
 * Waits until the export layout has settled: sheets that were left empty while far from view
 * fill in once the export starts, and their names, portraits and page offsets take a few
 * frames more. Each round waits for fonts, portraits and two frames; the layout has settled
 * when a round changed nothing.
 */
async function settledExportLayout(
  env: Pick<
    PdfExportEnvironment,
    "fontsReady" | "portraitsReady" | "requestAnimationFrame" | "layoutSignature"
  >,
): Promise<void> {
  let before = env.layoutSignature?.();
  for (let round = 0; round < maxSettleRounds; round += 1) {
    await env.fontsReady();
    await env.portraitsReady();
    await twoFrames(env);
    const after = env.layoutSignature?.();
    if (after === before) return;
    before = after;
  }
}

/**
 * Exports the preview's sheets to a PDF file the user picks. A cancelled dialog changes
 * nothing; a failing dialog rejects before the layout changes; every later failure is only
 * logged, and the export layout is always left at the end.
 */
export async function runPdfExport(
  shell: PdfExportShell,
  env: PdfExportEnvironment = pageEnvironment(),
): Promise<void> {
  const path = await env.saveFileDialog({
    defaultPath: `${pdfBaseName(shell.name, shell.lang)}.pdf`,
    filters: [{ name: "PDF", extensions: ["pdf"] }],
  });
  if (typeof path !== "string") return;
  // The notification's actions: a failure (the file moved away since) is only logged.
  const follow = async (command: string, logText: string) => {
    try {
      await env.invokeCommand(command, { path });
    } catch (failure) {
      env.console.error(logText, failure);
    }
  };
  shell.showEditor();
  try {
    await printExportLayout(path, env, shell);
    const { texts } = shell;
    shell.toast({
      title: texts.pdfSavedTitle,
      description: path,
      durationMs: pdfNoticeMs,
      actions: [
        {
          label: texts.openFile,
          variant: "default",
          onClick: () => void follow("open_exported_path", "Failed to open exported PDF:"),
        },
        {
          label: texts.openFolder,
          variant: "outline",
          onClick: () => void follow("reveal_exported_path", "Failed to open exported PDF folder:"),
        },
      ],
    });
  } catch (failure) {
    env.console.error("Failed to export resume PDF:", failure);
  }
}

/** What the PDF tells about its document: the person's name, the language, the side values. */
export type PdfDocumentDetails = Pick<PdfExportShell, "name" | "lang" | "values">;

/**
 * The print itself, shared by the Export PDF button and the command-line export: the export
 * layout, fonts and portraits ready, two frames so it is laid out and painted, then the host
 * prints the page to `path` with the document's title, author, language and link areas. The
 * layout is left in every case.
 */
export function printExportLayout(
  path: string,
  env?: Parameters<typeof printOneExportLayout>[1],
  details?: PdfDocumentDetails,
): Promise<void> {
  // One print at a time: a second export waits for the first to leave the export layout,
  // so neither prints the other's half-switched page.
  const turn = printQueue.then(() => printOneExportLayout(path, env, details));
  printQueue = turn.catch(() => undefined);
  return turn;
}

let printQueue: Promise<unknown> = Promise.resolve();

async function printOneExportLayout(
  path: string,
  env: Pick<
    PdfExportEnvironment,
    | "invokeCommand"
    | "root"
    | "fontsReady"
    | "portraitsReady"
    | "requestAnimationFrame"
    | "layoutSignature"
    | "linkAreas"
  > = pageEnvironment(),
  details?: PdfDocumentDetails,
): Promise<void> {
  try {
    env.root.classList.add(exportModeClass);
    await settledExportLayout(env);
    const targets = [...new Set(details?.values ?? [])].flatMap((value) => {
      const uri = contactLink(value);
      return uri === null ? [] : [{ text: value.trim(), uri }];
    });
    await env.invokeCommand("export_resume_pdf", {
      path,
      ...(details
        ? {
            title: pdfTitle(details.name, details.lang),
            author: details.name.trim(),
            language: pdfLanguage(details.lang),
          }
        : {}),
      links: env.linkAreas(targets),
    });
  } finally {
    env.root.classList.remove(exportModeClass);
  }
}
