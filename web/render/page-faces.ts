// The Latin faces the page templates set their text in, as font shorthands for
// `FontFaceSet.load`. The CJK face comes in the two weights loaded for the document at start,
// onto which every weight here maps.
//
// Loaded with the first document, before its first layout: a face that arrives once the
// window is laid out makes the engine restyle the whole window (some 60–80 ms, and a few MiB
// it keeps), which a template shown for the first time would otherwise pay on top of its own
// layout, along with a second layout, name fit and paint.
export const pageFaceFonts: readonly string[] = [
  "200 16px Inter",
  "400 16px Inter",
  "500 16px Inter",
  "600 16px Inter",
  "700 16px Inter",
  "800 16px Inter",
  "900 16px Inter",
  '400 16px "JetBrains Mono"',
  '500 16px "JetBrains Mono"',
  '600 16px "JetBrains Mono"',
];
