// The live document, the JSON text that mirrors it, the file it belongs to and its undo
// history. Two roads change the document: `replace` (loads: the text is regenerated at
// once, and the document starts afresh with the file it came from) and `edit` (the text
// follows). The JSON editor's own road, `jsonText`, keeps the text exactly as typed.

import { serializeResumeForEditor, shareUnchanged, type ResumeData } from "../document";
import {
  allStates,
  canRedo,
  canUndo,
  closeStep,
  createHistory,
  record,
  redo,
  undo,
  type ChangeOrigin,
  type History,
} from "./history/history";
import { sameJson } from "./history/same-json";

/** The file a document belongs to, and the document as it was last opened, saved or loaded. */
export interface FileBinding {
  path: string | null;
  /** Null when nothing on record matches (a restored draft): the document counts as changed. */
  baseline: ResumeData | null;
}

/** One step of the history: everything that undo and redo bring back. */
export interface Snapshot {
  document: ResumeData;
  /** The JSON text as typed, or null when it is the editor form of the document. */
  jsonText: string | null;
  jsonError: string | null;
  /** Key of the file binding in `files`. */
  file: number;
}

export interface DocumentState {
  document: ResumeData;
  jsonSource: string;
  /**
   * Counts the times the text was settled by a typed text, undo or redo. A typed text and the
   * undo that takes it back can land in one update and leave `jsonSource` as it was; the count
   * still moves, so the JSON editor hears that the text it sent was not kept.
   */
  jsonRevision: number;
  jsonError: string | null;
  keepJsonTextOnce: boolean;
  history: History<Snapshot>;
  /** Bindings of every file that a step of the history belongs to. */
  files: Readonly<Record<number, FileBinding>>;
  file: number;
}

export type DocumentUpdate = ResumeData | ((current: ResumeData) => ResumeData);

export type DocumentAction =
  | {
      type: "replace";
      document: ResumeData;
      /** The file the document came from (none for samples and New). */
      path?: string | null;
      /** Start the history afresh (the first load) instead of recording an undoable step. */
      resetHistory?: boolean;
      /** The document does not match what the file holds (a restored draft). */
      unsaved?: boolean;
    }
  | { type: "edit"; update: DocumentUpdate; origin?: ChangeOrigin }
  | {
      type: "jsonText";
      text: string;
      /** The document the text yields, or null when it yields none. */
      document: ResumeData | null;
      jsonError: string | null;
      origin?: ChangeOrigin;
    }
  | { type: "keepJsonTextOnce" }
  | { type: "setJsonSource"; text: string }
  | { type: "setJsonError"; message: string | null }
  | { type: "setFilePath"; path: string | null }
  | { type: "saved"; path: string; document: ResumeData }
  | { type: "undo" }
  | { type: "redo" }
  | { type: "closeStep" };

export function initialDocumentState(document: ResumeData): DocumentState {
  const snapshot: Snapshot = { document, jsonText: null, jsonError: null, file: 0 };
  return {
    document,
    jsonSource: serializeResumeForEditor(document),
    jsonRevision: 0,
    jsonError: null,
    keepJsonTextOnce: false,
    history: createHistory(snapshot),
    files: { 0: { path: null, baseline: document } },
    file: 0,
  };
}

function snapshotOf(state: DocumentState, jsonText: string | null): Snapshot {
  return { document: state.document, jsonText, jsonError: state.jsonError, file: state.file };
}

/** Records the state's present as a step, and forgets bindings no step refers to any more. */
function withStep(state: DocumentState, snapshot: Snapshot, origin?: ChangeOrigin): DocumentState {
  const history = record(state.history, snapshot, origin);
  const used = new Set(allStates(history).map((step) => step.file));
  const files: Record<number, FileBinding> = {};
  for (const key of used) files[key] = state.files[key]!;
  return { ...state, history, files };
}

function restore(state: DocumentState, history: History<Snapshot>): DocumentState {
  if (history === state.history) return state;
  const step = history.present;
  return {
    ...state,
    document: step.document,
    jsonSource: step.jsonText ?? serializeResumeForEditor(step.document),
    jsonRevision: state.jsonRevision + 1,
    jsonError: step.jsonError,
    keepJsonTextOnce: false,
    file: step.file,
    history,
  };
}

export function documentReducer(state: DocumentState, action: DocumentAction): DocumentState {
  switch (action.type) {
    case "replace": {
      // The flag a replacement sets is consumed by that same change, so it never leaks
      // into the next edit (not even when the replacement equals the live document).
      const key = Math.max(-1, ...Object.keys(state.files).map(Number)) + 1;
      const binding: FileBinding = {
        path: action.path ?? null,
        baseline: action.unsaved ? null : action.document,
      };
      const next: DocumentState = {
        ...state,
        document: action.document,
        jsonSource: serializeResumeForEditor(action.document),
        jsonError: null,
        keepJsonTextOnce: false,
        file: key,
        files: { ...state.files, [key]: binding },
      };
      const snapshot = snapshotOf(next, null);
      if (action.resetHistory) {
        return { ...next, history: createHistory(snapshot), files: { [key]: binding } };
      }
      return withStep(next, snapshot);
    }
    case "edit": {
      const document =
        typeof action.update === "function" ? action.update(state.document) : action.update;
      if (document === state.document) return { ...state, jsonError: null };
      if (state.keepJsonTextOnce) {
        const next = { ...state, document, jsonError: null, keepJsonTextOnce: false };
        return withStep(next, snapshotOf(next, state.jsonSource), action.origin);
      }
      const next = {
        ...state,
        document,
        jsonSource: serializeResumeForEditor(document),
        jsonError: null,
        keepJsonTextOnce: false,
      };
      return withStep(next, snapshotOf(next, null), action.origin);
    }
    case "jsonText": {
      if (action.text === state.jsonSource && action.jsonError === state.jsonError) return state;
      const next = {
        ...state,
        // A new parse of the whole text: what the keystroke did not touch stays the same
        // object, so the preview re-renders only what changed.
        document: action.document
          ? shareUnchanged(state.document, action.document)
          : state.document,
        jsonSource: action.text,
        jsonRevision: state.jsonRevision + 1,
        jsonError: action.jsonError,
        keepJsonTextOnce: false,
      };
      return withStep(next, snapshotOf(next, action.text), action.origin);
    }
    case "keepJsonTextOnce":
      return state.keepJsonTextOnce ? state : { ...state, keepJsonTextOnce: true };
    case "setJsonSource":
      return state.jsonSource === action.text ? state : { ...state, jsonSource: action.text };
    case "setJsonError":
      return state.jsonError === action.message ? state : { ...state, jsonError: action.message };
    case "setFilePath": {
      const binding = state.files[state.file]!;
      if (binding.path === action.path) return state;
      return {
        ...state,
        files: { ...state.files, [state.file]: { ...binding, path: action.path } },
      };
    }
    case "saved":
      return {
        ...state,
        files: {
          ...state.files,
          [state.file]: { path: action.path, baseline: action.document },
        },
      };
    case "undo":
      return restore(state, undo(state.history));
    case "redo":
      return restore(state, redo(state.history));
    case "closeStep": {
      const history = closeStep(state.history);
      return history === state.history ? state : { ...state, history };
    }
  }
}

/** The path of the file the live document belongs to. */
export function currentFilePath(state: DocumentState): string | null {
  return state.files[state.file]?.path ?? null;
}

/** True while the document differs from what was last opened, saved or loaded. */
export function hasUnsavedChanges(document: ResumeData, baseline: ResumeData | null): boolean {
  return baseline === null || !sameJson(baseline, document);
}

export function undoAvailable(state: DocumentState): boolean {
  return canUndo(state.history);
}

export function redoAvailable(state: DocumentState): boolean {
  return canRedo(state.history);
}
