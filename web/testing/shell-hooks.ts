// Test-only view of the shell, installed under automation next to the other hooks:
// `window.__vitaloomShell` reads the live state and drives template and theme changes for
// the end-to-end tests and the start-up benchmark.

import { flushSync } from "react-dom";
import { shellProbe } from "../editor/shell-probe";
import { startClassLists } from "../editor/ui/cn";
import type { ToastInput } from "../editor/toast/toast-store";
import type { TemplateId } from "../document/template-catalogue";

/** Resolves after the next frame has been painted, with the time. */
function paintedFrame(): Promise<number> {
  return new Promise((resolve) =>
    requestAnimationFrame(() => setTimeout(() => resolve(performance.now()), 0)),
  );
}

/** How long a change may take to reach the preview before it counts as changing nothing. */
const previewChangeTimeoutMs = 5000;

/**
 * Runs a change and times it: `commit` to the shell's committed DOM, `painted` to the frame
 * that painted the preview once it stopped changing. The preview takes the document as a
 * deferred value, so it follows in renders of its own after the shell's commit; those (a
 * template's page count, its fitted name) are waited for frame by frame.
 */
async function timed(change: () => void): Promise<{ commit: number; painted: number }> {
  const preview = document.querySelector(".resume-editor-preview");
  let changed = false;
  const observer = new MutationObserver(() => {
    changed = true;
  });
  if (preview) {
    observer.observe(preview, {
      subtree: true,
      childList: true,
      attributes: true,
      characterData: true,
    });
  }
  const start = performance.now();
  flushSync(change);
  const commit = performance.now() - start;
  let seen = false;
  let painted = start;
  try {
    for (;;) {
      const frame = await paintedFrame();
      if (changed) {
        changed = false;
        seen = true;
        painted = frame;
      } else if (seen || !preview || frame - start > previewChangeTimeoutMs) {
        if (!seen) painted = frame;
        break;
      }
    }
  } finally {
    observer.disconnect();
  }
  return { commit, painted: painted - start };
}

function probe() {
  const current = shellProbe();
  if (!current) throw new Error("The shell has not rendered yet");
  return current;
}

const actionClicks: string[] = [];

interface PaintRecord {
  /** performance.now() of the frame in which the change showed. */
  t: number;
  loaded: boolean;
  pages: number;
}

/**
 * Notes, frame by frame for the first 30 s, when the preview's page count or the loaded
 * state changes, so the benchmark can tell when the sample first stood with its final count.
 */
function recordPreviewPaints(log: PaintRecord[]): void {
  let last = "";
  const frame = (now: number) => {
    const loaded = shellProbe()?.documentLoaded ?? false;
    const pages = document.querySelectorAll(".resume-editor-preview .resume-page").length;
    const key = `${loaded}:${pages}`;
    if (key !== last) {
      last = key;
      log.push({ t: now, loaded, pages });
    }
    if (now < 30_000) requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}

export function installShellHooks(): void {
  const paints: PaintRecord[] = [];
  recordPreviewPaints(paints);
  (window as unknown as { __vitaloomShell?: unknown }).__vitaloomShell = {
    paints,
    state: () => {
      const current = shellProbe();
      if (!current) return null;
      const { document, lang, activeView, leftPanelSize, documentLoaded } = current;
      return { document, lang, activeView, leftPanelSize, documentLoaded };
    },
    /** Changes the template; resolves with ms to the committed DOM and to the repainted preview. */
    selectTemplate: (id: TemplateId) => timed(() => probe().selectTemplate(id)),
    /** Raises a notification; its action buttons record their presses in `actionClicks`. */
    toast: (input: Omit<ToastInput, "actions"> & { actions?: { label: string }[] }) =>
      probe().toast({
        ...input,
        actions: input.actions?.map((action) => ({
          ...action,
          onClick: () => actionClicks.push(action.label),
        })),
      }),
    actionClicks,
    selectTheme: (theme: string) => timed(() => probe().selectTheme(theme)),
    /** The class lists the start merged, once it is over (null before). */
    startClassLists,
  };
}
