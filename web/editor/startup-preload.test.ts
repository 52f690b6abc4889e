import { readFileSync } from "node:fs";
import { describe, expect, it, vi } from "vitest";
import { createDefaultResume, type ResumeData } from "../document";
import declaredSpans from "../generated/start-face-spans.json";
import { setIconSetLoader, type IconSetFile } from "../render/icons";
import { pageFaceFonts, templateFaceFonts } from "../render/page-faces";
import { charactersOutside } from "./split-faces";
import { preloadForDocument, readOtherTemplateFaces } from "./startup-preload";

/** The code point spans of a unicode-range descriptor, such as "U+4e00, U+4e03-4e05". */
function unicodeSpans(range: string): [number, number][] {
  const spans: [number, number][] = [];
  for (const part of range.split(",")) {
    const match = /^\s*U\+([0-9a-f?]+)(?:-([0-9a-f]+))?\s*$/i.exec(part);
    if (!match) continue;
    const [, first = "", last] = match;
    // A wildcard ("U+4??") spans every digit it stands for.
    const from = Number.parseInt(first.replace(/\?/g, "0"), 16);
    const to = Number.parseInt(last ?? first.replace(/\?/g, "f"), 16);
    if (Number.isFinite(from) && Number.isFinite(to)) spans.push([from, to]);
  }
  return spans;
}

/** Every code point the spans hold, once each, in order. */
function codePoints(spans: readonly (readonly number[])[]): number[] {
  const held = new Set<number>();
  for (const [from = 0, to = -1] of spans) for (let code = from; code <= to; code++) held.add(code);
  return [...held].sort((a, b) => a - b);
}

/** The unicode-range spans of the style sheet's faces of `family` (and `weight`, if given). */
function cssSpans(css: string, family: string, weight?: string): [number, number][] {
  const spans: [number, number][] = [];
  for (const [rule = ""] of css.matchAll(/@font-face\s*\{[^}]*\}/g)) {
    const named = /font-family:\s*['"]?([^;'"]+)['"]?;/.exec(rule)?.[1];
    const ruleWeight = /font-weight:\s*(\d+);/.exec(rule)?.[1];
    if (named !== family || (weight !== undefined && ruleWeight !== weight)) continue;
    spans.push(...unicodeSpans(/unicode-range:\s*([^;]+);/.exec(rule)?.[1] ?? ""));
  }
  return spans;
}

/** 200,000 distinct characters beyond the basic plane: more than a call's arguments hold. */
const manyDistinct = Array.from({ length: 200_000 }, (_, index) =>
  String.fromCodePoint(0x20000 + index),
).join("");

describe("preloadForDocument", () => {
  it("asks for the document's icon tables, both CJK weights and its template's faces for its text, portrait left out; the other templates' faces later", async () => {
    const asked: string[] = [];
    setIconSetLoader(async (set): Promise<IconSetFile> => {
      asked.push(set);
      return { set, viewBox: "0 0 1 1", attr: {}, icons: {} };
    });
    const document: ResumeData = {
      ...createDefaultResume(),
      template: "swissStatement",
      name: "李雷",
      avatarUrl: "data:image/png;base64,QUJD",
      leftSections: [
        { title: "联系", items: [{ icon: "MdEmail", label: "", value: "ß" }] },
        { title: "技能", items: [{ icon: "TbCode", label: "", value: "" }] },
      ],
    };
    const load = vi.fn(async (_font: string, _text: string) => []);
    void preloadForDocument(document, { load } as unknown as FontFaceSet);
    expect(asked).toEqual(["md", "tb"]);
    const cjk = load.mock.calls.filter(([font]) => font.endsWith('"Noto Sans SC"'));
    expect(cjk.map(([font]) => font)).toEqual([
      '400 16px "Noto Sans SC"',
      '700 16px "Noto Sans SC"',
    ]);
    const text = cjk[0]![1];
    for (const piece of ["李雷", "联系", "技能", "ß"]) expect(text).toContain(piece);
    expect(text).not.toContain("QUJD");
    expect(load.mock.calls.map(([font]) => font)).toContain("400 16px Inter");
    const facesFor = () =>
      load.mock.calls
        .filter(([font, forText]) => forText === text && !font.endsWith('"Noto Sans SC"'))
        .map(([f]) => f);
    // The document's template's faces, for its text, with the document.
    expect(facesFor().sort()).toEqual([...templateFaceFonts.swissStatement].sort());
    // Every template's faces once the first frame is shown; once only.
    await readOtherTemplateFaces();
    expect(new Set(facesFor())).toEqual(new Set(pageFaceFonts));
    const count = load.mock.calls.length;
    await readOtherTemplateFaces();
    expect(load.mock.calls).toHaveLength(count);
  });

  it("declares and asks the split CJK faces only for the characters the start-up faces lack", async () => {
    setIconSetLoader(async (set): Promise<IconSetFile> => ({
      set,
      viewBox: "",
      attr: {},
      icons: {},
    }));
    const spans = {
      latin: unicodeSpans("U+0-ff"),
      cjk: { "400": unicodeSpans("U+674e, U+96f7"), "700": unicodeSpans("U+674e") },
    };
    const declared: string[] = [];
    const split = async (document: ResumeData) => {
      const load = vi.fn(async (_font: string, _text: string) => []);
      await preloadForDocument(document, { load } as unknown as FontFaceSet, spans, async () => {
        declared.push(document.name);
      });
      return load.mock.calls.filter(([font]) => font.endsWith('"Noto Sans SC Ranges"'));
    };
    const named = (name: string): ResumeData => ({
      ...createDefaultResume(),
      name,
      title: "",
      leftSections: [],
      mainSections: [],
    });
    // 李 (U+674E) is in both start-up weights, 雷 (U+96F7) in the regular one only, 鑫 in none.
    // Latin text is the Latin face's, which the stacks name first.
    // The split faces are declared only for a document that needs them.
    expect(await split(named("Li Lei ß"))).toEqual([]);
    expect(declared).toEqual([]);
    const calls = await split(named("李雷鑫"));
    expect(declared).toEqual(["李雷鑫"]);
    expect(calls.map(([font]) => font)).toEqual([
      '400 16px "Noto Sans SC Ranges"',
      '700 16px "Noto Sans SC Ranges"',
    ]);
    expect(calls[0]![1]).toContain("鑫");
    expect(calls[0]![1]).not.toMatch(/[李雷]/u);
    expect(calls[1]![1]).toContain("雷");
    expect(calls[1]![1]).not.toContain("李");
  });

  it("knows the spans the Latin face and the start-up faces declare in their style sheets", () => {
    // Every weight of the Latin face the page declares.
    const latinSheets = [
      ...readFileSync("web/page-fonts.ts", "utf8").matchAll(/"@fontsource\/inter\/(\d+)\.css"/g),
    ].map(([, weight]) => readFileSync(`node_modules/@fontsource/inter/${weight}.css`, "utf8"));
    expect(latinSheets.length).toBeGreaterThan(0);
    const latin = latinSheets.flatMap((css) => cssSpans(css, "Inter"));
    expect(codePoints(declaredSpans.latin)).toEqual(codePoints(latin));
    const startFaces = readFileSync("web/generated/start-faces.css", "utf8");
    for (const weight of ["400", "700"]) {
      const declared = cssSpans(startFaces, "Noto Sans SC", weight);
      expect(declared.length).toBeGreaterThan(0);
      expect(codePoints(declaredSpans.cjk[weight as "400" | "700"])).toEqual(codePoints(declared));
    }
  });

  it("reads unicode-range spans as the engine writes them", () => {
    expect(unicodeSpans("U+4e00, U+4e03-4e05,U+1F6?? , junk")).toEqual([
      [0x4e00, 0x4e00],
      [0x4e03, 0x4e05],
      [0x1f600, 0x1f6ff],
    ]);
    expect(charactersOutside("一丁七丄丅万", unicodeSpans("U+4e00, U+4e03-4e05"))).toBe("丁万");
  });

  it.each([
    ["repeated characters once, in first-seen order", "万丁万一丁", [[0x4e00, 0x4e00]], "万丁"],
    [
      "unsorted, overlapping and touching spans",
      "ACEGI",
      [
        [0x47, 0x48],
        [0x41, 0x43],
        [0x42, 0x44],
      ],
      "EI",
    ],
    [
      "a span inside another",
      "abcz",
      [
        [0x61, 0x7a],
        [0x62, 0x63],
      ],
      "",
    ],
    ["a reversed span holds nothing", "b", [[0x63, 0x61]], "b"],
    ["characters beyond the basic plane", "😀a😁", [[0x1f600, 0x1f600]], "a😁"],
    ["no spans", "ab", [], "ab"],
    ["more distinct characters than one call takes", manyDistinct, [[0x61, 0x61]], manyDistinct],
    [
      "a lone surrogate is a character of its own",
      "a\ud800b\udc00",
      [[0x61, 0x62]],
      "\ud800\udc00",
    ],
  ] as [string, string, [number, number][], string][])(
    "charactersOutside: %s",
    (_case, text, spans, outside) => {
      expect(charactersOutside(text, spans)).toBe(outside);
    },
  );

  it("settles once every face is in, also when one of them fails", async () => {
    setIconSetLoader(async (set): Promise<IconSetFile> => ({
      set,
      viewBox: "",
      attr: {},
      icons: {},
    }));
    let finish: () => void = () => undefined;
    const last = new Promise<FontFace[]>((resolve) => (finish = () => resolve([])));
    const load = vi
      .fn<(font: string, text: string) => Promise<FontFace[]>>()
      .mockRejectedValueOnce(new Error("unreadable face"))
      .mockReturnValueOnce(last)
      .mockResolvedValue([]);
    let settled = false;
    void preloadForDocument(createDefaultResume(), { load } as unknown as FontFaceSet).then(
      () => (settled = true),
    );
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(settled).toBe(false);
    finish();
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(settled).toBe(true);
  });
});
