import { describe, expect, it } from "vitest";
import { normalizeTemplateId, templateCatalogue } from "./template-catalogue";

describe("template catalogue", () => {
  it("lists the ten templates in gallery order with both labels", () => {
    expect(templateCatalogue.map((t) => t.id)).toEqual([
      "headerBand",
      "executiveSplit",
      "timelineDeck",
      "twoColumn",
      "studioPanel",
      "minimalLedger",
      "profileMosaic",
      "swissStatement",
      "swissRail",
      "swissModular",
    ]);
    expect(templateCatalogue[3]).toEqual({ id: "twoColumn", zh: "双栏经典", en: "Two Column" });
  });

  it.each([
    ["TwoColumn", "twoColumn"],
    [" swissRail", "twoColumn"],
    ["", "twoColumn"],
    [undefined, "twoColumn"],
    [null, "twoColumn"],
    ["toString", "twoColumn"],
    ["swissRail", "swissRail"],
    ["headerBand", "headerBand"],
  ])("normalizeTemplateId(%j) → %s", (value, id) => {
    expect(normalizeTemplateId(value)).toBe(id);
  });
});
