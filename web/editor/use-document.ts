import { useCallback, useReducer } from "react";
import { createDefaultResume, type ResumeData } from "../document";
import type { WorkspaceTexts } from "../document/texts";
import { documentReducer, initialDocumentState, type DocumentUpdate } from "./document-state";
import { readJsonSource } from "./json-editor/json-source";

/** The live document, its JSON text and the operations every writer goes through. */
export function useDocument(ui: WorkspaceTexts) {
  const [state, dispatch] = useReducer(documentReducer, undefined, () =>
    initialDocumentState(createDefaultResume()),
  );

  const replaceDocument = useCallback(
    (document: ResumeData) => dispatch({ type: "replace", document }),
    [],
  );
  const editDocument = useCallback(
    (update: DocumentUpdate) => dispatch({ type: "edit", update }),
    [],
  );
  const keepJsonTextOnce = useCallback(() => dispatch({ type: "keepJsonTextOnce" }), []);

  const { document } = state;
  const onJsonChange = useCallback(
    (text: string) => {
      dispatch({ type: "setJsonSource", text });
      const outcome = readJsonSource(text, document.avatarUrl, ui);
      if (outcome.resume) {
        dispatch({ type: "keepJsonTextOnce" });
        dispatch({ type: "edit", update: outcome.resume });
      } else {
        dispatch({ type: "setJsonError", message: outcome.jsonError });
      }
    },
    [document.avatarUrl, ui],
  );
  const setJsonError = useCallback(
    (message: string | null) => dispatch({ type: "setJsonError", message }),
    [],
  );
  return { state, replaceDocument, editDocument, keepJsonTextOnce, onJsonChange, setJsonError };
}
