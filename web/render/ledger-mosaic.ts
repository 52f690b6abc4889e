// Pure pieces of Minimal Ledger and Profile Mosaic: their geometry, the fixed ledger labels,
// the job-title fallback and the contact lines of the two headers.

import type { Lang, LeftSection, MainEntry, SideItem } from "../document";
import { PAGE_WIDTH_INT_PX, PAGE_WIDTH_PX, type PageGeometry } from "./page-geometry";
import { extractContacts, splitContactSection, type ContactDetails } from "./template-helpers";

export const minimalLedgerGeometry: PageGeometry = {
  padTopPx: 32,
  padBottomPx: 32,
  firstPageReservedTopPx: 0,
};
export const minimalLedgerPadXPx = 32;

/** Profile Mosaic's header height before the first measurement. */
export const mosaicInitialHeaderPx = 212;
const mosaicPadPx = 20;

/** The page-1 header is laid over the flows and keeps its height (plus 20 px) free. */
export function profileMosaicGeometry(headerHeightPx: number): PageGeometry {
  return {
    padTopPx: mosaicPadPx,
    padBottomPx: mosaicPadPx,
    firstPageReservedTopPx: headerHeightPx + mosaicPadPx,
  };
}

/** 38 % of the exact page width, rounded: 302. */
export const mosaicBandWidthPx = Math.round(PAGE_WIDTH_PX * 0.38);
export const mosaicSideFlow = {
  left: mosaicPadPx,
  width: mosaicBandWidthPx - 2 * mosaicPadPx,
} as const;
export const mosaicMainFlow = {
  left: mosaicBandWidthPx + mosaicPadPx,
  width: PAGE_WIDTH_INT_PX - mosaicBandWidthPx - 2 * mosaicPadPx,
} as const;

const candidate: Readonly<Record<Lang, string>> = { zh: "求职者", en: "Candidate" };

/** The job title, or a generic one when it is empty. */
export function jobTitleText(title: string | undefined, lang: Lang): string {
  return title !== undefined && title !== "" ? title : candidate[lang];
}

const fixedLabels: readonly (readonly [readonly string[], Readonly<Record<Lang, string>>])[] = [
  [["skill", "技能"], { zh: "技能", en: "Skills" }],
  [["language", "语言"], { zh: "语言", en: "Languages" }],
];

/** A side group's ledger label: fixed for skills and languages, else the title as stored. */
export function ledgerGroupLabel(title: string, lang: Lang): string {
  const key = title.trim().toLowerCase();
  for (const [words, label] of fixedLabels) {
    if (words.some((word) => key.includes(word))) return label[lang];
  }
  return title;
}

/** Phone, e-mail and location, those present, in that order; the web site never. */
export function headerContactLines(contacts: ContactDetails): string[] {
  return [contacts.phone, contacts.email, contacts.location].filter(
    (line): line is string => line !== undefined,
  );
}

export type MosaicContactList =
  | { readonly kind: "group"; readonly items: readonly SideItem[] }
  | { readonly kind: "lines"; readonly lines: readonly string[] };

export interface MosaicSideSplit {
  /** What the contact panel lists. */
  contactList: MosaicContactList;
  /** The side column: every group but the first contact group. */
  others: LeftSection[];
}

/** The contact group's items when it has any, else the contact lines found by icon. */
export function mosaicSideSplit(sections: readonly LeftSection[]): MosaicSideSplit {
  const { contact, others } = splitContactSection(sections);
  const contactList: MosaicContactList =
    contact && contact.items.length > 0
      ? { kind: "group", items: contact.items }
      : { kind: "lines", lines: headerContactLines(extractContacts(sections)) };
  return { contactList, others };
}

/** The description lines a template shows: the non-empty ones. */
export function shownDescriptionLines(entry: Pick<MainEntry, "description">): string[] {
  return entry.description.filter((line) => line !== "");
}
