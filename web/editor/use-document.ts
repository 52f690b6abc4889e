import { useCallback, useMemo, useReducer } from "react";
import { createDefaultResume, type ResumeData } from "../document";
import type { WorkspaceTexts } from "../document/texts";
import {
  currentFilePath,
  documentReducer,
  hasUnsavedChanges,
  initialDocumentState,
  redoAvailable,
  undoAvailable,
  type DocumentAction,
  type DocumentUpdate,
} from "./document-state";
import type { ChangeOrigin } from "./history/history";
import { typingOrigin } from "./history/typing-origin";
import { readJsonSource } from "./json-editor/json-source";

export interface ReplaceOptions {
  /** The file the document came from; none for samples and New. */
  path?: string | null;
  /** The first load of a run: the history starts with it instead of recording a step. */
  resetHistory?: boolean;
  /** The document does not match its file (a restored draft). */
  unsaved?: boolean;
}

/**
 * The live document, its JSON text, its file and history, and the operations on them. The
 * history starts with `initial` (the empty document when there is none yet).
 */
export function useDocument(ui: WorkspaceTexts, initial?: () => ResumeData | undefined) {
  const [state, dispatch] = useReducer(documentReducer, undefined, () =>
    initialDocumentState(initial?.() ?? createDefaultResume()),
  );

  const replaceDocument = useCallback(
    (document: ResumeData, options: ReplaceOptions = {}) =>
      dispatch({ type: "replace", document, ...options }),
    [],
  );
  // Every writer's change is one step of the history; keystrokes in one field are joined.
  const editDocument = useCallback(
    (update: DocumentUpdate) => dispatch({ type: "edit", update, origin: typingOrigin() }),
    [],
  );
  const keepJsonTextOnce = useCallback(() => dispatch({ type: "keepJsonTextOnce" }), []);

  const { document } = state;
  const onJsonChange = useCallback(
    (text: string, origin?: ChangeOrigin) => {
      const outcome = readJsonSource(text, document.avatarUrl, ui);
      const action: DocumentAction = {
        type: "jsonText",
        text,
        document: outcome.resume,
        jsonError: outcome.jsonError,
        origin: origin ?? typingOrigin(),
      };
      dispatch(action);
    },
    [document.avatarUrl, ui],
  );
  const setJsonError = useCallback(
    (message: string | null) => dispatch({ type: "setJsonError", message }),
    [],
  );
  const setCurrentFilePath = useCallback(
    (path: string | null) => dispatch({ type: "setFilePath", path }),
    [],
  );
  const markSaved = useCallback(
    (path: string, saved: ResumeData) => dispatch({ type: "saved", path, document: saved }),
    [],
  );
  const undo = useCallback(() => dispatch({ type: "undo" }), []);
  const redo = useCallback(() => dispatch({ type: "redo" }), []);

  // Compared again only when the document or what it is compared with changes.
  const baseline = state.files[state.file]?.baseline ?? null;
  const unsaved = useMemo(() => hasUnsavedChanges(document, baseline), [document, baseline]);

  return {
    state,
    filePath: currentFilePath(state),
    unsaved,
    canUndo: undoAvailable(state),
    canRedo: redoAvailable(state),
    replaceDocument,
    editDocument,
    keepJsonTextOnce,
    onJsonChange,
    setJsonError,
    setCurrentFilePath,
    markSaved,
    undo,
    redo,
  };
}
