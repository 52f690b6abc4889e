import { describe, expect, it } from "vitest";
import { pasteJsonText } from "../../document/ai-exchange";
import type { ResumeData } from "../../document/resume-model";
import { workspaceTexts } from "../../document/texts";
import {
  applyJsonChange,
  jsonWordWrapStorageKey,
  readStoredWordWrap,
  storeWordWrap,
} from "./json-source";

const ui = workspaceTexts.zh;
const live = "/resume/uifaces-avatar.jpg";

/** Records what a change of the text does to the shell, in order. */
function change(text: string) {
  const calls: [string, unknown][] = [];
  applyJsonChange(text, live, ui, {
    setJsonSource: (value) => calls.push(["source", value]),
    keepJsonTextOnce: () => calls.push(["keep", true]),
    installDocument: (resume) => calls.push(["install", resume]),
    setJsonError: (message) => calls.push(["error", message]),
  });
  return calls;
}

describe("applyJsonChange", () => {
  it("takes the text, keeps it for the next change and installs the normalised document", () => {
    const text = '{ "theme": "teal",\n"name": "Ada", "extra": 1 }';
    const calls = change(text);
    expect(calls.map(([step]) => step)).toEqual(["source", "keep", "install", "error"]);
    expect(calls[0][1]).toBe(text);
    const installed = calls[2][1] as ResumeData;
    expect(installed).toMatchObject({ theme: "teal", name: "Ada", avatarUrl: live });
    expect(installed).not.toHaveProperty("extra");
    expect(calls[3][1]).toBeNull();
  });

  it.each([
    ['{"name": "Ada",}', /^JSON 格式错误: .+（第 1 行，第 16 列）$/],
    ['{\n  "name": "Ada"\n  "title": "x"\n}', /^JSON 格式错误: .+（第 3 行，第 3 列）$/],
    ["42", /^JSON 格式错误: Invalid resume JSON$/],
    ['{"leftSections": [null]}', /^JSON 格式错误: Invalid resume JSON/],
  ])("shows the error for %j and leaves the document alone", (text, line) => {
    const calls = change(text);
    expect(calls.map(([step]) => step)).toEqual(["source", "error"]);
    expect(calls[1][1]).toMatch(line);
  });

  it("names the line and column of a syntax error in English too", () => {
    const calls: [string, unknown][] = [];
    applyJsonChange("[1,\n 2,,]", live, workspaceTexts.en, {
      setJsonSource: () => undefined,
      keepJsonTextOnce: () => undefined,
      installDocument: () => undefined,
      setJsonError: (message) => calls.push(["error", message]),
    });
    expect(calls[0]?.[1]).toMatch(/^Invalid JSON format: [\s\S]+ \(line 2, column 4\)$/);
  });

  it("keeps the live portrait for pasted text even when it named another one", () => {
    const outcome = pasteJsonText('{"name":"Ada","avatarUrl":"/other.png"}', live, ui);
    if (!("jsonText" in outcome)) throw new Error("expected text");
    const installed = change(outcome.jsonText).find(([step]) => step === "install")?.[1];
    expect(installed).toMatchObject({ name: "Ada", avatarUrl: live });
  });
});

describe("word wrap preference", () => {
  function memoryStore(initial?: string) {
    const values = new Map<string, string>();
    if (initial !== undefined) values.set(jsonWordWrapStorageKey, initial);
    return {
      values,
      getItem: (key: string) => values.get(key) ?? null,
      setItem: (key: string, value: string) => void values.set(key, value),
    };
  }

  it.each([
    ["true", true],
    ["false", false],
    ["TRUE", false],
    ["1", false],
    [undefined, false],
  ])("stored %j starts with wrap %s", (stored, wrap) => {
    expect(readStoredWordWrap(memoryStore(stored))).toBe(wrap);
  });

  it("writes true or false and survives a storage that throws", () => {
    const store = memoryStore();
    storeWordWrap(true, store);
    expect(store.values.get(jsonWordWrapStorageKey)).toBe("true");
    storeWordWrap(false, store);
    expect(store.values.get(jsonWordWrapStorageKey)).toBe("false");
    const broken = {
      getItem: () => {
        throw new Error("blocked");
      },
      setItem: () => {
        throw new Error("blocked");
      },
    };
    expect(readStoredWordWrap(broken)).toBe(false);
    expect(() => storeWordWrap(true, broken)).not.toThrow();
  });
});
