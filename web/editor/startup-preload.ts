// What the first document needs besides itself — the faces its text is set in and its icon
// tables — asked for as soon as the document is read. The first render waits for the faces
// (a moment at most): laid out without them, the text would be set in the system's fallback
// faces first (loading those too) and laid out again when they arrive, which may change
// the page count.

import type { ResumeData } from "../document";
import { resolveIcon } from "../render/icons";

// The weights the CJK face comes in; every weight the pages use maps onto one of them.
const documentFonts = ['400 16px "Noto Sans SC"', '700 16px "Noto Sans SC"'];
// The interface's own faces at start (its Latin text, labels, headings and the sample's
// Latin text in the first template); others load when something uses them.
const interfaceFonts = [
  "400 16px Inter",
  "500 16px Inter",
  "700 16px Inter",
  '16px "Geist Variable"',
];

/** Asks for the document's faces and icon tables; settles once the faces are in (or failed). */
export function preloadForDocument(
  document: ResumeData,
  fonts = globalThis.document?.fonts,
): Promise<void> {
  // The faces are asked for first: the host answers in order, and an icon table takes it
  // far longer to unpack than the many small face files together.
  const loads: Promise<unknown>[] = [];
  if (fonts) {
    // The faces are split by character ranges: the text picks the ranges to load.
    const text = JSON.stringify(document, (key, value: unknown) =>
      key === "avatarUrl" ? undefined : value,
    );
    for (const font of documentFonts) loads.push(fonts.load(font, text));
    for (const font of interfaceFonts) loads.push(fonts.load(font, "Vitaloom"));
  }
  for (const section of document.leftSections) {
    for (const item of section.items) resolveIcon(item.icon);
  }
  return Promise.allSettled(loads).then(() => undefined);
}
