// The largest document the editor takes. Past these, laying out and colouring the text
// would keep the page busy for seconds to minutes and its memory would run to gigabytes, so
// such a document is refused with a message and what the person had stays as it was.

import type { ResumeData } from "./resume-model";

export const resumeLimits = {
  /** The document's JSON text, the portrait not counted. */
  documentChars: 1_000_000,
  /** The portrait's data: URL (about 6 MB of image). */
  portraitChars: 8_000_000,
  /** Any one text: the name, a title, a side value, one description line. */
  textChars: 10_000,
  /** Entries of all main groups together. */
  entries: 1_000,
  /** Items of all side groups together. */
  sideItems: 1_000,
} as const;

export type LimitKind = "document" | "portrait" | "text" | "entries" | "sideItems";

/** What each limit says, in the interface language. */
export type LimitTexts = Readonly<Record<LimitKind, string>>;

/** A text too long to be worth parsing at all: the document and the portrait at their limits. */
export function textOverLimit(text: string): boolean {
  return text.length > resumeLimits.documentChars + resumeLimits.portraitChars;
}

function longestText(document: ResumeData): number {
  let longest = Math.max(document.name.length, document.title.length, document.gender.length);
  for (const section of document.leftSections) {
    longest = Math.max(longest, section.title.length);
    for (const item of section.items) {
      longest = Math.max(longest, item.value.length, item.label?.length ?? 0, item.icon.length);
    }
  }
  for (const section of document.mainSections) {
    longest = Math.max(longest, section.title.length);
    for (const entry of section.entries) {
      for (const text of [
        entry.title,
        entry.subtitle,
        entry.startDate,
        entry.endDate,
        entry.date,
      ]) {
        longest = Math.max(longest, text?.length ?? 0);
      }
      for (const line of entry.description) longest = Math.max(longest, line.length);
    }
  }
  return longest;
}

/** The first limit the document goes past, or null when it is within all of them. */
export function limitExceeded(document: ResumeData): LimitKind | null {
  if (document.avatarUrl.length > resumeLimits.portraitChars) return "portrait";
  const entries = document.mainSections.reduce((sum, section) => sum + section.entries.length, 0);
  if (entries > resumeLimits.entries) return "entries";
  const items = document.leftSections.reduce((sum, section) => sum + section.items.length, 0);
  if (items > resumeLimits.sideItems) return "sideItems";
  if (longestText(document) > resumeLimits.textChars) return "text";
  if (JSON.stringify({ ...document, avatarUrl: "" }).length > resumeLimits.documentChars) {
    return "document";
  }
  return null;
}

/** A thrown refusal, so callers that report failures by message need nothing new. */
export class LimitError extends Error {
  constructor(
    readonly kind: LimitKind,
    texts: LimitTexts,
  ) {
    super(texts[kind]);
    this.name = "LimitError";
  }
}
