import { describe, expect, it } from "vitest";
import { pasteJsonText, readResumeJson } from "./ai-exchange";
import { limitExceeded, resumeLimits, type LimitKind } from "./limits";
import { loadResumeFileText } from "./resume-file";
import { createDefaultResume, type MainEntry, type ResumeData } from "./resume-model";
import { workspaceTexts } from "./texts";

const entry = (description: string[] = ["x"]): MainEntry => ({
  title: "Job",
  subtitle: "Role",
  description,
});

function withEntries(count: number, description?: string[]): ResumeData {
  return {
    ...createDefaultResume(),
    name: "Ada",
    mainSections: [
      { title: "Work", entries: Array.from({ length: count }, () => entry(description)) },
    ],
  };
}

function withItems(count: number): ResumeData {
  const items = Array.from({ length: count }, () => ({ value: "v", icon: "FaAt" }));
  return { ...createDefaultResume(), leftSections: [{ title: "Side", items }] };
}

describe("document limits", () => {
  it.each<[string, ResumeData, LimitKind | null]>([
    [
      "the limits themselves",
      withEntries(resumeLimits.entries, ["a".repeat(resumeLimits.textChars)].slice(0, 1)),
      "document",
    ],
    ["1,000 plain entries", withEntries(resumeLimits.entries), null],
    ["one entry too many", withEntries(resumeLimits.entries + 1), "entries"],
    ["1,000 side items", withItems(resumeLimits.sideItems), null],
    ["one side item too many", withItems(resumeLimits.sideItems + 1), "sideItems"],
    ["a line at the limit", withEntries(1, ["a".repeat(resumeLimits.textChars)]), null],
    [
      "a line one character past it",
      withEntries(1, ["a".repeat(resumeLimits.textChars + 1)]),
      "text",
    ],
    ["a long name", { ...withEntries(1), name: "n".repeat(resumeLimits.textChars + 1) }, "text"],
    [
      "a large portrait",
      {
        ...withEntries(1),
        avatarUrl: `data:image/png;base64,${"A".repeat(resumeLimits.portraitChars)}`,
      },
      "portrait",
    ],
    [
      "a portrait within the limit",
      { ...withEntries(1), avatarUrl: `data:image/png;base64,${"A".repeat(1_000_000)}` },
      null,
    ],
  ])("%s", (_, document, expected) => {
    expect(limitExceeded(document)).toBe(expected);
  });

  it("refuses on Open with the reason in the interface language, before parsing a huge text", () => {
    const tooMany = JSON.stringify(withEntries(resumeLimits.entries + 1));
    expect(() => loadResumeFileText(tooMany, { lang: "zh", template: "twoColumn" })).toThrow(
      workspaceTexts.zh.limits.entries,
    );
    expect(() => loadResumeFileText(tooMany, { lang: "en", template: "twoColumn" })).toThrow(
      workspaceTexts.en.limits.entries,
    );
    const huge = `{"name": "${"a".repeat(resumeLimits.documentChars + resumeLimits.portraitChars)}"}`;
    expect(() => loadResumeFileText(huge, { lang: "en", template: "twoColumn" })).toThrow(
      workspaceTexts.en.limits.document,
    );
  });

  it("refuses typed and pasted documents, and a paste leaves the editor's text alone", () => {
    const text = JSON.stringify(withEntries(1, ["a".repeat(resumeLimits.textChars + 1)]));
    expect(readResumeJson(text, "")).toMatchObject({ ok: false, limit: "text" });
    expect(pasteJsonText(text, "", workspaceTexts.en)).toEqual({
      jsonError: workspaceTexts.en.limits.text,
    });
    expect(readResumeJson(JSON.stringify(withEntries(3)), "")).toMatchObject({ ok: true });
  });
});
