// What the first document needs besides itself — the faces its text is set in, in any
// template, and its icon tables — asked for as soon as the document is read. The first
// render waits for the faces (a moment at most): laid out without them, the text would be set
// in the system's fallback faces first (loading those too) and laid out again when they
// arrive, which may change the page count.

import type { ResumeData } from "../document";
import { resolveIcon } from "../render/icons";
import { interfaceFonts } from "./early-faces";
import { pageFaceFonts, templateFaceFonts } from "../render/page-faces";
import {
  cjkWeights,
  declareSplitFaces,
  documentText,
  splitCjkFamily,
  splitFaceCharacters,
  startFaceSpans,
  type FaceSpans,
} from "./split-faces";

// The CJK face: the start-up faces (the characters the window shows at start) and, as a
// family of their own after them in every font stack, the faces split by character ranges
// for every other character (declared only once a document needs them, see split-faces.ts).
// In the weights both come in; every weight the pages use maps onto one of them.
const startCjkFamily = "Noto Sans SC";

// The text of the document the start's faces were read for, and where they were asked.
let laterFaces: { fonts: FontFaceSet; text: string } | null = null;

/**
 * Asks for every template's faces for the start-up document's text, once the first frame is
 * shown: a template shown for the first time then finds its faces in, and the restyle their
 * arrival costs comes once, after the start, instead of with that template's first layout.
 * Settles once they are in (or failed); at once when no start-up document was preloaded.
 */
export function readOtherTemplateFaces(): Promise<void> {
  const asked = laterFaces;
  laterFaces = null;
  if (!asked) return Promise.resolve();
  const { fonts, text } = asked;
  return Promise.allSettled(pageFaceFonts.map((font) => fonts.load(font, text))).then(
    () => undefined,
  );
}

/** Asks for the document's faces and icon tables; settles once the faces are in (or failed). */
export function preloadForDocument(
  document: ResumeData,
  fonts = globalThis.document?.fonts,
  spans: FaceSpans = startFaceSpans,
  declare: () => Promise<void> = declareSplitFaces,
): Promise<void> {
  // The faces are asked for first: the host answers in order, and an icon table takes it
  // far longer to unpack than the many small face files together.
  const loads: Promise<unknown>[] = [];
  if (fonts) {
    // The faces are split by character ranges: the text picks the ranges to load.
    const text = documentText(document);
    for (const weight of cjkWeights) {
      loads.push(fonts.load(`${weight} 16px "${startCjkFamily}"`, text));
    }
    // Only the characters the start-up faces and the Latin face lack pick split faces (as
    // they would in layout), declared for them first.
    const split = splitFaceCharacters(text, spans);
    if (split.length > 0) {
      loads.push(
        declare().then(() =>
          Promise.allSettled(
            split.map(({ weight, characters }) =>
              fonts.load(`${weight} 16px "${splitCjkFamily}"`, characters),
            ),
          ),
        ),
      );
    }
    for (const font of interfaceFonts) loads.push(fonts.load(font, "Vitaloom"));
    // The faces of the document's template, for its text: in before anything is laid out,
    // they cost their reading alone; a face that arrives later restyles the whole window.
    // The other templates' faces wait for the first frame (readOtherTemplateFaces).
    for (const font of templateFaceFonts[document.template] ?? []) {
      loads.push(fonts.load(font, text));
    }
    laterFaces = { fonts, text };
  }
  for (const section of document.leftSections) {
    for (const item of section.items) resolveIcon(item.icon);
  }
  return Promise.allSettled(loads).then(() => undefined);
}
