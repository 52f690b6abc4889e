// The accent colours of the pages, as one style sheet with a rule per theme. The page stack
// names its theme in an attribute; changing it restyles only the accented elements and
// repaints them. Theme colours set as custom properties on the sheets instead made the
// engine restyle every element of every sheet and lay all the flows out again (a changed
// custom property may feed any length), on every theme change.

import type { ResumeData } from "../document";
import {
  defaultThemeKey,
  isThemeKey,
  themeKeys,
  themeTable,
  type ThemeKey,
  type ThemeSpec,
} from "./themes";

/** The attribute of the page stack that names its theme. */
export const themeAttribute = "data-resume-theme";

export interface ThemeSlot {
  /** Elements of the pages, as a selector list of single classes. */
  selector: string;
  /** The property that takes the accent. */
  property: "color" | "background" | "border-top-color";
  field: keyof Pick<ThemeSpec, "primary" | "border" | "bg" | "bgLight">;
}

/** Where each template puts its theme's colours (its style sheet gives the rest). */
export const themeSlots: readonly ThemeSlot[] = [
  // Two Column and Executive Split
  { selector: ".resume-tc-band", property: "background", field: "bgLight" },
  {
    selector:
      ".resume-tc-name, .resume-tc-group-title, .resume-tc-section-title, .resume-tc-rail-date, .resume-tc-undated-date",
    property: "color",
    field: "primary",
  },
  { selector: ".resume-es-band, .resume-es-dot", property: "background", field: "bg" },
  {
    selector: ".resume-es-section-title, .resume-es-rail-date, .resume-es-undated-date",
    property: "color",
    field: "primary",
  },
  // Header Band
  { selector: ".resume-hb-panel", property: "background", field: "bgLight" },
  { selector: ".resume-hb-last, .resume-hb-label", property: "color", field: "primary" },
  // Timeline Deck
  {
    selector: ".resume-td-band, .resume-td-rule, .resume-td-dot",
    property: "background",
    field: "bg",
  },
  { selector: ".resume-td-line", property: "background", field: "bgLight" },
  { selector: ".resume-td-card-title", property: "color", field: "primary" },
  // Studio Panel
  { selector: ".resume-sp-band, .resume-sp-name-cell", property: "background", field: "bgLight" },
  { selector: ".resume-sp-bar, .resume-sp-section-rule", property: "background", field: "bg" },
  // Minimal Ledger
  { selector: ".resume-ml-bar, .resume-ml-dot", property: "background", field: "bg" },
  // Profile Mosaic
  { selector: ".resume-pm-band", property: "background", field: "bgLight" },
  { selector: ".resume-pm-panel, .resume-pm-marker", property: "background", field: "bg" },
  // The Swiss templates
  {
    selector: ".resume-sw-tag, .resume-sw-label, .resume-swr-job-title, .resume-sws-card-heading",
    property: "color",
    field: "primary",
  },
  {
    selector:
      ".resume-sw-square, .resume-sw-avatar-corner, .resume-swm-bar, .resume-swm-marker, .resume-swr-marker, .resume-sws-bar",
    property: "background",
    field: "bg",
  },
  { selector: ".resume-sws-card", property: "background", field: "bgLight" },
  { selector: ".resume-sw-group-inner", property: "border-top-color", field: "border" },
];

/**
 * The rules for every theme. Each has the specificity of the template's own class (the
 * stack's part is inside :where), so the cascade treats it as the template's declaration
 * placed after its style sheet.
 */
export function themeRulesCss(
  slots: readonly ThemeSlot[] = themeSlots,
  themes: Readonly<Record<ThemeKey, ThemeSpec>> = themeTable,
): string {
  return themeKeys
    .flatMap((key) =>
      slots.map(
        (slot) =>
          `:where(.resume-page-stack[${themeAttribute}="${key}"]) :is(${slot.selector}) ` +
          `{ ${slot.property}: ${themes[key][slot.field]}; }`,
      ),
    )
    .join("\n");
}

/** The theme a document's pages show: its own, or the default for a key outside the table. */
export function pageThemeKey(theme: unknown): ThemeKey {
  return isThemeKey(theme) ? theme : defaultThemeKey;
}

/** Whether `next` is `previous` with every field but `fields` the same value. */
export function differsOnlyIn(
  previous: ResumeData,
  next: ResumeData,
  fields: readonly (keyof ResumeData)[],
): boolean {
  const a = previous as unknown as Record<string, unknown>;
  const b = next as unknown as Record<string, unknown>;
  const keys = new Set([...Object.keys(a), ...Object.keys(b)]);
  for (const field of fields) keys.delete(field);
  for (const key of keys) if (!Object.is(a[key], b[key])) return false;
  return true;
}

/** Whether `next` is `previous` with another theme and every other field the same value. */
export function differsOnlyInTheme(previous: ResumeData, next: ResumeData): boolean {
  return differsOnlyIn(previous, next, ["theme"]);
}

const styleElementId = "resume-theme-rules";

/** Adds the rules to the document once; later calls find them there. */
export function installThemeRules(target: Document = document): void {
  if (target.getElementById(styleElementId)) return;
  const style = target.createElement("style");
  style.id = styleElementId;
  style.textContent = themeRulesCss();
  target.head.append(style);
}
