// What the first document needs besides itself — the faces its text is set in and its icon
// tables — asked for as soon as the document is read, so they load while the page renders
// for the first time instead of after the document has been laid out once without them
// (which lays it out again when they arrive, and may change the page count).

import type { ResumeData } from "../document";
import { resolveIcon } from "../render/icons";

// The weights the CJK face comes in; every weight the pages use maps onto one of them.
const preloadedFonts = ['400 16px "Noto Sans SC"', '700 16px "Noto Sans SC"'];

export function preloadForDocument(document: ResumeData, fonts = globalThis.document?.fonts): void {
  // The faces are asked for first: the host answers in order, and an icon table takes it
  // far longer to unpack than the many small face files together.
  if (fonts) {
    // The faces are split by character ranges: the text picks the ranges to load.
    const text = JSON.stringify(document, (key, value: unknown) =>
      key === "avatarUrl" ? undefined : value,
    );
    for (const font of preloadedFonts) fonts.load(font, text).catch(() => undefined);
  }
  for (const section of document.leftSections) {
    for (const item of section.items) resolveIcon(item.icon);
  }
}
