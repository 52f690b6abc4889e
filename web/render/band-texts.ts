// Texts and numbers of the band templates (Header Band, Executive Split, Timeline Deck,
// Studio Panel) that do not depend on markup.

import type { Lang, MainEntry, SideItem } from "../document";
import {
  ownPart,
  partsText,
  userPart,
  type ContactDetails,
  type TextPart,
} from "./template-helpers";

export type ContactField = keyof ContactDetails;

export interface ContactLine {
  field: ContactField;
  value: string;
}

/** The present details, in the given order. */
export function contactLines(
  details: ContactDetails,
  order: readonly ContactField[],
): ContactLine[] {
  const lines: ContactLine[] = [];
  for (const field of order) {
    const value = details[field];
    if (value !== undefined && value !== "") lines.push({ field, value });
  }
  return lines;
}

export const mailFirstOrder: readonly ContactField[] = ["email", "phone", "website", "location"];
export const phoneFirstOrder: readonly ContactField[] = ["phone", "email", "website", "location"];

/** Header Band's one-letter prefixes of the extracted contact lines. */
export const headerBandContactPrefix: Readonly<Record<Lang, Record<ContactField, string>>> = {
  zh: { email: "邮", phone: "电", website: "网", location: "地" },
  en: { email: "E.", phone: "T.", website: "W.", location: "L." },
};

/** The description lines a template shows: the non-empty ones. */
export function shownLines(entry: Pick<MainEntry, "description">): string[] {
  return entry.description.filter((line) => line !== "");
}

/** "label: value" with a label, the value alone without. */
export function labelColonValueParts(item: SideItem): TextPart[] {
  const label = item.label ?? "";
  return label !== ""
    ? [userPart(label), ownPart(": "), userPart(item.value)]
    : [userPart(item.value)];
}

export function labelColonValue(item: SideItem): string {
  return partsText(labelColonValueParts(item));
}

/**
 * Header Band's second line of a work entry: the subtitle and the span in parentheses
 * (en dash in both languages); empty when there is neither.
 */
export function workSecondLineParts(entry: MainEntry): TextPart[] {
  const subtitle = entry.subtitle;
  const start = entry.startDate ?? "";
  const end = entry.endDate ?? "";
  const head = subtitle !== "" ? [userPart(subtitle)] : [];
  if (start === "" && end === "") return head;
  const span = [
    ownPart("("),
    ...(start !== "" ? [userPart(start)] : []),
    ownPart(" – "),
    ...(end !== "" ? [userPart(end)] : []),
    ownPart(")"),
  ];
  return subtitle !== "" ? [...head, ownPart(" — "), ...span] : span;
}

export function workSecondLine(entry: MainEntry): string {
  return partsText(workSecondLineParts(entry));
}

/** Header Band's second line of a project entry: the subtitle, else the date. */
export function projectSecondLine(entry: MainEntry): string {
  return entry.subtitle !== "" ? entry.subtitle : (entry.date ?? "");
}

export const educationYearsLabel: Readonly<Record<Lang, string>> = { zh: "时间", en: "Years" };

/** Timeline Deck shows this in the band when the job title is empty. */
export const timelineTitleFallback: Readonly<Record<Lang, string>> = { zh: "职位", en: "Title" };

/** Width in percent of Studio Panel's decorative bar for the item at `index` of its group. */
export function studioBarPercent(index: number): number {
  return 35 + ((17 * index) % 56);
}

/**
 * Whether a text holds CJK characters (ideographs, kana, hangul): their face's own line
 * height differs from the Latin one.
 */
export function holdsCjk(text: string): boolean {
  return /[\p{Script=Han}\p{Script=Hiragana}\p{Script=Katakana}\p{Script=Hangul}]/u.test(text);
}
