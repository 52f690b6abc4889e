import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { templateCatalogue } from "../web/document/template-catalogue";
import { hostInvoke, type RunningApp } from "./harness";
import { interfaceFonts } from "../web/editor/early-faces";
import { templateFaceFonts } from "../web/render/page-faces";
import startClassMerges from "../web/editor/ui/start-class-merges.json";
import { callHook, doc, renderResume, sample, startRenderApp } from "./render-support";
import { answerQuestion, choose, clickButton, questionShown, waitForShell } from "./shell-support";

// Noto Sans SC comes as two start-up faces (built by scripts/generate-start-faces.mjs) for
// the characters the window shows at start, and the fontsource faces split by character
// ranges, under a family of their own that every font stack names right after it. The
// engine must take the start-up faces for those characters, so a start reads no split
// face, and must still take every other character from the split face that holds it.

let app: RunningApp;

beforeAll(async () => {
  app = await startRenderApp();
  await waitForShell(app.browser, (s) => s.documentLoaded, "the sample never loaded");
});

afterAll(async () => {
  await app?.stop();
});

interface NotoFaces {
  /** The unicode-range of the start-up faces' rules, as the engine writes it. */
  startRanges: string[];
  /** The faces of either family that are loading or loaded: weight and unicode-range. */
  used: { weight: string; range: string }[];
}

function notoFaces(): Promise<NotoFaces> {
  return app.browser.executeAsync((done: (value: NotoFaces) => void) => {
    void document.fonts.ready.then(() => {
      const startRanges: string[] = [];
      for (const sheet of [...document.styleSheets]) {
        for (const rule of [...sheet.cssRules]) {
          if (!(rule instanceof CSSFontFaceRule)) continue;
          if (/noto-sans-sc-start/.test(rule.style.getPropertyValue("src"))) {
            startRanges.push(rule.style.getPropertyValue("unicode-range"));
          }
        }
      }
      const used = [...document.fonts]
        .filter((face) => /^Noto Sans SC( Ranges)?$/.test(face.family.replace(/"/g, "")))
        .filter((face) => face.status !== "unloaded")
        .map((face) => ({ weight: face.weight, range: face.unicodeRange }));
      done({ startRanges, used });
    });
  });
}

function settle(): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, 1_000));
}

/** Every face that is loading or loaded, as family, weight, style and range. */
function usedFaces(): Promise<string[]> {
  return app.browser.execute(() =>
    [...document.fonts]
      .filter((face) => face.status !== "unloaded")
      .map((face) => `${face.family} ${face.weight} ${face.style} ${face.unicodeRange}`)
      .sort(),
  );
}

/** How many faces of the split family the page has declared. */
function splitFacesDeclared(): Promise<number> {
  return app.browser.execute(
    () =>
      [...document.fonts].filter((face) => face.family.replace(/"/g, "") === "Noto Sans SC Ranges")
        .length,
  );
}

/** Whether a loading or loaded face of the split family covers `code`. */
function splitFaceCovers(code: number): Promise<boolean> {
  return app.browser.execute(
    (wanted: number) =>
      [...document.fonts].some(
        (face) =>
          face.family.replace(/"/g, "") === "Noto Sans SC Ranges" &&
          face.status !== "unloaded" &&
          face.unicodeRange.split(",").some((span) => {
            const [first = "", last = first] = span.trim().slice(2).split("-");
            return parseInt(first, 16) <= wanted && wanted <= parseInt(last, 16);
          }),
      ),
    code,
  );
}

interface FaceRule {
  family: string;
  weight: string;
  range: string;
  src: string;
}

/** Every @font-face rule of the page's style sheets. */
function faceRules(): Promise<FaceRule[]> {
  return app.browser.execute(() =>
    [...document.styleSheets].flatMap((sheet) =>
      [...sheet.cssRules]
        .filter((rule): rule is CSSFontFaceRule => rule instanceof CSSFontFaceRule)
        .map((rule) => ({
          family: rule.style.getPropertyValue("font-family").replace(/["']/g, ""),
          weight: rule.style.getPropertyValue("font-weight"),
          range: rule.style.getPropertyValue("unicode-range"),
          src: rule.style.getPropertyValue("src"),
        })),
    ),
  );
}

describe("the start's faces", () => {
  it("come as TrueType: the engine unpacks no WOFF2 before the first layout", async () => {
    const rules = await faceRules();
    // The interface's Latin faces (their rule for Basic Latin) and the start-up CJK faces.
    const coversLatin = (range: string) => /^U\+0+-(0*)ff\b/i.test(range.trim());
    const startRules = [
      ...interfaceFonts.map((font) => {
        const [, weight, family] = /^(?:(\d+) )?16px "?([^"]+)"?$/.exec(font)!;
        const found = rules.filter(
          (rule) =>
            rule.family === family &&
            coversLatin(rule.range) &&
            (weight === undefined || rule.weight === weight),
        );
        expect({ font, found: found.length }).toEqual({ font, found: 1 });
        return found[0]!;
      }),
      ...rules.filter((rule) => rule.family === "Noto Sans SC"),
    ];
    expect(startRules.length).toBe(interfaceFonts.length + 2);
    for (const rule of startRules) {
      expect(rule.src, `${rule.family} ${rule.weight}`).toMatch(
        /\.ttf"?\) format\("truetype(-variations)?"\)$/,
      );
    }
  });
});

// Like the faces, the start's class merges are made ahead (web/editor/ui/cn.ts): the table
// must hold every class list the window merged until its first frame was shown.
describe("the start's class merges", () => {
  it("are all in the table made ahead", async () => {
    let lists: string[] | null = null;
    await app.browser.waitUntil(async () => {
      lists = await app.browser.execute(() =>
        (
          window as unknown as { __vitaloomShell: { startClassLists(): string[] | null } }
        ).__vitaloomShell.startClassLists(),
      );
      return lists !== null;
    });
    expect(lists!.length).toBeGreaterThan(0);
    const missing = lists!.filter((classes) => !Object.hasOwn(startClassMerges.merges, classes));
    expect(missing, "run node scripts/generate-start-class-merges.mjs and rebuild").toEqual([]);
  });
});

// Runs first among the faces' tests: they need the faces exactly as the start left them.
describe("the templates' faces", () => {
  it("are in once the start settled: no template shown afterwards loads a face", async () => {
    await settle();
    const atStart = await usedFaces();
    expect(atStart.some((face) => /^JetBrains Mono 600 /.test(face))).toBe(true);
    for (const { id } of templateCatalogue) {
      await app.browser.execute(
        (template: string) =>
          (
            window as unknown as {
              __vitaloomShell: { selectTemplate(id: string): Promise<unknown> };
            }
          ).__vitaloomShell.selectTemplate(template),
        id,
      );
      await settle();
      const added = (await usedFaces()).filter((face) => !atStart.includes(face));
      expect({ template: id, added }).toEqual({ template: id, added: [] });
    }
    await app.browser.execute(() =>
      (
        window as unknown as {
          __vitaloomShell: { selectTemplate(id: string): Promise<unknown> };
        }
      ).__vitaloomShell.selectTemplate("twoColumn"),
    );
  });
});

/** The Latin faces the text of the rendered pages is set in, as `FontFaceSet.load` fonts. */
function renderedFaces(): Promise<string[]> {
  return app.browser.execute(() => {
    const faces = new Set<string>();
    for (const element of document.querySelectorAll("#vitaloom-test-render .resume-page *")) {
      const hasText = [...element.childNodes].some(
        (node) => node.nodeType === Node.TEXT_NODE && node.textContent?.trim(),
      );
      if (!hasText) continue;
      const style = getComputedStyle(element);
      const family = style.fontFamily.split(",")[0]!.trim().replace(/'/g, '"');
      faces.add(`${style.fontWeight} 16px ${family}`);
    }
    return [...faces].sort();
  });
}

describe("each template's faces", () => {
  it("are the faces its pages set the samples in, read before its first layout at start", async () => {
    try {
      for (const { id } of templateCatalogue) {
        for (const lang of ["zh", "en"] as const) {
          await renderResume(app, sample(lang), lang, id);
          expect({ id, lang, faces: await renderedFaces() }).toEqual({
            id,
            lang,
            faces: [...templateFaceFonts[id]].sort(),
          });
        }
      }
    } finally {
      await callHook(app, "clearRender");
    }
  });
});

describe("the monospaced stacks", () => {
  it("leave out the names Linux has no faces for, and still choose the face the whole stack does", async () => {
    const faces = await app.browser.execute(() => {
      const whole =
        'ui-monospace, SFMono-Regular, Menlo, Monaco, Consolas, "Liberation Mono", "Courier New"';
      const area = document.querySelector("[data-slot=json-editor] textarea")!;
      const pages = getComputedStyle(document.querySelector(".resume-page")!)
        .getPropertyValue("--resume-font-mono")
        .trim();
      const context = document.createElement("canvas").getContext("2d")!;
      // Advance and ink of a few glyphs at a large size: they tell the faces apart.
      const metrics = (family: string) =>
        ["x", "H", "g", "{", "墨"].map((text) => {
          context.font = `100px ${family}`;
          const measured = context.measureText(text);
          return [
            measured.width,
            measured.actualBoundingBoxAscent,
            measured.actualBoundingBoxDescent,
          ];
        });
      return {
        platform: document.documentElement.dataset.fontPlatform,
        areaFamily: getComputedStyle(area).fontFamily,
        area: metrics(getComputedStyle(area).fontFamily),
        areaWhole: metrics(`${whole}, "Noto Sans SC", "Noto Sans SC Ranges", monospace`),
        pages: metrics(pages),
        pagesWhole: metrics(
          `"JetBrains Mono", ${whole}, "Noto Sans SC", "Noto Sans SC Ranges", "Noto Color Emoji", monospace`,
        ),
      };
    });
    expect(faces.platform).toBe("linux");
    expect(faces.areaFamily).not.toMatch(/Menlo|Consolas/);
    expect(faces.area).toEqual(faces.areaWhole);
    expect(faces.pages).toEqual(faces.pagesWhole);
  });
});

describe("Noto Sans SC at start", () => {
  it("reads only the two start-up faces for either sample", async () => {
    for (const [lang, label, name] of [
      ["zh", "中文", /^墨翟/],
      ["en", "English", /^Mo Di/],
    ] as const) {
      await choose(app.browser, "language-select", label);
      if (await questionShown(app.browser)) {
        await answerQuestion(app.browser, lang === "en" ? "不保存" : "Don't Save");
      }
      await waitForShell(
        app.browser,
        (s) => s.lang === lang && name.test(s.document.name),
        `the ${lang} sample did not load`,
      );
      await settle();
      const faces = await notoFaces();
      expect(faces.startRanges).toHaveLength(2);
      expect(faces.startRanges[0]).toMatch(/U\+4e2d/i);
      expect(faces.used.map((face) => face.range)).toEqual(faces.startRanges);
      expect(faces.used.map((face) => face.weight).sort()).toEqual(["400", "700"]);
    }
  });

  it("declares the split faces only once the shell's document needs one of them", async () => {
    // Neither sample nor the interface needs them (the language test above showed both).
    expect(await splitFacesDeclared()).toBe(0);
    await hostInvoke(app.browser, "clipboard.write_text", {
      text: JSON.stringify({ ...sample("zh"), name: "墨翟淼" }),
    });
    // The language test above leaves the interface in English.
    await clickButton(app.browser, "Paste JSON");
    await waitForShell(app.browser, (s) => s.document.name === "墨翟淼", "the paste never arrived");
    await settle();
    expect(await splitFacesDeclared()).toBeGreaterThan(100);
    // 淼 (U+6DFC, in another split face than 鑫 below): its face was read for the name.
    expect(await splitFaceCovers(0x6dfc)).toBe(true);
  });

  it("takes a character beyond them from the fontsource face that holds it", async () => {
    // 鑫 (U+946B) is neither in the samples nor in the interface.
    const before = await notoFaces();
    expect(before.startRanges.join(",")).not.toMatch(/U\+946b/i);
    await renderResume(app, doc({ name: "鑫" }), "zh");
    await settle();
    const after = await notoFaces();
    const added = after.used.filter((face) => !before.used.some((f) => f.range === face.range));
    const covers = (face: { range: string }) =>
      face.range.split(",").some((span) => {
        const [first, last = first] = span.trim().slice(2).split("-");
        return parseInt(first, 16) <= 0x946b && 0x946b <= parseInt(last, 16);
      });
    expect(added.filter(covers)).toHaveLength(1);
    // Besides, the engine reads the split family's first face (the one declared last, its
    // Latin range: 13 KB) when it first looks a character up in that family; nothing else.
    const others = added.filter((face) => !covers(face));
    expect(others.length).toBeLessThanOrEqual(1);
    for (const face of others) expect(face.range).toMatch(/^U\+0-ff,/i);
  });
});
