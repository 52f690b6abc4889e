import { describe, expect, it } from "vitest";
import { createDefaultResume, serializeResumeForEditor, type ResumeData } from "../document";
import { documentReducer, initialDocumentState, type DocumentState } from "./document-state";

const sample: ResumeData = { ...createDefaultResume(), name: "Mozi", theme: "red" };

function run(state: DocumentState, ...actions: Parameters<typeof documentReducer>[1][]) {
  return actions.reduce(documentReducer, state);
}

describe("document state", () => {
  it("starts with the JSON text of the initial document", () => {
    const state = initialDocumentState(sample);
    expect(state.jsonSource).toBe(serializeResumeForEditor(sample));
    expect(state.jsonError).toBeNull();
  });

  it("replace regenerates the text at once, clears the error and leaves no flag behind", () => {
    const state = run(
      initialDocumentState(createDefaultResume()),
      { type: "setJsonSource", text: "{ broken" },
      { type: "setJsonError", message: "Invalid JSON format" },
      { type: "keepJsonTextOnce" },
      { type: "replace", document: sample },
    );
    expect(state.document).toBe(sample);
    expect(state.jsonSource).toBe(serializeResumeForEditor(sample));
    expect(state.jsonError).toBeNull();
    // The next edit is an ordinary one: the text follows it.
    const edited = documentReducer(state, {
      type: "edit",
      update: (current) => ({ ...current, theme: "teal" }),
    });
    expect(edited.jsonSource).toContain('"theme": "teal"');
  });

  it("edit lets the text follow, except once after keepJsonTextOnce", () => {
    const typed = '{"name":"Mozi"  }';
    const kept = run(
      initialDocumentState(createDefaultResume()),
      { type: "setJsonSource", text: typed },
      { type: "keepJsonTextOnce" },
      { type: "edit", update: sample },
    );
    expect(kept.document).toBe(sample);
    expect(kept.jsonSource).toBe(typed);
    expect(kept.keepJsonTextOnce).toBe(false);
    const followed = documentReducer(kept, {
      type: "edit",
      update: (current) => ({ ...current, template: "swissRail" }),
    });
    expect(followed.jsonSource).toBe(serializeResumeForEditor(followed.document));
    expect(followed.document.template).toBe("swissRail");
  });

  it("edit clears the error line; an edit that changes nothing keeps the text", () => {
    const state = run(
      initialDocumentState(sample),
      { type: "setJsonSource", text: "{" },
      { type: "setJsonError", message: "Invalid JSON format" },
      { type: "edit", update: (current) => current },
    );
    expect(state.jsonError).toBeNull();
    expect(state.jsonSource).toBe("{");
  });
});
