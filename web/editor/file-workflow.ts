// New, Open, Save, Save As and Exit for résumé files. Pure sequences over the host bridge and the
// shell's state setters, so the state machine can be driven with a fake host in tests.

import { createDefaultResume, resumeFileName, serializeResume, type ResumeData } from "../document";
import { jsonErrorPosition } from "../document/json-position";
import { serializeJsonResume, vitaloomToJsonResume } from "../document/json-resume-export";
import { jsonResumeTexts } from "../document/json-resume-texts";
import { loadResumeFileText } from "../document/resume-file";
import { jsonErrorPlace, type Lang, type WorkspaceTexts } from "../document/texts";
import type { DialogFilter, FileDialogOptions, HostWindow } from "../host/bridge";
import { normalizeTemplateId } from "../document/template-catalogue";
import type { SaveStatus } from "./left-panel/editor-controls";

export const resumeJsonFilters: DialogFilter[] = [{ name: "Resume JSON", extensions: ["json"] }];
export const jsonResumeFilters: DialogFilter[] = [{ name: "JSON Resume", extensions: ["json"] }];
/** The name JSON Resume tools look for. */
export const jsonResumeFileName = "resume.json";

/** How long "saved" stays on the Save button. */
export const savedStatusMs = 3000;
export const fileNoticeMs = 3500;
/** Longer than other notices: it says what Save will do. */
export const convertedNoticeMs = 8000;

/** The host operations the workflow uses (the bridge in the app, a fake in tests). */
export interface FileHost {
  isHost(): boolean;
  openFileDialog(options: FileDialogOptions): Promise<string | null>;
  saveFileDialog(options: FileDialogOptions): Promise<string | null>;
  invokeCommand(name: string, args: Record<string, unknown>): Promise<unknown>;
  loadHostWindow(): Promise<HostWindow>;
}

/** The shell state the workflow reads and the setters it changes it through. */
export interface FileShell {
  document: ResumeData;
  lang: Lang;
  ui: WorkspaceTexts;
  currentFilePath: string | null;
  /** Installs a loaded document as belonging to `path` (none for New). */
  replaceDocument(document: ResumeData, options?: { path?: string | null }): void;
  /** `document` is now what the file at `path` holds. */
  markSaved(path: string, document: ResumeData): void;
  setIsSaving(saving: boolean): void;
  setSaveStatus(status: SaveStatus): void;
  setSaveError(message: string | null): void;
  toast(notice: { title: string; description?: string; durationMs?: number }): unknown;
}

export interface FileWorkflow {
  newResume(): void;
  openResumeFile(): Promise<void>;
  /** Resolves with true once the document is in its file, false when cancelled or failed. */
  saveResumeFile(): Promise<boolean>;
  /** Saves to a file the person picks, whether or not the document has one already. */
  saveResumeFileAs(): Promise<boolean>;
  /** Writes the document as JSON Resume to a file the user picks; the current file stays. */
  saveJsonResume(): Promise<void>;
  exitApp(): Promise<void>;
  /** Cancels the pending return of "saved" to "idle" (the shell is going away). */
  dispose(): void;
}

/**
 * The message for the error line: an error raised in the page speaks for itself (a JSON
 * syntax error, "Invalid resume JSON"); the host's failures are plain strings in the system's
 * wording, so the user gets the program's own text followed by the system's reason.
 */
export function failureMessage(failure: unknown, fallback: string): string {
  if (failure instanceof Error) return failure.message;
  const reason = typeof failure === "string" ? failure.trim() : "";
  return reason === "" ? fallback : `${fallback}: ${reason}`;
}

/** The last part of a path: the file's own name. */
export function baseName(path: string): string {
  return path.slice(path.lastIndexOf("/") + 1);
}

/** Parses an opened file of Vitaloom's own form. */
export function parseResumeFile(text: string): ResumeData {
  return loadResumeFileText(text, { lang: "en", template: "twoColumn" }).document;
}

/** A JSON syntax error in an opened file, with its line and column added. */
export function withJsonErrorPlace(
  failure: unknown,
  text: string,
  ui: Pick<WorkspaceTexts, "jsonErrorPosition">,
): unknown {
  if (!(failure instanceof SyntaxError)) return failure;
  const body = text.startsWith("\uFEFF") ? text.slice(1) : text;
  return new Error(failure.message + jsonErrorPlace(ui, jsonErrorPosition(body)));
}

/**
 * `shell` is read afresh at every step, so an operation that waited on a dialog or the host
 * sees the live document and path, not those of the moment it started.
 */
export function createFileWorkflow(
  shell: () => FileShell,
  host: FileHost,
  timers: Pick<typeof globalThis, "setTimeout" | "clearTimeout"> = globalThis,
): FileWorkflow {
  let idleTimer: ReturnType<typeof setTimeout> | undefined;
  // The File menu can start a save while another runs; "saving" lasts until the last ends.
  let savesRunning = 0;
  // A new open or save owns the status from its start: an older save's "back to idle" must
  // not wipe out the newer outcome (a failure shown less than 3 s after a save).
  const startOperation = () => {
    if (idleTimer !== undefined) timers.clearTimeout(idleTimer);
    idleTimer = undefined;
    shell().setSaveStatus("idle");
    shell().setSaveError(null);
  };
  const fail = (failure: unknown, fallback: (ui: WorkspaceTexts) => string) => {
    const current = shell();
    current.setSaveStatus("error");
    current.setSaveError(failureMessage(failure, fallback(current.ui)));
  };

  const save = async (askForPath: boolean): Promise<boolean> => {
    savesRunning += 1;
    shell().setIsSaving(true);
    startOperation();
    try {
      let target = askForPath ? null : shell().currentFilePath;
      if (target === null) {
        const known = shell().currentFilePath;
        target = await host.saveFileDialog({
          // Save As proposes the name of the file the document has, in the dialog's folder.
          defaultPath: known ? baseName(known) : resumeFileName(shell().lang),
          filters: resumeJsonFilters,
        });
      }
      if (typeof target !== "string") return false;
      const document = shell().document;
      await host.invokeCommand("write_resume_file", {
        path: target,
        contents: serializeResume(document),
      });
      const current = shell();
      current.markSaved(target, document);
      current.setSaveStatus("saved");
      current.toast({
        title: current.ui.resumeSavedTitle,
        description: target,
        durationMs: fileNoticeMs,
      });
      if (idleTimer !== undefined) timers.clearTimeout(idleTimer);
      idleTimer = timers.setTimeout(() => {
        idleTimer = undefined;
        shell().setSaveStatus("idle");
      }, savedStatusMs);
      return true;
    } catch (failure) {
      fail(failure, (ui) => ui.localSaveFailed);
      return false;
    } finally {
      savesRunning -= 1;
      if (savesRunning === 0) shell().setIsSaving(false);
    }
  };

  return {
    newResume() {
      const current = shell();
      current.replaceDocument(
        { ...createDefaultResume(), template: normalizeTemplateId(current.document.template) },
        { path: null },
      );
    },

    async openResumeFile() {
      startOperation();
      try {
        const path = await host.openFileDialog({ multiple: false, filters: resumeJsonFilters });
        if (typeof path !== "string") return;
        const text = await host.invokeCommand("read_resume_file", { path });
        const opening = shell();
        let loaded: ReturnType<typeof loadResumeFileText>;
        try {
          loaded = loadResumeFileText(String(text), {
            lang: opening.lang,
            template: normalizeTemplateId(opening.document.template),
          });
        } catch (failure) {
          throw withJsonErrorPlace(failure, String(text), opening.ui);
        }
        const { document, converted } = loaded;
        const current = shell();
        // Save must not overwrite a JSON Resume file with the other format: it asks for a
        // new file, as for a new document.
        current.replaceDocument(document, { path: converted ? null : path });
        if (converted) {
          const texts = jsonResumeTexts[current.lang];
          current.toast({
            title: texts.convertedTitle,
            description: texts.convertedNote(path),
            durationMs: convertedNoticeMs,
          });
          return;
        }
        current.toast({
          title: current.ui.resumeOpenedTitle,
          description: path,
          durationMs: fileNoticeMs,
        });
      } catch (failure) {
        fail(failure, (ui) => ui.localOpenFailed);
      }
    },

    saveResumeFile: () => save(false),
    saveResumeFileAs: () => save(true),

    async saveJsonResume() {
      startOperation();
      try {
        const target = await host.saveFileDialog({
          defaultPath: jsonResumeFileName,
          filters: jsonResumeFilters,
        });
        if (typeof target !== "string") return;
        const { resume } = vitaloomToJsonResume(shell().document);
        await host.invokeCommand("write_resume_file", {
          path: target,
          contents: serializeJsonResume(resume),
        });
        const current = shell();
        current.toast({
          title: jsonResumeTexts[current.lang].savedTitle,
          description: target,
          durationMs: fileNoticeMs,
        });
      } catch (failure) {
        fail(failure, (ui) => ui.localSaveFailed);
      }
    },

    async exitApp() {
      if (!host.isHost()) return;
      try {
        const window = await host.loadHostWindow();
        await window.close();
      } catch {
        // Nothing to tell: the window stays open and the user can try again.
      }
    },

    dispose() {
      if (idleTimer !== undefined) timers.clearTimeout(idleTimer);
      idleTimer = undefined;
    },
  };
}
