// Texts of the three Swiss templates: the short tags that stand in for icons, and the
// fallbacks shown where the document leaves a header field empty.

import type { Lang, SideItem } from "../document";
import type { ContactDetails } from "./template-helpers";

export interface SwissTexts {
  readonly phone: string;
  readonly email: string;
  readonly website: string;
  readonly location: string;
  /** Portrait placeholder. */
  readonly photo: string;
  /** Swiss Statement's contact card heading. */
  readonly contact: string;
  /** Swiss Statement's eyebrow when the job title is empty. */
  readonly profile: string;
  /** Swiss Rail's line under the name when the job title is empty. */
  readonly focus: string;
  /** Swiss Modular's eyebrow. */
  readonly resume: string;
  /** Swiss Modular's title line when the job title is empty. */
  readonly candidate: string;
}

export const swissTexts: Readonly<Record<Lang, SwissTexts>> = {
  zh: {
    phone: "电话",
    email: "邮箱",
    website: "网站",
    location: "地址",
    photo: "照片",
    contact: "联系方式",
    profile: "个人简介",
    focus: "职业方向",
    resume: "简历",
    candidate: "候选人",
  },
  en: {
    phone: "TEL",
    email: "EMAIL",
    website: "WEB",
    location: "LOC",
    photo: "Photo",
    contact: "Contact",
    profile: "Profile",
    focus: "Professional focus",
    resume: "Resume",
    candidate: "Candidate",
  },
};

export interface SwissTaggedRow {
  readonly tag: string;
  readonly value: string;
}

/** Contact details as tagged rows: phone, e-mail, web site, location; absent ones give none. */
export function swissContactRows(contacts: ContactDetails, lang: Lang): SwissTaggedRow[] {
  const texts = swissTexts[lang];
  const rows: SwissTaggedRow[] = [];
  const fields = [
    [contacts.phone, texts.phone],
    [contacts.email, texts.email],
    [contacts.website, texts.website],
    [contacts.location, texts.location],
  ] as const;
  for (const [value, tag] of fields) {
    if (value !== undefined) rows.push({ tag, value });
  }
  return rows;
}

type TagKind = "email" | "phone" | "website" | "location";

// The first entry whose word the icon name contains decides.
const tagWordsByKind: readonly (readonly [TagKind, readonly string[]])[] = [
  ["email", ["envelope", "mail"]],
  ["phone", ["phone"]],
  ["website", ["globe", "web"]],
  ["location", ["map", "location", "marker"]],
];

/** The first `count` characters (code points, so no surrogate pair is cut in half). */
function leadingCharacters(text: string, count: number): string {
  return Array.from(text).slice(0, count).join("");
}

/**
 * The tag of a side item: its label, shortened (English: upper case, 8 characters; Chinese:
 * 4 characters); without a label a contact word from the icon name; otherwise none.
 */
export function swissItemTag(
  item: Pick<SideItem, "label" | "icon">,
  lang: Lang,
): string | undefined {
  const label = (item.label ?? "").trim();
  if (label !== "") {
    return lang === "en" ? leadingCharacters(label.toUpperCase(), 8) : leadingCharacters(label, 4);
  }
  const icon = (item.icon ?? "").toLowerCase();
  for (const [kind, words] of tagWordsByKind) {
    if (words.some((word) => icon.includes(word))) return swissTexts[lang][kind];
  }
  return undefined;
}
