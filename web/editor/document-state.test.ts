import { describe, expect, it } from "vitest";
import { createDefaultResume, serializeResumeForEditor, type ResumeData } from "../document";
import {
  currentFilePath,
  documentReducer,
  hasUnsavedChanges,
  initialDocumentState,
  type DocumentState,
} from "./document-state";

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

describe("document history", () => {
  const at = (ms: number, inserted?: string) => ({ group: "json:insert", at: ms, inserted });
  const theme = (value: string) => ({
    type: "edit" as const,
    update: (current: ResumeData) => ({ ...current, theme: value as ResumeData["theme"] }),
  });

  it("undo brings back the JSON text as typed, an invalid one with its error line", () => {
    const base = initialDocumentState(sample);
    const typed = '{"name": "Yang"}';
    const state = run(
      base,
      { type: "jsonText", text: typed, document: { ...sample, name: "Yang" }, jsonError: null },
      { type: "jsonText", text: "{", document: null, jsonError: "Invalid JSON format: x" },
      theme("teal"),
    );
    expect(state.jsonError).toBeNull();
    const back = run(state, { type: "undo" });
    expect(back.jsonSource).toBe("{");
    expect(back.jsonError).toBe("Invalid JSON format: x");
    expect(back.document.name).toBe("Yang");
    const further = run(back, { type: "undo" });
    expect(further.jsonSource).toBe(typed);
    expect(further.jsonError).toBeNull();
    const start = run(further, { type: "undo" });
    expect(start.document).toBe(sample);
    expect(start.jsonSource).toBe(serializeResumeForEditor(sample));
    expect(run(start, { type: "redo" }, { type: "redo" }, { type: "redo" }).document.theme).toBe(
      "teal",
    );
  });

  it("a new parse of the text keeps the parts the keystroke did not touch", () => {
    const entry = { title: "Role", subtitle: "Firm", description: ["Did things"] };
    const before: ResumeData = {
      ...sample,
      leftSections: [{ title: "Contact", items: [{ value: "a@b.c", icon: "mail" }] }],
      mainSections: [
        { title: "Work", entries: [entry, { ...entry, title: "Earlier role" }] },
        { title: "School", entries: [entry] },
      ],
    };
    const base = initialDocumentState(before);
    const parsed = JSON.parse(JSON.stringify(before)) as ResumeData;
    parsed.mainSections[0]!.entries[0]!.description[0] += "!";
    const state = run(base, {
      type: "jsonText",
      text: `${base.jsonSource} `,
      document: parsed,
      jsonError: null,
    });
    expect(state.document).toEqual(parsed);
    expect(state.document.mainSections[0]!.entries[0]).not.toBe(entry);
    expect(state.document.mainSections[0]!.entries[1]).toBe(before.mainSections[0]!.entries[1]);
    expect(state.document.mainSections[1]).toBe(before.mainSections[1]);
    expect(state.document.leftSections).toBe(before.leftSections);
  });

  it("joins keystrokes of one word and keeps separate writers apart", () => {
    let state = initialDocumentState(sample);
    let text = state.jsonSource;
    for (const [index, character] of Array.from("ab cd").entries()) {
      text += character;
      state = documentReducer(state, {
        type: "jsonText",
        text,
        document: null,
        jsonError: "e",
        origin: at(index * 100, character),
      });
    }
    state = run(state, theme("red"));
    expect(state.history.past).toHaveLength(3); // "ab ", "cd", then the theme change
  });

  it("undoing a replacement brings back the earlier document with its file", () => {
    const opened = { ...sample, name: "Opened" };
    let state = run(
      initialDocumentState(sample),
      { type: "replace", document: sample, path: "/docs/a.json", resetHistory: true },
      theme("teal"),
      { type: "replace", document: opened, path: "/docs/b.json" },
    );
    expect(currentFilePath(state)).toBe("/docs/b.json");
    state = run(state, { type: "undo" });
    expect(state.document.theme).toBe("teal");
    expect(currentFilePath(state)).toBe("/docs/a.json");
    expect(state.history.past).toHaveLength(1); // the start-up load is where history begins
    state = run(state, { type: "redo" });
    expect(state.document).toBe(opened);
    expect(currentFilePath(state)).toBe("/docs/b.json");
  });

  it("counts as unsaved exactly while the document differs from its file", () => {
    const unsaved = (state: DocumentState) =>
      hasUnsavedChanges(state.document, state.files[state.file]!.baseline);
    let state = run(initialDocumentState(sample), {
      type: "replace",
      document: sample,
      path: "/docs/a.json",
      resetHistory: true,
    });
    expect(unsaved(state)).toBe(false);
    state = run(state, theme("teal"));
    expect(unsaved(state)).toBe(true);
    state = run(state, { type: "saved", path: "/docs/a.json", document: state.document });
    expect(unsaved(state)).toBe(false);
    // Undoing past the save makes the document differ from the file again...
    state = run(state, { type: "undo" });
    expect(unsaved(state)).toBe(true);
    // ...and typing it back by hand makes it the same again.
    state = run(state, theme("teal"));
    expect(unsaved(state)).toBe(false);
    // A restored draft differs from its file whatever it holds.
    state = run(state, { type: "replace", document: sample, path: "/docs/a.json", unsaved: true });
    expect(unsaved(state)).toBe(true);
  });

  it("keeps the file bindings of the steps it holds only", () => {
    let state = run(initialDocumentState(sample), {
      type: "replace",
      document: sample,
      resetHistory: true,
    });
    for (let index = 0; index < 400; index += 1) {
      state = documentReducer(state, { type: "replace", document: sample, path: `/f${index}` });
    }
    expect(state.history.past).toHaveLength(300);
    expect(Object.keys(state.files)).toHaveLength(301);
  });
});
