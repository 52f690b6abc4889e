// The live document and the JSON text that mirrors it. Two roads change the document:
// `replace` (loads: the text is regenerated at once) and `edit` (the text follows unless
// the JSON editor asked to keep the user's own typing for this one change).

import { serializeResumeForEditor, type ResumeData } from "../document";

export interface DocumentState {
  document: ResumeData;
  jsonSource: string;
  jsonError: string | null;
  keepJsonTextOnce: boolean;
}

export type DocumentUpdate = ResumeData | ((current: ResumeData) => ResumeData);

export type DocumentAction =
  | { type: "replace"; document: ResumeData }
  | { type: "edit"; update: DocumentUpdate }
  | { type: "keepJsonTextOnce" }
  | { type: "setJsonSource"; text: string }
  | { type: "setJsonError"; message: string | null };

export function initialDocumentState(document: ResumeData): DocumentState {
  return {
    document,
    jsonSource: serializeResumeForEditor(document),
    jsonError: null,
    keepJsonTextOnce: false,
  };
}

export function documentReducer(state: DocumentState, action: DocumentAction): DocumentState {
  switch (action.type) {
    case "replace":
      // The flag a replacement sets is consumed by that same change, so it never leaks
      // into the next edit (not even when the replacement equals the live document).
      return {
        document: action.document,
        jsonSource: serializeResumeForEditor(action.document),
        jsonError: null,
        keepJsonTextOnce: false,
      };
    case "edit": {
      const next =
        typeof action.update === "function" ? action.update(state.document) : action.update;
      if (next === state.document) return { ...state, jsonError: null };
      if (state.keepJsonTextOnce) {
        return { ...state, document: next, jsonError: null, keepJsonTextOnce: false };
      }
      return {
        document: next,
        jsonSource: serializeResumeForEditor(next),
        jsonError: null,
        keepJsonTextOnce: false,
      };
    }
    case "keepJsonTextOnce":
      return state.keepJsonTextOnce ? state : { ...state, keepJsonTextOnce: true };
    case "setJsonSource":
      return state.jsonSource === action.text ? state : { ...state, jsonSource: action.text };
    case "setJsonError":
      return state.jsonError === action.message ? state : { ...state, jsonError: action.message };
  }
}
