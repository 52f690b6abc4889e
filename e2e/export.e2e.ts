import { execFileSync } from "node:child_process";
import { copyFileSync, existsSync, writeFileSync } from "node:fs";
import { basename, join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { ResumeData } from "../web/document/resume-model";
import { contactLink } from "../web/document/pdf-details";
import { templateCatalogue } from "../web/document/template-catalogue";
import { startApp, type Browser, type RunningApp } from "./harness";
import {
  documentTexts,
  containsShownText,
  missingFromPdf,
  pdfLinks,
  pdfText,
  pdfTextModes,
  shownTexts,
  squeezeSpace,
  strayCodePoints,
} from "./pdf-text";
import {
  answerQuestion,
  choose,
  chooseMenuItem,
  clickButton,
  questionShown,
  shellState,
  waitForShell,
  waitUntilSteady,
} from "./shell-support";

let app: RunningApp;
const timings: string[] = [];

beforeAll(async () => {
  app = await startApp();
  await waitForShell(app.browser, (s) => s.documentLoaded, "the sample never loaded");
  await choose(app.browser, "language-select", "English");
  await waitForShell(
    app.browser,
    (s) => s.lang === "en" && /Mo Di/.test(s.document.name),
    "the English sample did not load",
  );
  // Keep what the page logs, so a failed print can be seen to have ended.
  await app.browser.execute(() => {
    const seen: string[] = [];
    (window as unknown as { __consoleErrors: string[] }).__consoleErrors = seen;
    const original = console.error.bind(console);
    console.error = (...args: unknown[]) => {
      seen.push(args.map(String).join(" "));
      original(...args);
    };
  });
});

afterAll(async () => {
  if (timings.length > 0) console.log(`export times:\n${timings.join("\n")}`);
  await app?.stop();
});

// ---- the page --------------------------------------------------------------------------

interface PageView {
  sheets: number;
  exportMode: boolean;
  activeView: string;
  /** The preview's text, for telling which document texts the template shows. */
  previewText: string;
}

function pageView(browser: Browser): Promise<PageView> {
  return browser.execute(() => {
    const probe = (window as unknown as { __vitaloomShell: { state(): { activeView: string } } })
      .__vitaloomShell;
    return {
      sheets: document.querySelectorAll(".resume-editor-preview .resume-page").length,
      exportMode: document.documentElement.classList.contains("resume-export-mode"),
      activeView: probe.state().activeView,
      previewText: document.querySelector(".resume-editor-preview")?.textContent ?? "",
    };
  });
}

/** Waits until the preview's sheet count has held still for a few frames. */
function settledSheets(browser: Browser): Promise<number> {
  return waitUntilSteady(
    browser,
    async () => (await pageView(browser)).sheets,
    "the preview never settled",
    { interval: 150, usable: (sheets) => sheets > 0 },
  );
}

/** The notification texts on screen. */
function notices(browser: Browser): Promise<string[]> {
  return browser.execute(() =>
    [...document.querySelectorAll('[role="status"][data-toast-id]')].map(
      (toast) => toast.textContent ?? "",
    ),
  );
}

/** Runs an export to `file` and returns the milliseconds until its notification showed. */
async function exportTo(file: string, start: () => Promise<void>): Promise<number> {
  app.answerDialogs([file]);
  const started = performance.now();
  await start();
  await app.browser.waitUntil(
    async () => (await notices(app.browser)).some((notice) => notice.includes(file)),
    { timeout: 30_000, interval: 50, timeoutMsg: `no notification for ${file}` },
  );
  return performance.now() - started;
}

const pressExport = () => clickButton(app.browser, "Export PDF");

// ---- the PDF ---------------------------------------------------------------------------

function pageSizes(file: string): string[] {
  const info = execFileSync("pdfinfo", ["-f", "1", "-l", "999", file], { encoding: "utf8" });
  return [...info.matchAll(/^Page\s+\d+ size:\s+(.*)$/gm)].map((match) => match[1]!);
}

/** Page `page` rasterised (20 dpi unless asked): its size and the colour at a fraction of it. */
function raster(file: string, page: number, dpi = 20) {
  const ppm = execFileSync(
    "pdftoppm",
    [...["-r", String(dpi), "-f", String(page), "-l", String(page), "-singlefile"], file],
    { maxBuffer: 64 * 1024 * 1024 },
  );
  const header = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(ppm.subarray(0, 64).toString("latin1"));
  if (!header) throw new Error("pdftoppm did not give a PPM image");
  const [width, height] = [Number(header[1]), Number(header[2])];
  return {
    width,
    height,
    at(fx: number, fy: number): number[] {
      const offset =
        header[0].length + 3 * (Math.floor(fy * height) * width + Math.floor(fx * width));
      return [...ppm.subarray(offset, offset + 3)];
    },
  };
}

const near = (actual: number[], expected: number[], tolerance = 12) =>
  actual.every((channel, index) => Math.abs(channel - expected[index]!) <= tolerance);

/** Texts of the interface that must never reach a page. */
const interfaceTexts = [
  "Vitaloom文件Edit视图帮助", // the title strip
  "Load Sample",
  "Manual Edit",
  "Copy Prompt",
  "Organize Resume with Any AI",
  "Word Wrap",
  "Not saved to a file", // the footer
  "v1.2.1",
  "PDF saved successfully", // a notification
  "Exporting PDF", // the export's progress note
  "Open Folder",
  "版本", // the About dialog
];

interface Checked {
  pages: number;
  text: string;
}

/** The page of each image the file holds, as `pdfimages -list` lists them. */
function imagePages(file: string): number[] {
  const listing = execFileSync("pdfimages", ["-list", file], { encoding: "utf8" });
  return listing
    .split("\n")
    .slice(2)
    .filter((line) => line.trim() !== "")
    .map((line) => Number(line.trim().split(/\s+/)[0]));
}

/**
 * The portrait where page 1 shows it is the picture, as printed: neither dark nor flat (a
 * picture the printer lost comes out as a black or an empty square).
 */
async function checkPortrait(file: string) {
  const box = await app.browser.execute(() => {
    const sheet = document.querySelector(".resume-editor-preview .resume-page");
    const image = sheet?.querySelector("img.resume-avatar-image");
    if (!sheet || !image) return null;
    const outer = sheet.getBoundingClientRect();
    const inner = image.getBoundingClientRect();
    return {
      left: (inner.left - outer.left) / outer.width,
      top: (inner.top - outer.top) / outer.height,
      width: inner.width / outer.width,
      height: inner.height / outer.height,
    };
  });
  // The portrait is stored once, for page 1: a hidden copy on a later page (the pages hold
  // the whole flow behind clipped windows) would still be embedded.
  expect(imagePages(file), "pages that hold an image").toEqual(box === null ? [] : [1]);
  if (box === null) return;
  const image = raster(file, 1, 72);
  const values: number[] = [];
  // The middle half of the picture: a round portrait's corners are the page.
  for (let fy = 0.25; fy <= 0.75; fy += 0.05) {
    for (let fx = 0.25; fx <= 0.75; fx += 0.05) {
      const [r, g, b] = image.at(box.left + fx * box.width, box.top + fy * box.height);
      values.push((r! + g! + b!) / 3);
    }
  }
  const mean = values.reduce((sum, value) => sum + value, 0) / values.length;
  const spread = Math.sqrt(
    values.reduce((sum, value) => sum + (value - mean) ** 2, 0) / values.length,
  );
  expect(mean, "the portrait is dark").toBeGreaterThan(50);
  expect(spread, "the portrait is flat").toBeGreaterThan(8);
}

/**
 * What every exported PDF must be: one A4 portrait page per sheet, and a text layer that
 * gives back, word for word in both of pdftotext's modes, every text the pages show.
 */
async function checkPdf(file: string, sheets: number, shownShare = 0.8): Promise<Checked> {
  // Set VITALOOM_KEEP_PDF to a folder to keep the exported files for a look.
  if (process.env.VITALOOM_KEEP_PDF) {
    copyFileSync(file, join(process.env.VITALOOM_KEEP_PDF, basename(file)));
  }
  const sizes = pageSizes(file);
  expect(sizes).toHaveLength(sheets);
  for (const size of sizes) expect(size).toMatch(/^595(\.\d+)? x 84[12](\.\d+)? pts \(A4\)$/);
  const text = pdfText(file);
  const state = await shellState(app.browser);
  const document = state!.document as unknown as ResumeData;
  const all = documentTexts(document);
  const shown = await shownTexts(app.browser, all);
  // Most of the document is on the pages, or the check below proves little.
  expect(shown.length).toBeGreaterThan(all.length * shownShare);
  expect(missingFromPdf(file, shown)).toEqual([]);
  for (const mode of pdfTextModes) {
    expect(strayCodePoints(pdfText(file, mode), JSON.stringify(document))).toEqual([]);
  }
  for (const leak of interfaceTexts) expect(text).not.toContain(leak);
  await checkPortrait(file);
  // Every address the pages show is a link on the page that shows it, and on no other.
  const pageTexts = sizes.map((_, index) => squeezeSpace(pdfText(file, "raw", index + 1)));
  const expectedLinks = document.leftSections.flatMap((section) =>
    section.items.flatMap((item) => {
      const uri = contactLink(item.value);
      if (uri === null) return [];
      return pageTexts.flatMap((pageText, index) =>
        containsShownText(pageText, item.value.trim(), "raw") ? [`${index + 1} ${uri}`] : [],
      );
    }),
  );
  expect(pdfLinks(file)).toEqual([...new Set(expectedLinks)].sort());
  // No header or footer: no address, date or page numbers.
  expect(text).not.toMatch(/app:\/\/|localhost|\b\d+\s*\/\s*\d+\b|\d{1,2}\/\d{1,2}\/\d{2,4}/);
  return { pages: sizes.length, text };
}

// ---- the tests -------------------------------------------------------------------------

describe("Export PDF", () => {
  it("prints the English sample: one A4 page per sheet, backgrounds, nothing of the interface", async () => {
    const sheets = await settledSheets(app.browser);
    expect(sheets).toBeGreaterThanOrEqual(2);
    const first = join(app.dir, "first.pdf");
    const asked = app.dialogRequests().length;
    timings.push(`Two Column, button: ${(await exportTo(first, pressExport)).toFixed(0)} ms`);
    expect(app.dialogRequests().slice(asked)).toEqual([
      {
        kind: "save",
        multiple: false,
        defaultPath: "Mo Di (Mozi).pdf",
        filters: [{ name: "PDF", extensions: ["pdf"] }],
      },
    ]);
    expect((await pageView(app.browser)).exportMode).toBe(false);
    expect((await notices(app.browser)).join()).toContain("Open FileOpen Folder");

    // Again, with the first notification still up and the About dialog open.
    await chooseMenuItem(app.browser, "帮助", "关于");
    await app.browser.$('[role="dialog"]').waitForDisplayed();
    const file = join(app.dir, "second.pdf");
    await exportTo(file, () =>
      app.browser.execute(() =>
        (window as unknown as Record<string, () => void>).__vitaloomExportPdf!(),
      ),
    );
    await app.browser.keys("Escape");
    const { text } = await checkPdf(file, sheets);

    // Each page holds its own part of the document, not the whole flow.
    const pageTexts = Array.from({ length: sheets }, (_, index) =>
      pdfText(file, "reading", index + 1),
    );
    for (const pageText of pageTexts) expect(pageText.length).toBeLessThan(text.length * 0.8);

    // Two Column's side band: its tint at the left edge of every page, white on the right,
    // to the very corners (no margin).
    const band = await app.browser.execute(() => {
      const element = document.querySelector(".resume-editor-preview .resume-tc-band")!;
      const canvas = document.createElement("canvas");
      canvas.width = canvas.height = 1;
      const context = canvas.getContext("2d")!;
      // The tint may be translucent: paint it over the sheet's white.
      context.fillStyle = "#fff";
      context.fillRect(0, 0, 1, 1);
      context.fillStyle = getComputedStyle(element).backgroundColor;
      context.fillRect(0, 0, 1, 1);
      return [...context.getImageData(0, 0, 1, 1).data.slice(0, 3)];
    });
    expect(near(band, [255, 255, 255])).toBe(false);
    for (let page = 1; page <= sheets; page += 1) {
      const image = raster(file, page);
      expect(image.width / image.height).toBeCloseTo(210 / 297, 2);
      for (const [fx, fy] of [
        [0.005, 0.005],
        [0.01, 0.5],
        [0.005, 0.995],
      ] as const) {
        expect(
          near(image.at(fx, fy), band),
          `page ${page} at ${fx},${fy}: ${image.at(fx, fy).join()} vs ${band.join()}`,
        ).toBe(true);
      }
      expect(near(image.at(0.995, 0.005), [255, 255, 255])).toBe(true);
    }
  });

  it("from the templates view, ends in the editor view", async () => {
    await chooseMenuItem(app.browser, "视图", "模板");
    await waitForShell(app.browser, (s) => s.activeView === "templates", "no templates view");
    const file = join(app.dir, "from-templates.pdf");
    await exportTo(file, async () => {
      await app.browser.execute(() =>
        (window as unknown as Record<string, () => void>).__vitaloomExportPdf!(),
      );
    });
    const view = await pageView(app.browser);
    expect(view).toMatchObject({ activeView: "editor", exportMode: false });
    await checkPdf(file, await settledSheets(app.browser));
  });

  it("a cancelled dialog changes nothing", async () => {
    await chooseMenuItem(app.browser, "视图", "模板");
    await waitForShell(app.browser, (s) => s.activeView === "templates", "no templates view");
    const asked = app.dialogRequests().length;
    app.answerDialogs([null]);
    await app.browser.execute(() =>
      (window as unknown as Record<string, () => void>).__vitaloomExportPdf!(),
    );
    await app.browser.waitUntil(async () => app.dialogRequests().length > asked);
    // Give a wrongly continuing export the time to switch the view.
    await app.browser.pause(300);
    expect(await pageView(app.browser)).toMatchObject({
      activeView: "templates",
      exportMode: false,
    });
    await chooseMenuItem(app.browser, "视图", "编辑简历");
    await waitForShell(app.browser, (s) => s.activeView === "editor", "no editor view");
  });

  it("a failed print leaves the export layout and writes nothing", async () => {
    const file = join(app.dir, "no such folder", "cv.pdf");
    app.answerDialogs([file]);
    await pressExport();
    await app.browser.waitUntil(
      async () =>
        (
          await app.browser.execute(
            () => (window as unknown as { __consoleErrors: string[] }).__consoleErrors,
          )
        ).some((line) => line.startsWith("Failed to export resume PDF:")),
      { timeout: 30_000, timeoutMsg: "the failure was never logged" },
    );
    expect((await pageView(app.browser)).exportMode).toBe(false);
    expect(existsSync(join(app.dir, "no such folder"))).toBe(false);
    expect((await notices(app.browser)).join()).not.toContain(file);
  });

  exportsEveryTemplate("en");
});

/**
 * Exports the open document in each template, chosen through the template menu of the
 * interface language, and checks every PDF.
 */
function exportsEveryTemplate(lang: "en" | "zh", shownShare?: number) {
  it.each(templateCatalogue.map((entry) => [entry[lang], entry.id] as const))(
    "exports %s with every page and all its content",
    async (label, id) => {
      await choose(app.browser, "template-select", label);
      await waitForShell(app.browser, (s) => s.document.template === id, `${id} not chosen`);
      const sheets = await settledSheets(app.browser);
      const name = ((await shellState(app.browser))!.document as unknown as ResumeData).name;
      const file = join(app.dir, `template-${id}-${lang}-${name.length}.pdf`);
      const elapsed = await exportTo(file, () =>
        clickButton(app.browser, lang === "zh" ? "导出 PDF" : "Export PDF"),
      );
      timings.push(`${label}: ${sheets} pages, ${elapsed.toFixed(0)} ms`);
      await checkPdf(file, sheets, shownShare);
    },
  );
}

/**
 * Texts that text extractors have got wrong: brackets, plus signs, colons and hyphens beside
 * capitals and digits (where a font's contextual forms have no character), "C++20", the
 * ideographs that share a glyph with a CJK radical, a two-word Latin name, an e-mail
 * address and a web address.
 */
const hardCases: ResumeData = {
  template: "twoColumn",
  theme: "blue",
  avatarUrl: "",
  name: "Helena Markov",
  gender: "",
  title: "Founder & Grand Master (Juzi)",
  leftSections: [
    {
      title: "Contact",
      items: [
        { value: "+30 210 555 0199", icon: "FaPhone" },
        { value: "139-0000-1234", icon: "FaPhone" },
        { value: "helena.markov@example.com", icon: "FaEnvelope" },
        { value: "example.org/helena-markov", icon: "FaGlobe" },
      ],
    },
    {
      title: "Skills (2024)",
      items: [
        { value: "C++20 (ISO), TypeScript 5.9", icon: "FaCode" },
        { value: "工程 · 一人工心子门长车民页风飞", icon: "FaTools" },
      ],
    },
  ],
  mainSections: [
    {
      title: "Projects [SELECTED]",
      entries: [
        {
          title: "Project 1: Signal Relay (V2)",
          subtitle: "Lab 7 (Athens) — R&D",
          startDate: "2019.06",
          endDate: "2021.03",
          description: [
            "Cut latency by 40% (from 12:30 to 7:15 ms) in build [A] and {B}.",
            "长车民页风飞，一人工心子门：工程（2020）。",
          ],
        },
      ],
    },
  ],
};

describe("Export PDF of the hard cases", () => {
  beforeAll(async () => {
    const json = join(app.dir, "hard-cases.json");
    writeFileSync(json, JSON.stringify(hardCases));
    app.answerDialogs([json]);
    await clickButton(app.browser, "Open");
    if (await questionShown(app.browser)) await answerQuestion(app.browser, "Don't Save");
    await waitForShell(
      app.browser,
      (s) => s.document.name === hardCases.name,
      "the hard cases did not open",
    );
  });

  // Small as it is, some templates leave out a few of its texts (group titles, labels).
  exportsEveryTemplate("en", 0.7);
});

describe("Export PDF of the Chinese sample", () => {
  beforeAll(async () => {
    await choose(app.browser, "language-select", "中文");
    // The question comes in the language it was asked in.
    if (await questionShown(app.browser)) await answerQuestion(app.browser, "Don't Save");
    await waitForShell(
      app.browser,
      (s) => s.lang === "zh" && s.document.name.startsWith("墨翟"),
      "the Chinese sample did not load",
    );
  });

  exportsEveryTemplate("zh");
});
