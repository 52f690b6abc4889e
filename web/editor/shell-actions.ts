// The file workflow (New, Open, Save, Exit) and the PDF export. The shell calls them
// through this hook from its menu items and buttons; each starts as a no-op and is filled
// in where its feature is built, without touching the layout.

import type { ResumeData } from "../document";
import type { Lang, WorkspaceTexts } from "../document/texts";
import type { SaveStatus } from "./left-panel/editor-controls";
import type { ToastApi } from "./toast/toast-provider";

/** What the shell hands to the actions: its state and the operations that change it. */
export interface ShellContext {
  document: ResumeData;
  lang: Lang;
  ui: WorkspaceTexts;
  currentFilePath: string | null;
  replaceDocument: (document: ResumeData) => void;
  setCurrentFilePath: (path: string | null) => void;
  setIsSaving: (saving: boolean) => void;
  setSaveStatus: (status: SaveStatus) => void;
  setSaveError: (message: string | null) => void;
  /** Switches the workspace to the editor view (the export prints the preview). */
  showEditor: () => void;
  toast: ToastApi["toast"];
}

export interface FileActions {
  newResume: () => void;
  openResumeFile: () => void;
  saveResumeFile: () => void;
  exitApp: () => void;
  exportPdf: () => void;
}

const nothing = () => undefined;

export function useFileActions(shell: ShellContext): FileActions {
  void shell;
  return {
    newResume: nothing,
    openResumeFile: nothing,
    saveResumeFile: nothing,
    exitApp: nothing,
    exportPdf: nothing,
  };
}
