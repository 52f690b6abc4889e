// A read-only window onto the shell for test automation and the start-up benchmark. The
// shell publishes to it; only the automation hooks read it.

import type { ResumeData } from "../document";
import type { Lang } from "../document/texts";
import type { TemplateId } from "../document/template-catalogue";
import type { ToastApi } from "./toast/toast-provider";

export interface ShellProbe {
  document: ResumeData;
  lang: Lang;
  activeView: "editor" | "templates";
  leftPanelSize: number;
  documentLoaded: boolean;
  selectTemplate: (template: TemplateId) => void;
  selectTheme: (theme: string) => void;
  toast: ToastApi["toast"];
}

let current: ShellProbe | null = null;
const listeners = new Set<(probe: ShellProbe) => void>();

export function publishShellProbe(probe: ShellProbe): void {
  current = probe;
  for (const listener of listeners) listener(probe);
}

export function shellProbe(): ShellProbe | null {
  return current;
}

export function onShellProbe(listener: (probe: ShellProbe) => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}
