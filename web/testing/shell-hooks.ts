// Test-only view of the shell, installed under automation next to the other hooks:
// `window.__vitaloomShell` reads the live state and drives template and theme changes for
// the end-to-end tests and the start-up benchmark.

import { flushSync } from "react-dom";
import { shellProbe } from "../editor/shell-probe";
import type { ToastInput } from "../editor/toast/toast-store";
import type { TemplateId } from "../render/template-catalogue";

function nextPaint(): Promise<number> {
  return new Promise((resolve) =>
    requestAnimationFrame(() => requestAnimationFrame(() => resolve(performance.now()))),
  );
}

function probe() {
  const current = shellProbe();
  if (!current) throw new Error("The shell has not rendered yet");
  return current;
}

const actionClicks: string[] = [];

export function installShellHooks(): void {
  (window as unknown as { __vitaloomShell?: unknown }).__vitaloomShell = {
    state: () => {
      const current = shellProbe();
      if (!current) return null;
      const { document, lang, activeView, leftPanelSize, documentLoaded } = current;
      return { document, lang, activeView, leftPanelSize, documentLoaded };
    },
    /** Changes the template; resolves with ms from the change to the repainted preview. */
    selectTemplate: async (id: TemplateId) => {
      const start = performance.now();
      flushSync(() => probe().selectTemplate(id));
      return (await nextPaint()) - start;
    },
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
    selectTheme: async (theme: string) => {
      const start = performance.now();
      flushSync(() => probe().selectTheme(theme));
      return (await nextPaint()) - start;
    },
  };
}
