import { describe, expect, it } from "vitest";
import { exportDocument, readExportJob, type ExportJob } from "./export-job";

const job = (fields: Partial<ExportJob>): ExportJob => ({
  contents: JSON.stringify({ name: "Ada", template: "swissRail", theme: "rose" }),
  template: null,
  theme: null,
  lang: null,
  path: "/tmp/out.pdf",
  ...fields,
});

describe("exportDocument", () => {
  it("keeps the document's own template and theme unless the command line names others", () => {
    expect(exportDocument(job({}))).toMatchObject({
      lang: "zh",
      document: { name: "Ada", template: "swissRail", theme: "rose" },
    });
    expect(
      exportDocument(job({ template: "headerBand", theme: "teal", lang: "en" })),
    ).toMatchObject({ lang: "en", document: { template: "headerBand", theme: "teal" } });
  });

  it("converts a JSON Resume input with captions in the chosen language", () => {
    const { document } = exportDocument(
      job({
        contents: JSON.stringify({ basics: { name: "Ada" }, work: [{ position: "Lead" }] }),
        lang: "en",
      }),
    );
    expect(document.mainSections[0].title).toBe("Work Experience");
  });

  it.each([
    [{ template: "TwoColumn" }, 'unknown template "TwoColumn" (one of: headerBand,'],
    [{ theme: "Blue" }, 'unknown theme "Blue" (one of: neutral, blue,'],
    [{ lang: "de" }, 'unknown language "de"'],
    [{ contents: "42" }, "the input is not a résumé: Invalid resume JSON"],
    [{ contents: '{"leftSections": [null]}' }, "the input is not a résumé: Invalid resume JSON"],
    [{ contents: "{" }, "the input is not a résumé: "],
  ])("refuses %j", (fields, message) => {
    expect(() => exportDocument(job(fields))).toThrow(message);
  });
});

describe("readExportJob", () => {
  it.each([null, "job", { path: "/x.pdf" }, { contents: "{}", path: 3 }])(
    "refuses the malformed job %j",
    (value) => {
      expect(() => readExportJob(value)).toThrow(/export job/);
    },
  );
});
