import { describe, expect, it } from "vitest";
import { pdfBaseName, resumeFileName } from "./file-names";

describe("resumeFileName", () => {
  it.each([
    ["zh", "resume.zh.json"],
    ["en", "resume.en.json"],
  ] as const)("%s → %s", (lang, name) => {
    expect(resumeFileName(lang)).toBe(name);
  });
});

describe("pdfBaseName", () => {
  const chinese130 = "张".repeat(130);
  const emoji = "😀"; // two UTF-16 units

  it.each([
    ["spaces, slashes and colons", "  Ann / Lee: CV\\2024  ", "en", "Ann Lee CV 2024"],
    ["every forbidden character", 'a*b?c"d<e>f|g', "en", "a b c d e f g"],
    ["control characters and DEL", "a\u0000b\tc\u007fd", "en", "a b c d"],
    ["other control characters stay", "a\u0085b", "en", "a\u0085b"],
    ["runs of mixed white space", "a \u3000\u00a0b", "en", "a b"],
    ["a single wide space stays", "a\u3000b", "en", "a\u3000b"],
    ["only white space and separators, zh", " \u3000/:\t ", "zh", "简历"],
    ["an empty name, zh", "", "zh", "简历"],
    ["an empty name, en", "", "en", "Resume"],
    ["130 Chinese characters", chinese130, "zh", "张".repeat(120)],
    ["a surrogate pair across the cut", "a".repeat(119) + emoji + "b", "en", "a".repeat(119)],
    [
      "a surrogate pair just inside the cut",
      "a".repeat(118) + emoji + "b",
      "en",
      "a".repeat(118) + emoji,
    ],
  ] as const)("%s", (_, name, lang, expected) => {
    expect(pdfBaseName(name, lang)).toBe(expected);
  });
});
