// The CJK faces beyond the start-up ones: declared the first time a document holds a
// character that no start-up face and no Latin face has (see ../split-cjk-faces.ts). Until
// then the window has no text that would take a face from them; from then on the engine
// finds them for new characters itself.

import type { ResumeData } from "../document";
import declaredSpans from "../generated/start-face-spans.json";

/** The weights both CJK families come in; every weight the pages use maps onto one. */
export const cjkWeights = ["400", "700"] as const;
export const splitCjkFamily = "Noto Sans SC Ranges";

/**
 * The code point spans the faces hold: the Latin face every text stack names first (all its
 * weights) and the start-up CJK faces per weight, as their style sheets declare them.
 */
export interface FaceSpans {
  latin: readonly [number, number][];
  cjk: Readonly<Record<string, readonly [number, number][]>>;
}

// JSON types its pairs as plain arrays; the generator writes [first, last] pairs.
export const startFaceSpans = declaredSpans as unknown as FaceSpans;

/** The text of a document that the window sets in type: everything but the portrait. */
export function documentText(document: ResumeData): string {
  return JSON.stringify(document, (key, value: unknown) =>
    key === "avatarUrl" ? undefined : value,
  );
}

/**
 * Per weight, the characters of `text` that only the split faces hold: the engine takes a
 * character from the Latin face the stacks name first, else from the start-up faces where
 * they hold it. Weights with none are left out.
 */
export function splitFaceCharacters(
  text: string,
  spans: FaceSpans = startFaceSpans,
): { weight: string; characters: string }[] {
  const characters = distinctCharacters(text);
  const needed: { weight: string; characters: string }[] = [];
  for (const weight of cjkWeights) {
    const outside = codesOutside(characters, [...spans.latin, ...(spans.cjk[weight] ?? [])]);
    if (outside.length > 0) needed.push({ weight, characters: fromCodes(outside) });
  }
  return needed;
}

let declared: Promise<void> | null = null;

/** Whether the split faces have been asked to be declared. */
export function splitFacesDeclared(): boolean {
  return declared !== null;
}

/** Declares the split faces, once; settles when their style sheet is in (or failed). */
export function declareSplitFaces(
  load: () => Promise<unknown> = () => import("../split-cjk-faces"),
): Promise<void> {
  declared ??= load().then(
    () => undefined,
    () => undefined,
  );
  return declared;
}

/**
 * Declares the split faces when `text` needs them; settles at once when it does not, else
 * when their style sheet is in. The faces themselves load as the layout picks them.
 */
export function declareSplitFacesFor(
  text: string,
  spans: FaceSpans = startFaceSpans,
  declare: () => Promise<void> = declareSplitFaces,
): Promise<void> {
  return splitFaceCharacters(text, spans).length === 0 ? Promise.resolve() : declare();
}

/**
 * The distinct characters of `text` that no span holds, in the order they first appear.
 * Runs with every document at start and after edits, mostly on text the script engine has
 * not compiled for speed yet: so each distinct character is looked up once, by a binary
 * search of the merged spans, and the text is walked by code units with a table of those
 * seen (a string iterator and a set of one-character strings took 2 ms for the sample).
 */
export function charactersOutside(text: string, spans: readonly [number, number][]): string {
  return fromCodes(codesOutside(distinctCharacters(text), spans));
}

/** The text of `codes`, in pieces: a document may hold more distinct ones than a call takes. */
function fromCodes(codes: readonly number[]): string {
  let text = "";
  for (let start = 0; start < codes.length; start += 4096) {
    text += String.fromCodePoint(...codes.slice(start, start + 4096));
  }
  return text;
}

/** The code points of `text`, each once, in the order they first appear. */
function distinctCharacters(text: string): number[] {
  const seen = new Uint8Array(0x10000);
  const seenBeyond = new Set<number>();
  const codes: number[] = [];
  for (let index = 0; index < text.length; index += 1) {
    const unit = text.charCodeAt(index);
    if (unit >= 0xd800 && unit <= 0xdbff && index + 1 < text.length) {
      const low = text.charCodeAt(index + 1);
      if (low >= 0xdc00 && low <= 0xdfff) {
        index += 1;
        const code = ((unit - 0xd800) << 10) + (low - 0xdc00) + 0x10000;
        if (!seenBeyond.has(code)) {
          seenBeyond.add(code);
          codes.push(code);
        }
        continue;
      }
    }
    if (seen[unit] === 0) {
      seen[unit] = 1;
      codes.push(unit);
    }
  }
  return codes;
}

/** The codes that no span holds, in their order. */
function codesOutside(codes: readonly number[], spans: readonly [number, number][]): number[] {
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
  return codes.filter((code) => !held(code));
}
