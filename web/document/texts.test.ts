import { describe, expect, expectTypeOf, it } from "vitest";
import { editingTexts, errorLine, formEditorTexts, languages, workspaceTexts } from "./texts";

describe("text tables", () => {
  it.each([
    ["workspace", workspaceTexts, 37],
    ["form editor", formEditorTexts, 35],
    ["editing", editingTexts, 12],
  ] as const)(
    "the %s table has the same %i non-empty keys in both languages",
    (_, table, count) => {
      expect(Object.keys(table.zh)).toHaveLength(count);
      expect(Object.keys(table.en)).toEqual(Object.keys(table.zh));
      for (const record of [table.zh, table.en]) {
        expect(Object.values(record).every((text) => text !== "")).toBe(true);
      }
    },
  );

  it("types both languages by one record", () => {
    expectTypeOf(workspaceTexts.zh).toEqualTypeOf(workspaceTexts.en);
    expectTypeOf(formEditorTexts.zh).toEqualTypeOf(formEditorTexts.en);
    expectTypeOf(editingTexts.zh).toEqualTypeOf(editingTexts.en);
  });

  it("lists Chinese first and uses full-width parentheses in the Chinese form texts", () => {
    expect(languages.map((l) => l.code)).toEqual(["zh", "en"]);
    expect(formEditorTexts.zh.label).toBe("标签\uff08可选\uff09");
    expect(formEditorTexts.zh.addItem).toBe(formEditorTexts.zh.addEntry);
    expect(formEditorTexts.en.addItem).not.toBe(formEditorTexts.en.addEntry);
  });

  it.each([
    [workspaceTexts.en.jsonParseError, "Unexpected token", "Invalid JSON format: Unexpected token"],
    [workspaceTexts.zh.clipboardEmpty, undefined, "剪贴板为空"],
    [workspaceTexts.en.pasteJsonFailed, "", "Failed to paste JSON"],
  ])("errorLine(%j, %j)", (text, message, line) => {
    expect(errorLine(text, message)).toBe(line);
  });
});
