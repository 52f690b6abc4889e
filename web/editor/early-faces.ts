// Marks the platform for the page's font stacks and asks for the faces every start needs,
// whatever its document, as soon as the page's script runs: the start-up CJK faces (the
// interface's Chinese is in them) and the interface's Latin faces, which are also those of
// the default template. Imported first by the page's entry, so their reading overlaps the
// evaluation of the rest of the script and the read of the start-up document; the faces of
// the document's own template follow it (startup-preload.ts).

import declaredSpans from "../generated/start-face-spans.json";

/**
 * The interface's own faces at start (its Latin text, labels, headings and the sample's Latin
 * text in the first template); others load when something uses them.
 */
export const interfaceFonts = [
  "400 16px Inter",
  "500 16px Inter",
  "700 16px Inter",
  '16px "Geist Variable"',
];

/** Asks for those faces; they settle on their own (a failed face is the engine's to report). */
export function requestStartFaces(fonts = globalThis.document?.fonts): void {
  if (!fonts) return;
  const settle = () => undefined;
  for (const [weight, spans] of Object.entries(declaredSpans.cjk)) {
    const first = spans[0]?.[0];
    if (first === undefined) continue;
    fonts.load(`${weight} 16px "Noto Sans SC"`, String.fromCodePoint(first)).catch(settle);
  }
  for (const font of interfaceFonts) {
    fonts.load(font, "Vitaloom").catch(settle);
  }
}

/**
 * The platform whose font names the page's monospaced stacks keep to (styles.css), from the
 * engine's user agent; null where all of them stay.
 */
export function fontPlatform(userAgent: string): "linux" | null {
  return /\bLinux\b/.test(userAgent) && !/\bAndroid\b/.test(userAgent) ? "linux" : null;
}

/** Marks the root with the font platform, before anything is laid out. */
export function markFontPlatform(
  root = globalThis.document?.documentElement,
  userAgent = globalThis.navigator?.userAgent ?? "",
): void {
  const platform = fontPlatform(userAgent);
  if (root && platform) root.dataset.fontPlatform = platform;
}

markFontPlatform();
requestStartFaces();
