// The page's half of the PDF export: the host prints this very page, so the export asks for
// a file, shows the editor view, switches the page to the export layout (only the sheets of
// the preview remain), waits until that layout is painted, and has the host print it.

import { pdfBaseName } from "../document/file-names";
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
  texts: { pdfSavedTitle: string; openFile: string; openFolder: string };
  showEditor(): void;
  toast(notice: {
    title: string;
    description?: string;
    durationMs?: number;
    actions?: PdfNoticeAction[];
  }): unknown;
}

/** The page facilities the sequence uses; the real ones by default, fakes in unit tests. */
export interface PdfExportEnvironment {
  saveFileDialog(options: FileDialogOptions): Promise<string | null>;
  invokeCommand(name: string, args: Record<string, unknown>): Promise<unknown>;
  root: { classList: { add(name: string): void; remove(name: string): void } };
  fontsReady(): Promise<unknown>;
  requestAnimationFrame(callback: () => void): unknown;
  console: Pick<Console, "error">;
}

function pageEnvironment(): PdfExportEnvironment {
  return {
    saveFileDialog,
    invokeCommand,
    root: document.documentElement,
    fontsReady: () => document.fonts.ready,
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
    await printExportLayout(path, env);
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

/**
 * The print itself, shared by the Export PDF button and the command-line export: the export
 * layout, fonts ready, two frames so it is laid out and painted, then the host prints the
 * page to `path`. The layout is left in every case.
 */
export async function printExportLayout(
  path: string,
  env: Pick<
    PdfExportEnvironment,
    "invokeCommand" | "root" | "fontsReady" | "requestAnimationFrame"
  > = pageEnvironment(),
): Promise<void> {
  try {
    env.root.classList.add(exportModeClass);
    await env.fontsReady();
    await twoFrames(env);
    await env.invokeCommand("export_resume_pdf", { path });
  } finally {
    env.root.classList.remove(exportModeClass);
  }
}
