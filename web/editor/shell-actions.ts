// The file workflow (New, Open, Save, Exit) and the PDF export, as the shell's menu items and
// buttons call them. The sequences themselves are plain modules; this hook hands them the
// shell's live state.

import { useEffect, useLayoutEffect, useMemo, useRef } from "react";
import type { ResumeData } from "../document";
import type { Lang, WorkspaceTexts } from "../document/texts";
import {
  invokeCommand,
  isAutomation,
  isHost,
  loadHostWindow,
  openFileDialog,
  saveFileDialog,
} from "../host/bridge";
import { runPdfExport } from "../host/pdf-export";
import "./export-mode.css";
import { createFileWorkflow, type FileHost, type FileWorkflow } from "./file-workflow";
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
  /** Whether a PDF export is running (from its file dialog to its end). */
  setIsExporting: (exporting: boolean) => void;
  toast: ToastApi["toast"];
}

export interface FileActions {
  newResume: () => void;
  openResumeFile: () => void;
  saveResumeFile: () => void;
  saveJsonResume: () => void;
  exitApp: () => void;
  exportPdf: () => void;
}

const bridgeHost: FileHost = {
  isHost,
  openFileDialog,
  saveFileDialog,
  invokeCommand,
  loadHostWindow,
};

export function useFileActions(shell: ShellContext): FileActions {
  // Operations outlive the render that started them (dialogs, host calls): they read the
  // shell of the latest render. The workflow is made on first use, from a handler.
  const latest = useRef(shell);
  useLayoutEffect(() => {
    latest.current = shell;
  });
  const workflowRef = useRef<FileWorkflow | null>(null);
  // Exports started through the test hook can overlap; "exporting" lasts until the last ends.
  const exportsRunning = useRef(0);
  useEffect(() => () => workflowRef.current?.dispose(), []);

  const actions = useMemo<FileActions>(() => {
    const workflow = () =>
      (workflowRef.current ??= createFileWorkflow(() => latest.current, bridgeHost));
    return {
      newResume: () => workflow().newResume(),
      openResumeFile: () => void workflow().openResumeFile(),
      saveResumeFile: () => void workflow().saveResumeFile(),
      saveJsonResume: () => void workflow().saveJsonResume(),
      exitApp: () => void workflow().exitApp(),
      // A failing save dialog escapes on purpose: the engine reports the unhandled rejection.
      exportPdf: () => {
        const current = latest.current;
        exportsRunning.current += 1;
        current.setIsExporting(true);
        void runPdfExport({
          name: current.document.name,
          lang: current.lang,
          texts: current.ui,
          showEditor: current.showEditor,
          toast: current.toast,
        }).finally(() => {
          exportsRunning.current -= 1;
          if (exportsRunning.current === 0) latest.current.setIsExporting(false);
        });
      },
    };
  }, []);

  // Test-only: the templates view has no export control, so the tests start one here.
  useEffect(() => {
    if (!isAutomation()) return;
    const hooks = window as unknown as { __vitaloomExportPdf?: () => void };
    hooks.__vitaloomExportPdf = actions.exportPdf;
    return () => {
      delete hooks.__vitaloomExportPdf;
    };
  }, [actions]);

  return actions;
}
