// What the first document needs besides itself — the faces its text is set in, in any
// template, and its icon tables — asked for as soon as the document is read. The first
// render waits for the faces (a moment at most): laid out without them, the text would be set
// in the system's fallback faces first (loading those too) and laid out again when they
// arrive, which may change the page count.

import type { ResumeData } from "../document";
import declaredSpans from "../generated/start-face-spans.json";
import { resolveIcon } from "../render/icons";
import { pageFaceFonts } from "../render/page-faces";

// The CJK face: the start-up faces (the characters the window shows at start) and, as a
// family of their own after them in every font stack, the faces split by character ranges
// for every other character. In the weights both come in; every weight the pages use maps
// onto one of them.
const startCjkFamily = "Noto Sans SC";
const splitCjkFamily = "Noto Sans SC Ranges";
const cjkWeights = ["400", "700"];
// The interface's own faces at start (its Latin text, labels, headings and the sample's
// Latin text in the first template); others load when something uses them.
const interfaceFonts = [
  "400 16px Inter",
  "500 16px Inter",
  "700 16px Inter",
  '16px "Geist Variable"',
];

/**
 * The code point spans the faces hold: the Latin face every text stack names first (all its
 * weights) and the start-up CJK faces per weight, as their style sheets declare them.
 */
export interface FaceSpans {
  latin: readonly [number, number][];
  cjk: Readonly<Record<string, readonly [number, number][]>>;
}

/** Asks for the document's faces and icon tables; settles once the faces are in (or failed). */
export function preloadForDocument(
  document: ResumeData,
  fonts = globalThis.document?.fonts,
  // JSON types its pairs as plain arrays; the generator writes [first, last] pairs.
  spans: FaceSpans = declaredSpans as unknown as FaceSpans,
): Promise<void> {
  // The faces are asked for first: the host answers in order, and an icon table takes it
  // far longer to unpack than the many small face files together.
  const loads: Promise<unknown>[] = [];
  if (fonts) {
    // The faces are split by character ranges: the text picks the ranges to load.
    const text = JSON.stringify(document, (key, value: unknown) =>
      key === "avatarUrl" ? undefined : value,
    );
    for (const weight of cjkWeights) {
      loads.push(fonts.load(`${weight} 16px "${startCjkFamily}"`, text));
      // The engine takes a character from the Latin face the stacks name first, else from
      // the start-up faces where they hold it, so only the characters both lack pick split
      // faces (as they would in layout).
      const rest = charactersOutside(text, [...spans.latin, ...(spans.cjk[weight] ?? [])]);
      if (rest !== "") loads.push(fonts.load(`${weight} 16px "${splitCjkFamily}"`, rest));
    }
    for (const font of interfaceFonts) loads.push(fonts.load(font, "Vitaloom"));
    // Every template's faces, for the document's text: in before anything is laid out, they
    // cost their reading alone; a face that arrives later restyles the whole window.
    for (const font of pageFaceFonts) loads.push(fonts.load(font, text));
  }
  for (const section of document.leftSections) {
    for (const item of section.items) resolveIcon(item.icon);
  }
  return Promise.allSettled(loads).then(() => undefined);
}

/**
 * The distinct characters of `text` that no span holds, in the order they first appear.
 * Each distinct character is looked up once, by a binary search of the merged spans: a scan
 * of every span (hundreds) for every character (thousands) ran long enough at start-up for
 * the script engine to compile it with its optimising tiers, which kept ~8 MB of memory.
 */
export function charactersOutside(text: string, spans: readonly [number, number][]): string {
  const starts: number[] = [];
  const ends: number[] = [];
  const ordered = spans.filter(([from, to]) => from <= to).sort(([a], [b]) => a - b);
  for (const [from, to] of ordered) {
    const last = ends.length - 1;
    if (last >= 0 && from <= ends[last] + 1) ends[last] = Math.max(ends[last], to);
    else {
      starts.push(from);
      ends.push(to);
    }
  }
  const held = (code: number) => {
    // The last span starting at or before `code`.
    let low = 0;
    let high = starts.length - 1;
    while (low <= high) {
      const middle = (low + high) >> 1;
      if (starts[middle] <= code) low = middle + 1;
      else high = middle - 1;
    }
    return high >= 0 && code <= ends[high];
  };
  const seen = new Set<string>();
  const outside: string[] = [];
  for (const character of text) {
    if (seen.has(character)) continue;
    seen.add(character);
    if (!held(character.codePointAt(0)!)) outside.push(character);
  }
  return outside.join("");
}
