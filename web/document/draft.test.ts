import { describe, expect, it } from "vitest";
import { parseDraft, parsePageState, serializeDraft, serializePageState } from "./draft";
import { createDefaultResume, type ResumeData } from "./resume-model";
import { serializeResume } from "./serialize";

const unfinished: ResumeData = {
  ...createDefaultResume(),
  name: "墨子",
  avatarUrl: "data:image/png;base64,AAAA",
  leftSections: [
    { title: "", items: [] },
    {
      title: "联系",
      items: [
        { value: "", icon: "" },
        { label: "邮箱", value: "a@b.c", icon: "FaAt" },
      ],
    },
  ],
  mainSections: [
    { title: "经历", entries: [{ title: "", subtitle: "", description: [] }] },
    {
      title: "Work",
      entries: [{ title: "A", subtitle: "B", startDate: "2020", endDate: "", description: ["x"] }],
    },
  ],
};

describe("draft", () => {
  it("brings the document back exactly, empty groups and entries included", () => {
    const draft = parseDraft(serializeDraft({ document: unfinished, filePath: "/docs/cv.json" }));
    expect(draft?.filePath).toBe("/docs/cv.json");
    expect(serializeResume(draft!.document)).toBe(serializeResume(unfinished));
  });

  it.each([
    ["not JSON", "{"],
    ["another format", JSON.stringify({ format: "x", version: 1, document: {} })],
    ["a later version", JSON.stringify({ format: "vitaloom-draft", version: 2, document: {} })],
    ["no document", JSON.stringify({ format: "vitaloom-draft", version: 1, document: [] })],
  ])("reads %s as no draft", (_, text) => {
    expect(parseDraft(text)).toBeNull();
  });

  it("makes wrong types safe instead of failing", () => {
    const text = JSON.stringify({
      format: "vitaloom-draft",
      version: 1,
      filePath: 7,
      document: {
        name: 5,
        theme: "nope",
        leftSections: "x",
        mainSections: [null, { entries: [1] }],
      },
    });
    const draft = parseDraft(text)!;
    expect(draft.filePath).toBeNull();
    expect(draft.document.name).toBe("");
    expect(draft.document.theme).toBe("blue");
    expect(draft.document.leftSections).toEqual([]);
    expect(draft.document.mainSections).toEqual([{ title: "", entries: [] }]);
  });
});

describe("page state", () => {
  it("brings back the document, its file, its unsaved mark and the language", () => {
    const state = { document: unfinished, filePath: null, unsaved: true, lang: "en" as const };
    const back = parsePageState(serializePageState(state))!;
    expect(back).toMatchObject({ filePath: null, unsaved: true, lang: "en" });
    expect(serializeResume(back.document)).toBe(serializeResume(unfinished));
  });

  it("is not a draft, and a draft is not a page state", () => {
    const state = {
      document: unfinished,
      filePath: "/a.json",
      unsaved: false,
      lang: "zh" as const,
    };
    expect(parseDraft(serializePageState(state))).toBeNull();
    expect(parsePageState(serializeDraft(state))).toBeNull();
    expect(parsePageState("{")).toBeNull();
  });
});
