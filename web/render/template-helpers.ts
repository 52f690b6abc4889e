// Pure helpers shared by the templates: contact details, the contact group, name parts,
// date texts and section kinds.

import type { Lang, LeftSection, MainEntry } from "../document";

export interface NameParts {
  first: string;
  last: string;
}

/** First word and the rest; any Unicode white space (the ideographic space too) separates. */
export function splitName(name: string): NameParts {
  const words = name
    .trim()
    .split(/\s+/u)
    .filter((word) => word !== "");
  if (words.length === 0) return { first: "", last: "" };
  return { first: words[0], last: words.slice(1).join(" ") };
}

export interface ContactDetails {
  email?: string;
  phone?: string;
  website?: string;
  location?: string;
}

const contactFieldByIcon: Readonly<Record<string, keyof ContactDetails>> = {
  FaEnvelope: "email",
  Mail: "email",
  FaPhone: "phone",
  Phone: "phone",
  FaGlobe: "website",
  Globe: "website",
  FaMapMarkerAlt: "location",
  MapPin: "location",
};

/** Contact details claimed by icon name; the first non-empty value of each kind wins. */
export function extractContacts(sections: readonly LeftSection[]): ContactDetails {
  const contacts: ContactDetails = {};
  for (const section of sections) {
    for (const item of section.items) {
      if (!Object.hasOwn(contactFieldByIcon, item.icon)) continue;
      const field = contactFieldByIcon[item.icon];
      if (contacts[field] === undefined && item.value !== "") contacts[field] = item.value;
    }
  }
  return contacts;
}

const basicsTitle = /^(?:basics|contact|personal\s*info|基础信息|基本资料)$/iu;

/** Whether a side group's title names the contact group. */
export function isBasicsSection(title: string): boolean {
  return basicsTitle.test(title.trim());
}

export function findBasicsSection(sections: readonly LeftSection[]): LeftSection | undefined {
  return sections.find((section) => isBasicsSection(section.title));
}

export interface ContactSplit {
  contact: LeftSection | undefined;
  others: LeftSection[];
}

/** The first contact group, and every other group in order (a second contact group too). */
export function splitContactSection(sections: readonly LeftSection[]): ContactSplit {
  const contact = findBasicsSection(sections);
  return { contact, others: sections.filter((section) => section !== contact) };
}

/**
 * A text made of the user's strings and the template's own separators. The pages isolate
 * each user part for the bidirectional algorithm, so a right-to-left subtitle never
 * reorders the dates and punctuation beside it.
 */
export interface TextPart {
  readonly text: string;
  readonly user: boolean;
}

export const userPart = (text: string): TextPart => ({ text, user: true });
export const ownPart = (text: string): TextPart => ({ text, user: false });

export function partsText(parts: readonly TextPart[]): string {
  return parts.map((part) => part.text).join("");
}

export function dateRangeParts(lang: Lang, start: string, end: string): TextPart[] {
  if (start !== "" && end !== "") {
    return [userPart(start), ownPart(` ${lang === "zh" ? "–" : "-"} `), userPart(end)];
  }
  if (start !== "") return [userPart(start)];
  return end !== "" ? [userPart(end)] : [];
}

export function formatDateRange(lang: Lang, start: string, end: string): string {
  return partsText(dateRangeParts(lang, start, end));
}

/** The entry's own date, else its span; the separator stands whenever either end is present. */
export function entryDateParts(
  entry: Pick<MainEntry, "date" | "startDate" | "endDate">,
): TextPart[] {
  const date = entry.date ?? "";
  if (date !== "") return [userPart(date)];
  const start = entry.startDate ?? "";
  const end = entry.endDate ?? "";
  if (start === "" && end === "") return [];
  return [
    ...(start !== "" ? [userPart(start)] : []),
    ownPart(" - "),
    ...(end !== "" ? [userPart(end)] : []),
  ];
}

export function entryDateText(entry: Pick<MainEntry, "date" | "startDate" | "endDate">): string {
  return partsText(entryDateParts(entry));
}

export type SectionKind = "education" | "work" | "projects" | "other";

const sectionKindWords: readonly (readonly [SectionKind, readonly string[]])[] = [
  ["education", ["education", "学历", "教育"]],
  ["work", ["work", "experience", "employment", "职业", "工作经历", "工作经验"]],
  ["projects", ["project", "项目"]],
];

/** The kind of a main section by the first word its title contains (ignoring case). */
export function classifySection(title: string): SectionKind {
  const lower = title.toLowerCase();
  for (const [kind, words] of sectionKindWords) {
    if (words.some((word) => lower.includes(word))) return kind;
  }
  return "other";
}
