// The Latin faces the page templates set their text in, as font shorthands for
// `FontFaceSet.load`. The CJK face comes in the two weights loaded for the document at start,
// onto which every weight here maps.
//
// A face that arrives once the window is laid out makes the engine restyle and lay out the
// whole window again (some 25 ms for the sample). So the template shown first has its faces
// in before its first layout, and the other templates' faces are read right after the first
// frame, so a template shown for the first time does not pay that on top of its own layout,
// second layout, name fit and paint.

import type { TemplateId } from "../document/template-catalogue";

const inter = (weight: number) => `${weight} 16px Inter`;
const mono = (weight: number) => `${weight} 16px "JetBrains Mono"`;

const ledgerFaces = [inter(400), inter(500), inter(600), inter(700), inter(900)];
const bandFaces = [inter(400), inter(500), inter(600), inter(700), inter(800)];
const swissFaces = [inter(200), inter(400), inter(500), inter(600), mono(500), mono(600)];

/** The faces each template's pages set their text in (checked in the engine by the e2e tests). */
export const templateFaceFonts: Readonly<Record<TemplateId, readonly string[]>> = {
  twoColumn: [inter(400), inter(500), inter(700)],
  headerBand: bandFaces,
  executiveSplit: bandFaces,
  timelineDeck: ledgerFaces,
  studioPanel: ledgerFaces,
  minimalLedger: ledgerFaces,
  profileMosaic: ledgerFaces,
  swissRail: swissFaces,
  swissModular: swissFaces,
  swissStatement: [mono(400), ...swissFaces],
};

/** Every template's faces, each once. */
export const pageFaceFonts: readonly string[] = [
  ...new Set(Object.values(templateFaceFonts).flat()),
];
