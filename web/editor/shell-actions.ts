// The file workflow (New, Open, Save, Save As, Exit) and the PDF export, as the shell's menu
// items, buttons and shortcuts call them. The sequences themselves are plain modules; this
// hook hands them the shell's live state. Every action that would drop the live document asks
// first when it has unsaved changes.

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
import { declareSplitFacesFor, documentText } from "./split-faces";
import "./export-mode.css";
import { createFileWorkflow, type FileHost, type FileWorkflow } from "./file-workflow";
import { mayDropDocument, type UnsavedAnswer } from "./unsaved-guard";
import type { SaveStatus } from "./left-panel/editor-controls";
import type { ToastApi } from "./toast/toast-provider";

/** What the shell hands to the actions: its state and the operations that change it. */
export interface ShellContext {
  document: ResumeData;
  lang: Lang;
  ui: WorkspaceTexts;
  currentFilePath: string | null;
  replaceDocument: (document: ResumeData, options?: { path?: string | null }) => void;
  markSaved: (path: string, document: ResumeData) => void;
  /** The document has changes that are in no file. */
  unsaved: boolean;
  /** Asks whether to save the changes; resolves with the answer. */
  askUnsaved: () => Promise<UnsavedAnswer>;
  /** Removes the draft before the program ends cleanly. */
  discardDraft: () => Promise<void>;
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
  saveResumeFileAs: () => void;
  saveJsonResume: () => void;
  /** Exit, the window's close button and the system's close request. */
  exitApp: () => void;
  exportPdf: () => void;
  /**
   * Runs `action` once nothing unsaved would be lost by it: at once when there is nothing,
   * else after the person saved or chose not to; never after Cancel.
   */
  whenNothingIsLost: (action: () => void) => void;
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
  const asking = useRef(false);
  // Exports started through the test hook can overlap; "exporting" lasts until the last ends.
  const exportsRunning = useRef(0);
  useEffect(() => () => workflowRef.current?.dispose(), []);

  const actions = useMemo<FileActions>(() => {
    const workflow = () =>
      (workflowRef.current ??= createFileWorkflow(() => latest.current, bridgeHost));
    // One question at a time: a second request while one is open (a close request during
    // New's question, say) is dropped.
    const nothingIsLost = async (): Promise<boolean> => {
      if (asking.current) return false;
      asking.current = true;
      try {
        return await mayDropDocument({
          unsaved: () => latest.current.unsaved,
          ask: () => latest.current.askUnsaved(),
          save: () => workflow().saveResumeFile(),
        });
      } finally {
        asking.current = false;
      }
    };
    const whenNothingIsLost = (action: () => void) => {
      void nothingIsLost().then((goAhead) => {
        if (goAhead) action();
      });
    };
    return {
      newResume: () => whenNothingIsLost(() => workflow().newResume()),
      openResumeFile: () => whenNothingIsLost(() => void workflow().openResumeFile()),
      saveResumeFile: () => void workflow().saveResumeFile(),
      saveResumeFileAs: () => void workflow().saveResumeFileAs(),
      saveJsonResume: () => void workflow().saveJsonResume(),
      exitApp: () => {
        if (!isHost()) return;
        whenNothingIsLost(() => {
          void latest.current.discardDraft().finally(() => void workflow().exitApp());
        });
      },
      whenNothingIsLost,
      // A failing save dialog escapes on purpose: the engine reports the unhandled rejection.
      exportPdf: () => {
        const current = latest.current;
        exportsRunning.current += 1;
        current.setIsExporting(true);
        // A character typed a moment ago may still wait for its face (see split-faces.ts).
        void declareSplitFacesFor(documentText(current.document))
          .then(() =>
            runPdfExport({
              name: current.document.name,
              lang: current.lang,
              values: current.document.leftSections.flatMap((section) =>
                section.items.map((item) => item.value),
              ),
              texts: current.ui,
              showEditor: current.showEditor,
              toast: current.toast,
            }),
          )
          .finally(() => {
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
