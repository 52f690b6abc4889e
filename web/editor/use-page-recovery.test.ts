import { describe, expect, it } from "vitest";
import { serializePageState } from "../document/draft";
import { createDefaultResume } from "../document/resume-model";
import { readRecoveryReport } from "./use-page-recovery";

describe("readRecoveryReport", () => {
  const kept = serializePageState({
    document: { ...createDefaultResume(), name: "Ada" },
    filePath: "/cv.json",
    unsaved: true,
    lang: "en",
  });

  it.each([
    ["nothing to report", null, { state: "normal" }],
    [
      "a loss with the page's copy",
      { reason: "The web process crashed", contents: kept },
      {
        state: "recovered",
        reason: "The web process crashed",
        kept: { filePath: "/cv.json", unsaved: true, lang: "en", document: { name: "Ada" } },
      },
    ],
    [
      "a loss before any copy",
      { reason: "The web process crashed", contents: null },
      {
        state: "recovered",
        reason: "The web process crashed",
        kept: null,
      },
    ],
    [
      "an unreadable copy",
      { reason: 5, contents: "{" },
      { state: "recovered", reason: "", kept: null },
    ],
  ])("reads %s", (_, report, expected) => {
    expect(readRecoveryReport(report)).toMatchObject(expected);
  });
});
