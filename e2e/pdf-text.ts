// Reads an exported PDF the way recruiters' tools do (poppler's pdftotext, in its reading
// order and in raw content order) and compares it with the texts the page shows, word for
// word: white space may differ in amount (a line break stands for a space, or for nothing
// where the page itself wrapped inside a word or between ideographs), letter case only where
// the page upper-cases, and nothing else. A text broken across two pages or columns may be
// found in two pieces, in order.
//
// Right-to-left text: poppler turns each right-to-left stretch of a line into reading order
// and marks it with U+202B … U+202C, characters of its own making (the file holds none:
// `mappedBidiControls` checks). Those marks are taken out where they enclose Arabic or
// Hebrew letters; any other bidi control stays in the text and counts as stray.

import { execFileSync } from "node:child_process";
import type { ResumeData } from "../web/document/resume-model";
import type { Browser } from "./harness";

export type PdfTextMode = "reading" | "raw";
export const pdfTextModes: readonly PdfTextMode[] = ["reading", "raw"];

/** pdftotext's text of the file (or of one page), in the given mode. */
export function pdfText(file: string, mode: PdfTextMode = "reading", page?: number): string {
  const range = page === undefined ? [] : ["-f", String(page), "-l", String(page)];
  const raw = mode === "raw" ? ["-raw"] : [];
  const text = execFileSync("pdftotext", [...raw, "-enc", "UTF-8", ...range, file, "-"], {
    encoding: "utf8",
  });
  return withoutEmbeddingMarks(text);
}

const rightToLeftLetter = /[\p{Script=Arabic}\p{Script=Hebrew}]/u;

/** The text without the marks poppler puts around each right-to-left stretch. */
export function withoutEmbeddingMarks(text: string): string {
  return text.replace(/\u202b([^\u202a-\u202e]*)\u202c/gu, (marked, inner: string) =>
    rightToLeftLetter.test(inner) ? inner : marked,
  );
}

/**
 * The bidi controls (U+202A to U+202E, U+2066 to U+2069) that the file's ToUnicode maps give
 * any glyph: none, or pdftotext's embedding marks could be the file's own.
 */
export function mappedBidiControls(file: string): string[] {
  const plain = execFileSync("qpdf", ["--qdf", "--object-streams=disable", file, "-"], {
    encoding: "latin1",
    maxBuffer: 256 * 1024 * 1024,
  });
  const maps = plain.match(/begincmap[\s\S]*?endcmap/g) ?? [];
  return maps.flatMap((map) => map.match(/<\s*(?:202[a-e]|206[6-9])\s*>/gi) ?? []);
}

/** Runs of white space become one space, or one line break if the run held a line break. */
export function squeezeSpace(text: string): string {
  return text
    .replace(/\f/g, "\n")
    .replace(/\s+/gu, (run) => (/[\n\r]/u.test(run) ? "\n" : " "))
    .trim();
}

const escapeRegExp = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");

/**
 * A pattern for `text` in squeezed PDF text: each space of the text is a space or a line
 * break; between two other characters at most a line break.
 */
function textPattern(text: string, mode: PdfTextMode): string {
  const words = squeezeSpace(text).split(/\s/u);
  // poppler's reading order joins a word that a line end broke after its hyphen, dropping
  // the hyphen ("non-" + "aggression" reads "nonaggression"); raw order keeps it.
  const hyphen = mode === "reading" ? "-?" : "-";
  return words
    .map((word) =>
      [...word].map((char) => (char === "-" ? hyphen : escapeRegExp(char))).join("\\n?"),
    )
    .join("[ \\n]");
}

/** Whether `shown` is in the squeezed PDF text, whole or in two pieces in order. */
export function containsShownText(pdf: string, shown: string, mode: PdfTextMode = "raw"): boolean {
  if (new RegExp(textPattern(shown, mode), "u").test(pdf)) return true;
  const chars = [...squeezeSpace(shown)];
  // Each piece at least a few characters long, so that a stray letter proves nothing.
  for (let cut = 4; cut <= chars.length - 4; cut += 1) {
    const head = chars.slice(0, cut).join("").trim();
    const tail = chars.slice(cut).join("").trim();
    if (head === "" || tail === "") continue;
    const found = new RegExp(textPattern(head, mode), "u").exec(pdf);
    if (!found) continue;
    const rest = pdf.slice(found.index + found[0].length);
    if (new RegExp(textPattern(tail, mode), "u").test(rest)) return true;
  }
  return false;
}

export interface MissingText {
  mode: PdfTextMode;
  text: string;
}

/** The shown texts that the PDF's text layer does not give back, per mode. */
export function missingFromPdf(file: string, shown: readonly string[]): MissingText[] {
  const missing: MissingText[] = [];
  for (const mode of pdfTextModes) {
    const text = squeezeSpace(pdfText(file, mode));
    for (const piece of shown) {
      if (!containsShownText(text, piece, mode)) missing.push({ mode, text: piece });
    }
  }
  return missing;
}

/**
 * Code points a text layer must not invent: bidi controls, CJK radicals and strokes that
 * stand in for ideographs, compatibility ideographs, presentation forms (ligatures and the
 * like) and the replacement character. Those the document itself holds are allowed.
 */
const strayPattern =
  /[\u202a-\u202e\u2066-\u2069\u2e80-\u2fdf\u31c0-\u31ef\uf900-\ufaff\ufb00-\ufb4f\ufb50-\ufdff\ufe10-\ufe1f\ufe30-\ufe4f\ufe70-\ufeff\ufffd\u{2f800}-\u{2fa1f}]/gu;

export function strayCodePoints(pdf: string, documentText = ""): string[] {
  const allowed = new Set(documentText.match(strayPattern) ?? []);
  const found = (pdf.match(strayPattern) ?? []).filter((char) => !allowed.has(char));
  return [...new Set(found)].map(
    (char) => `${char} U+${char.codePointAt(0)!.toString(16).toUpperCase().padStart(4, "0")}`,
  );
}

/** Every text the document holds, each once. */
export function documentTexts(document: ResumeData): string[] {
  const texts = [document.name, document.title, document.gender];
  for (const section of document.leftSections) {
    texts.push(section.title);
    for (const item of section.items) texts.push(item.label ?? "", item.value);
  }
  for (const section of document.mainSections) {
    texts.push(section.title);
    for (const entry of section.entries) {
      texts.push(entry.title, entry.subtitle, entry.startDate ?? "", entry.endDate ?? "");
      texts.push(entry.date ?? "", ...entry.description);
    }
  }
  return [...new Set(texts.map((text) => text.trim()).filter((text) => text !== ""))];
}

/**
 * The candidates that the preview's sheets show, as shown: upper-cased where the element
 * that holds the text upper-cases it. A text the page shows in several places with
 * different case is returned once per case.
 */
export function shownTexts(browser: Browser, candidates: readonly string[]): Promise<string[]> {
  return browser.execute((texts: string[]) => {
    const sheets = [...document.querySelectorAll(".resume-editor-preview .resume-page")];
    const nodes: Text[] = [];
    for (const sheet of sheets) {
      const walker = document.createTreeWalker(sheet, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) nodes.push(node as Text);
    }
    const squeeze = (text: string) => text.replace(/\s+/g, " ").trim();
    const shown = new Set<string>();
    for (const text of texts) {
      const wanted = squeeze(text);
      for (const node of nodes) {
        if (!squeeze(node.data).includes(wanted)) continue;
        const element = node.parentElement!;
        const style = getComputedStyle(element);
        if (style.display === "none" || style.visibility === "hidden") continue;
        shown.add(style.textTransform === "uppercase" ? text.toUpperCase() : text);
      }
    }
    return [...shown];
  }, candidates as string[]);
}

/** The link annotations of the file, as `pdfinfo -url` lists them: "page uri", each once. */
export function pdfLinks(file: string): string[] {
  const listing = execFileSync("pdfinfo", ["-url", file], { encoding: "utf8" });
  const links = [...listing.matchAll(/^\s*(\d+)\s+Annotation\s+(\S+)\s*$/gm)].map(
    (match) => `${match[1]} ${match[2]}`,
  );
  return [...new Set(links)].sort();
}
