// When a document counts as long for the preview, and when an update replaced most of it.
// Plain logic over the document model, no React or DOM.

import type { MainEntry, ResumeData } from "../document";

/**
 * A document at least this heavy fills its flows in steps. The weight counts the blocks a
 * flow lays out (entries, description lines, side items) and a block per 200 characters of
 * text; the samples weigh about 50 and take two pages, so about eight pages and up count.
 */
export const longDocumentWeight = 200;

const charactersPerBlock = 200;

function textLength(values: readonly (string | undefined)[]): number {
  let total = 0;
  for (const value of values) total += value?.length ?? 0;
  return total;
}

export function documentWeight(data: ResumeData): number {
  let blocks = 0;
  let characters = textLength([data.name, data.title, data.gender]);
  for (const section of data.leftSections) {
    blocks += section.items.length;
    characters += textLength([section.title]);
    for (const item of section.items) characters += textLength([item.label, item.value]);
  }
  for (const section of data.mainSections) {
    blocks += section.entries.length;
    characters += textLength([section.title]);
    for (const entry of section.entries) {
      blocks += entry.description.length;
      characters += textLength([
        entry.title,
        entry.subtitle,
        entry.startDate,
        entry.endDate,
        entry.date,
        ...entry.description,
      ]);
    }
  }
  return blocks + Math.floor(characters / charactersPerBlock);
}

export function isLongDocument(data: ResumeData): boolean {
  return documentWeight(data) >= longDocumentWeight;
}

function entriesOf(data: ResumeData): MainEntry[] {
  return data.mainSections.flatMap((section) => section.entries);
}

/**
 * Whether `next` replaced most of `previous` (an opened or pasted document, an undone
 * paste) rather than edited a part of it: fewer than half of its entries are entries of
 * `previous` itself. Edits keep the entries they did not touch as the same objects.
 */
export function replacesMostEntries(previous: ResumeData, next: ResumeData): boolean {
  if (previous === next) return false;
  const before = new Set(entriesOf(previous));
  const after = entriesOf(next);
  if (after.length === 0) return false;
  const kept = after.filter((entry) => before.has(entry)).length;
  return kept * 2 < after.length;
}
