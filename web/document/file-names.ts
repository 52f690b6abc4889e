// Default file names derived from the language or the document.

import type { Lang } from "./texts";
import { whiteSpaceClass, trimWhiteSpace } from "./white-space";

/** The sample file of a language, also the default name in the save dialog. */
export function resumeFileName(lang: Lang): string {
  return lang === "zh" ? "resume.zh.json" : "resume.en.json";
}

export const pdfBaseNameLimit = 120;

// C0 controls and DEL; other control characters are left alone.
const controlCharacters = /[\u0000-\u001f\u007f]/g; // eslint-disable-line no-control-regex
// Characters Windows refuses in file names.
const forbiddenCharacters = /[/\\:*?"<>|]/g;
const whiteSpaceRuns = new RegExp(`${whiteSpaceClass}{2,}`, "g");

/** The default base name of an exported PDF (the caller appends ".pdf"). */
export function pdfBaseName(name: string, lang: Lang): string {
  let base = trimWhiteSpace(name)
    .replace(controlCharacters, " ")
    .replace(forbiddenCharacters, " ")
    .replace(whiteSpaceRuns, " ");
  base = trimWhiteSpace(base);
  if (base.length > pdfBaseNameLimit) {
    const last = base.charCodeAt(pdfBaseNameLimit - 1);
    const next = base.charCodeAt(pdfBaseNameLimit);
    const splitsPair = last >= 0xd800 && last <= 0xdbff && next >= 0xdc00 && next <= 0xdfff;
    base = base.slice(0, splitsPair ? pdfBaseNameLimit - 1 : pdfBaseNameLimit);
  }
  if (base === "") return lang === "zh" ? "简历" : "Resume";
  return base;
}
