import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { normalizeResume, shareUnchanged, type ResumeData } from "../document";
import {
  documentWeight,
  isLongDocument,
  longDocumentWeight,
  replacesMostEntries,
} from "./long-document";

function sample(lang: "zh" | "en"): ResumeData {
  const text = readFileSync(
    new URL(`../public/resume/resume.${lang}.json`, import.meta.url),
    "utf8",
  );
  return normalizeResume(JSON.parse(text));
}

/** `sections` × `entries` one-line entries. */
function grown(base: ResumeData, sections: number, entries: number): ResumeData {
  return {
    ...base,
    mainSections: Array.from({ length: sections }, (_, section) => ({
      title: `Section ${section + 1}`,
      entries: Array.from({ length: entries }, (_, index) => ({
        title: `Entry ${section * entries + index + 1}`,
        subtitle: "Role",
        startDate: "2020.01",
        endDate: "2021.06",
        date: "",
        description: [`Line of entry ${index + 1}.`],
      })),
    })),
  };
}

describe("long documents", () => {
  it.each([
    { name: "the Chinese sample", data: () => sample("zh"), long: false },
    { name: "the English sample", data: () => sample("en"), long: false },
    {
      name: "the English sample with its main groups three times",
      long: false,
      data: () => {
        const en = sample("en");
        return { ...en, mainSections: [0, 1, 2].flatMap(() => en.mainSections) };
      },
    },
    {
      name: "the English sample with its main groups six times",
      long: true,
      data: () => {
        const en = sample("en");
        return { ...en, mainSections: [0, 1, 2, 3, 4, 5].flatMap(() => en.mainSections) };
      },
    },
    { name: "300 one-line entries", data: () => grown(sample("en"), 12, 25), long: true },
    {
      name: "a few entries with very long descriptions",
      long: true,
      data: () => {
        const doc = grown(sample("en"), 1, 4);
        const line = "word ".repeat(2_000);
        return {
          ...doc,
          mainSections: doc.mainSections.map((section) => ({
            ...section,
            entries: section.entries.map((entry) => ({ ...entry, description: [line, line] })),
          })),
        };
      },
    },
  ])("$name: long $long", ({ data, long }) => {
    const doc = data();
    expect(isLongDocument(doc)).toBe(long);
    expect(documentWeight(doc) >= longDocumentWeight).toBe(long);
  });

  it("counts a document that lacks optional dates", () => {
    const doc = grown(sample("en"), 1, 2);
    const bare = {
      ...doc,
      mainSections: doc.mainSections.map((section) => ({
        ...section,
        entries: section.entries.map(({ title, subtitle, description }) => ({
          title,
          subtitle,
          description,
        })),
      })),
    } as ResumeData;
    expect(documentWeight(bare)).toBeGreaterThan(0);
  });
});

describe("replacesMostEntries", () => {
  const base = grown(sample("en"), 4, 10);
  const reparsed = () => normalizeResume(JSON.parse(JSON.stringify(base)));

  it.each([
    { name: "the same document", next: () => base, replaces: false },
    { name: "a parse of the same text", next: reparsed, replaces: true },
    {
      name: "a keystroke's parse, sharing what it did not touch",
      next: () => {
        const typed = reparsed();
        typed.mainSections[2].entries[3].title += "x";
        return shareUnchanged(base, typed);
      },
      replaces: false,
    },
    {
      name: "an entry inserted at the top (the others move, but stay)",
      next: () => ({
        ...base,
        mainSections: base.mainSections.map((section, index) =>
          index === 0
            ? { ...section, entries: [reparsed().mainSections[0].entries[0], ...section.entries] }
            : section,
        ),
      }),
      replaces: false,
    },
    {
      name: "half the sections replaced",
      next: () => ({
        ...base,
        mainSections: [...base.mainSections.slice(0, 2), ...reparsed().mainSections.slice(2)],
      }),
      replaces: false,
    },
    {
      name: "three of four sections replaced",
      next: () => ({
        ...base,
        mainSections: [base.mainSections[0], ...reparsed().mainSections.slice(1)],
      }),
      replaces: true,
    },
    {
      name: "a document without entries",
      next: () => ({ ...base, mainSections: [] }),
      replaces: false,
    },
  ])("$name: $replaces", ({ next, replaces }) => {
    expect(replacesMostEntries(base, next())).toBe(replaces);
  });
});
