// The résumé document: one live value held by the shell and replaced whole on each change.
// Field order in these records is the order in which a loaded document holds and writes
// them. Fields marked optional can be missing only after direct edits by the form editor;
// a missing one counts as empty.

import type { TemplateId } from "./template-catalogue";
import type { ThemeKey } from "./theme-keys";

export interface SideItem {
  label?: string;
  value: string;
  icon: string;
}

export interface LeftSection {
  title: string;
  items: SideItem[];
}

export interface MainEntry {
  title: string;
  subtitle: string;
  startDate?: string;
  endDate?: string;
  date?: string;
  description: string[];
}

export interface MainSection {
  title: string;
  entries: MainEntry[];
}

export interface ResumeData {
  template: TemplateId;
  theme: ThemeKey;
  /** A host path, a data: URL picked by the user, or "" for no portrait. */
  avatarUrl: string;
  name: string;
  gender: string;
  title: string;
  leftSections: LeftSection[];
  mainSections: MainSection[];
}

export const samplePortraitUrl = "/resume/uifaces-avatar.jpg";

/** The empty document: before the first sample loads, after "New", and when a sample fails. */
export const defaultResume: Readonly<ResumeData> = Object.freeze({
  template: "twoColumn",
  theme: "blue",
  avatarUrl: samplePortraitUrl,
  name: "",
  gender: "",
  title: "",
  // Frozen too, so a caller that edits in place fails loudly instead of changing "New".
  leftSections: Object.freeze([]) as unknown as LeftSection[],
  mainSections: Object.freeze([]) as unknown as MainSection[],
});

/** A fresh, mutable copy of the empty document. */
export function createDefaultResume(): ResumeData {
  return { ...defaultResume, leftSections: [], mainSections: [] };
}
