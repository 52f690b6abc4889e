import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Lang } from "../web/document";
import type { NameMeasurements } from "../web/testing/automation-hooks";
import type { RunningApp } from "./harness";
import { callHook, doc, renderResume, startRenderApp } from "./render-support";

// The name's widths read from its layout as it stands must be exactly the widths of the
// one-line setting the fit is defined on, in every template; where the layout cannot stand
// for it (a name that wraps), nothing is read and the one-line setting is measured instead.

let app: RunningApp;

beforeAll(async () => {
  app = await startRenderApp();
});

afterAll(async () => {
  await app?.stop();
});

/** Each template's own name size. */
const templates: [template: string, baseSizePx: number][] = [
  ["twoColumn", 20],
  ["executiveSplit", 24],
  ["headerBand", 26],
  ["timelineDeck", 29],
  ["studioPanel", 40],
  ["minimalLedger", 52],
  ["profileMosaic", 44],
  ["swissStatement", 46],
  ["swissRail", 40],
  ["swissModular", 42],
];

/** Whether the name lies on one line at the template's own size: always, never, or as the
 * template's width has it (then only the agreement is checked). */
type OneLine = "always" | "never" | "depends";

const names: [name: string, lang: Lang, oneLine: OneLine][] = [
  ["Ada Lovelace", "en", "always"],
  ["墨翟（墨子）", "zh", "depends"],
  ["Ana María Grünewald-Øster", "en", "depends"],
  ["Maximiliana Alexandrina Wilhelmina von Hohenzollern-Sigmaringen Esterházy", "en", "never"],
];

describe("the name measured as laid out", () => {
  const cases = templates.flatMap(([template, base]) =>
    names.map(([name, lang, oneLine]) => [template, name, base, lang, oneLine] as const),
  );
  it.each(cases)("%s, %s", async (template, name, baseSizePx, lang, oneLine) => {
    await renderResume(app, doc({ name, title: "Engineer" }), lang, template);
    const measured = (await callHook(
      app,
      "measureRenderedName",
      baseSizePx,
    )) as unknown as NameMeasurements;
    expect(measured.oneLine).not.toBeNull();
    if (oneLine === "always") expect(measured.inPlace).not.toBeNull();
    if (oneLine === "never") expect(measured.inPlace).toBeNull();
    if (measured.inPlace) expect(measured.inPlace).toEqual(measured.oneLine);
  });
});
