// What an exported PDF says about itself (title, author, language) and which of the
// document's values become links in it.

import { pdfBaseName } from "./file-names";
import type { Lang } from "./texts";
import { trimWhiteSpace } from "./white-space";

const documentKind: Readonly<Record<Lang, string>> = { zh: "简历", en: "Résumé" };

/** The PDF's title: the person and the kind of document, or the export's file name rule. */
export function pdfTitle(name: string, lang: Lang): string {
  const person = trimWhiteSpace(name);
  if (person === "") return pdfBaseName(name, lang);
  // A closing full-width bracket carries its own space.
  const gap = lang === "zh" && /[）」』】〕》]$/u.test(person) ? "" : " ";
  return `${person}${gap}— ${documentKind[lang]}`;
}

/** The language tag of the PDF's text. */
export function pdfLanguage(lang: Lang): string {
  return lang === "zh" ? "zh-CN" : "en";
}

const emailPattern =
  /^(?:mailto:)?([^\s@<>()[\]\\,;:"]+@[^\s@<>()[\]\\,;:"]+\.[^\s@<>()[\]\\,;:".]+)$/iu;
const webPattern =
  /^(?:https?:\/\/)?((?:[\p{L}\p{N}](?:[\p{L}\p{N}-]*[\p{L}\p{N}])?\.)+\p{L}{2,}(?::\d{1,5})?(?:[/?#][^\s]*)?)$/iu;
const phoneCharacters = /^\+?[\d\s().-]+$/u;

/**
 * The address a side value opens in a PDF viewer: mailto: for an e-mail address, https: for
 * a web address (with or without a scheme), tel: for a phone number; null for anything else.
 * Only the whole value counts, so a sentence that holds an address is left as text.
 */
export function contactLink(value: string): string | null {
  const text = trimWhiteSpace(value);
  if (text === "" || text.length > 200) return null;
  const email = emailPattern.exec(text);
  if (email) return `mailto:${encodeURI(email[1]!)}`;
  const web = webPattern.exec(text);
  if (web && !/^\d+(\.\d+)+$/u.test(web[1]!)) return `https://${encodeURI(web[1]!)}`;
  if (phoneCharacters.test(text)) {
    const digits = text.replace(/\D/gu, "");
    // Seven to fifteen digits (E.164), and not a span of dates such as "2019.03 - 2021.06".
    const dateLike = /^\d{4}(?:[./-]\d{1,2})?\s*[-–]\s*\d{4}/u.test(text) || /\d\.\d/u.test(text);
    if (digits.length >= 7 && digits.length <= 15 && !dateLike) {
      return `tel:${text.trim().startsWith("+") ? "+" : ""}${digits}`;
    }
  }
  return null;
}
