import { readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { createDefaultResume } from "../document";
import { differsOnlyInTheme, themeRulesCss, themeSlots } from "./theme-rules";

const folder = join(import.meta.dirname);
const styleSheets = readdirSync(folder)
  .filter((name) => name.endsWith(".css"))
  .map((name) => ({ name, text: readFileSync(join(folder, name), "utf8") }));

describe("theme rules", () => {
  it("name only classes that the templates' style sheets define", () => {
    const classes = themeSlots.flatMap((slot) => slot.selector.split(",").map((s) => s.trim()));
    const missing = classes.filter(
      (name) => !styleSheets.some(({ text }) => new RegExp(`\\${name}(?![\\w-])`).test(text)),
    );
    expect(missing).toEqual([]);
  });

  it("are the only source of accents: no style sheet reads a theme's colour from a property", () => {
    const reads = styleSheets.filter(({ text }) =>
      /var\(--resume-[a-z]+-(primary|accent|tint|band|panel|border)\)/.test(text),
    );
    expect(reads.map(({ name }) => name)).toEqual([]);
  });

  it("give every theme its accent, tint and rule colour", () => {
    const css = themeRulesCss();
    expect(css).toContain(
      ':where(.resume-page-stack[data-resume-theme="amber"]) :is(.resume-tc-band) { background: rgba(217, 119, 6, 0.1); }',
    );
    expect(css).toContain(
      ':where(.resume-page-stack[data-resume-theme="neutral"]) :is(.resume-sw-group-inner) { border-top-color: #1f2937; }',
    );
    expect(css.split("\n")).toHaveLength(9 * themeSlots.length);
  });
});

describe("differsOnlyInTheme", () => {
  const base = createDefaultResume();
  it.each([
    ["another theme", { ...base, theme: "red" as const }, true],
    ["the same fields in a new object", { ...base }, true],
    ["another name", { ...base, theme: "red" as const, name: "Ada" }, false],
    ["a copied list", { ...base, mainSections: [...base.mainSections] }, false],
    ["another portrait", { ...base, avatarUrl: "x.png" }, false],
  ])("%s", (_case, next, expected) => {
    expect(differsOnlyInTheme(base, next)).toBe(expected);
  });
});
