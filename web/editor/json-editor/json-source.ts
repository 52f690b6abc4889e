// The JSON editor's rules that do not depend on React: what a change of the text does to
// the document and the error line, and the stored word-wrap preference.

import { readResumeJson } from "../../document/ai-exchange";
import type { ResumeData } from "../../document/resume-model";
import { errorLine, jsonErrorPlace, type WorkspaceTexts } from "../../document/texts";

/**
 * A change of the JSON text: either the normalised document to install (the text itself is
 * kept as typed) or the error line to show while the live document stays as it is.
 */
export type JsonChangeOutcome =
  { resume: ResumeData; jsonError: null } | { resume: null; jsonError: string };

export function readJsonSource(
  text: string,
  liveAvatarUrl: string,
  ui: Pick<WorkspaceTexts, "jsonParseError" | "jsonErrorPosition" | "limits">,
): JsonChangeOutcome {
  const read = readResumeJson(text, liveAvatarUrl);
  if (read.ok) return { resume: read.resume, jsonError: null };
  if (read.limit) return { resume: null, jsonError: ui.limits[read.limit] };
  return {
    resume: null,
    jsonError: errorLine(ui.jsonParseError, read.message) + jsonErrorPlace(ui, read.position),
  };
}

export const jsonWordWrapStorageKey = "resume-editor-json-word-wrap";

type PreferenceStore = Pick<Storage, "getItem" | "setItem">;

function localStore(): PreferenceStore | undefined {
  try {
    return globalThis.localStorage;
  } catch {
    return undefined; // storage can be switched off; the preference then lasts one run
  }
}

/** Wrapping is on only when the stored value is exactly "true". */
export function readStoredWordWrap(store: PreferenceStore | undefined = localStore()): boolean {
  try {
    return store?.getItem(jsonWordWrapStorageKey) === "true";
  } catch {
    return false;
  }
}

export function storeWordWrap(
  wrap: boolean,
  store: PreferenceStore | undefined = localStore(),
): void {
  try {
    store?.setItem(jsonWordWrapStorageKey, wrap ? "true" : "false");
  } catch {
    // A full or blocked storage only loses the preference.
  }
}

/** The shell operations a change of the JSON text goes through. */
export interface JsonChangeTarget {
  setJsonSource: (text: string) => void;
  /** Sets the one-shot flag that keeps the typed text when the document next changes. */
  keepJsonTextOnce: () => void;
  /** Installs the document (the shell's editDocument road). */
  installDocument: (resume: ResumeData) => void;
  setJsonError: (message: string | null) => void;
}

/**
 * onJsonChange: the text is taken at once whatever it holds; a valid document is installed
 * without rewriting the text, an invalid one only sets the error line.
 */
export function applyJsonChange(
  text: string,
  liveAvatarUrl: string,
  ui: Pick<WorkspaceTexts, "jsonParseError" | "jsonErrorPosition" | "limits">,
  target: JsonChangeTarget,
): void {
  target.setJsonSource(text);
  const outcome = readJsonSource(text, liveAvatarUrl, ui);
  if (outcome.resume) {
    target.keepJsonTextOnce();
    target.installDocument(outcome.resume);
    target.setJsonError(null);
  } else {
    target.setJsonError(outcome.jsonError);
  }
}
