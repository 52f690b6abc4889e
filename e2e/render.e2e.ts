import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { ResumeData } from "../web/document";
import type { FlowFixture } from "../web/testing/automation-hooks";
import type { RunningApp } from "./harness";
import {
  callHook,
  doc,
  entry,
  jobs as jobsSection,
  renderResume as renderResumeWith,
  startRenderApp,
} from "./render-support";

// Pagination and the Two Column template in the real web engine, through the test-only
// render hooks of the page (window.__vitaloomTest).

let app: RunningApp;

beforeAll(async () => {
  app = await startRenderApp();
});

afterAll(async () => {
  await app?.stop();
});

const renderResume = (data: ResumeData, lang: "zh" | "en" = "en") =>
  renderResumeWith(app, data, lang);
const renderFlowFixture = (fixture: FlowFixture) => callHook(app, "renderFlowFixture", fixture);

/** A main section of dated entries; about eleven fit one page. */
const jobs = (count: number): ResumeData["mainSections"] => [jobsSection(count)];

/** Side groups; each item is one row of about 23 px. */
function skills(groups: number, items: number): ResumeData["leftSections"] {
  return Array.from({ length: groups }, (_, group) => ({
    title: `Group ${group + 1}`,
    items: Array.from({ length: items }, (_, item) => ({
      label: "Skill",
      value: `Item ${group + 1}.${item + 1}`,
      icon: "FaCode",
    })),
  }));
}

interface Placement {
  text: string;
  column: number;
  /** Whether the copy on the sheet of that column lies inside that sheet's window. */
  visible: boolean;
  /** Fragments: a block cut by a column break has boxes in two columns. */
  columns: number[];
}

/**
 * For every marked element of the page-1 flows: which column it lies in, and whether its
 * copy on that column's sheet is inside the sheet's visible window (12 px margin).
 */
function placements(selector: string): Promise<Placement[]> {
  return app.browser.execute((sel: string) => {
    const root = document.getElementById("vitaloom-test-render")!;
    const sheets = [...root.querySelectorAll<HTMLElement>(".resume-page")];
    const result: Placement[] = [];
    const windowsOf = (sheet: HTMLElement) => [
      ...sheet.querySelectorAll<HTMLElement>(".resume-page-window"),
    ];
    windowsOf(sheets[0]).forEach((pageWindow, flowIndex) => {
      const flow = pageWindow.querySelector<HTMLElement>(".resume-flow")!;
      const flowBox = flow.getBoundingClientRect();
      const stride = flowBox.width + 96;
      const elements = [...flow.querySelectorAll<HTMLElement>(sel)];
      elements.forEach((element, index) => {
        const columns = [...element.getClientRects()]
          .filter((rect) => rect.width > 0 || rect.height > 0)
          .map((rect) => Math.floor((rect.left - flowBox.left + 48) / stride));
        const column = columns.length ? columns[0] : 0;
        const sheet = sheets[column];
        let visible = false;
        if (sheet) {
          const windowOnSheet = windowsOf(sheet)[flowIndex];
          const copy = windowOnSheet.querySelectorAll<HTMLElement>(sel)[index];
          const clip = windowOnSheet.getBoundingClientRect();
          const box = copy.getBoundingClientRect();
          visible =
            box.left >= clip.left - 0.5 &&
            box.right <= clip.right + 0.5 &&
            box.top >= clip.top - 0.5 &&
            box.bottom <= clip.bottom + 0.5;
        }
        result.push({ text: element.textContent ?? "", column, visible, columns });
      });
    });
    return result;
  }, selector) as Promise<Placement[]>;
}

describe("page count", () => {
  it("is one page for an empty document", async () => {
    const result = await renderResume(doc());
    expect(result.pageCount).toBe(1);
    expect(result.reportedPageCount).toBe(1);
  });

  it("is n for content that exactly fills n columns, n + 1 for a pixel more", async () => {
    for (const n of [1, 2, 3]) {
      const blocks = Array.from({ length: n }, () => ({ height: 1074 }));
      const exact = await renderFlowFixture({ columnWidthPx: 464, columnHeightPx: 1074, blocks });
      expect(exact.pageCount, `exactly ${n}`).toBe(n);
      const over = await renderFlowFixture({
        columnWidthPx: 464,
        columnHeightPx: 1074,
        blocks: [...blocks, { height: 1 }],
      });
      expect(over.pageCount, `${n} and a pixel`).toBe(n + 1);
    }
  });

  it("removes pages when content is deleted and adds them when it is added", async () => {
    const counts: number[] = [];
    for (const jobCount of [40, 20, 1, 30]) {
      const result = await renderResume(doc({ mainSections: jobs(jobCount) }));
      expect(result.reportedPageCount).toBe(result.pageCount);
      counts.push(result.pageCount);
    }
    expect(counts[0]).toBeGreaterThan(counts[1]);
    expect(counts[1]).toBeGreaterThan(counts[2]);
    expect(counts[2]).toBe(1);
    expect(counts[3]).toBeGreaterThan(counts[1]);
    expect(counts[3]).toBeLessThan(counts[0]);
  });

  it("takes the longer flow's count and draws the band on every page", async () => {
    // Side: two pages; main: three.
    const data = doc({ leftSections: skills(7, 8), mainSections: jobs(26), theme: "neutral" });
    const result = await renderResume(data);
    const side = await placements(".resume-tc-item");
    const main = await placements(".resume-section-entry");
    const sidePages = Math.max(...side.map((p) => p.column)) + 1;
    const mainPages = Math.max(...main.map((p) => p.column)) + 1;
    expect(sidePages).toBeLessThan(mainPages);
    expect(sidePages).toBeGreaterThanOrEqual(2);
    expect(result.pageCount).toBe(mainPages);

    const bands = await app.browser.execute(() =>
      [...document.querySelectorAll("#vitaloom-test-render .resume-page")].map((sheet) => {
        const band = sheet.querySelector<HTMLElement>(".resume-tc-band");
        if (!band) return null;
        const box = band.getBoundingClientRect();
        const sheetBox = sheet.getBoundingClientRect();
        return {
          colour: getComputedStyle(band).backgroundColor,
          width: box.width,
          full: box.top === sheetBox.top && box.bottom === sheetBox.bottom,
        };
      }),
    );
    expect(bands).toHaveLength(result.pageCount);
    for (const band of bands) {
      expect(band).toEqual({ colour: "rgba(31, 41, 55, 0.1)", width: 265, full: true });
    }
  });

  it("counts the pages right when a web font arrives late", async () => {
    // Text set in a family that is not there yet falls back to Inter; the family then
    // arrives at 180 % size and the text needs more pages.
    await app.browser.execute(() => {
      const style = document.createElement("style");
      style.id = "late-font-style";
      style.textContent =
        '#vitaloom-test-render .resume-page * { font-family: "VitaloomLate", "Inter", sans-serif !important; }';
      document.head.append(style);
    });
    try {
      const data = doc({ mainSections: jobs(9) });
      const before = await renderResume(data);
      const arrived = (await app.browser.executeAsync((done: (value: unknown) => void) => {
        // The address of Inter's Latin file, from the page's own @font-face rules.
        let source: string | undefined;
        for (const sheet of [...document.styleSheets]) {
          for (const rule of [...sheet.cssRules]) {
            if (!(rule instanceof CSSFontFaceRule)) continue;
            const src = rule.style.getPropertyValue("src");
            if (
              /Inter/i.test(rule.style.getPropertyValue("font-family")) &&
              /latin-(wght|400-normal)/.test(src)
            ) {
              source ??= /url\("?([^")]+)"?\)/.exec(src)?.[1];
            }
          }
        }
        if (!source) {
          done(false);
          return;
        }
        const face = new FontFace("VitaloomLate", `url(${source})`, {
          sizeAdjust: "180%",
        } as FontFaceDescriptors);
        document.fonts.add(face);
        face.load().then(
          () => setTimeout(() => done(true), 300),
          () => done(false),
        );
      })) as boolean;
      expect(arrived).toBe(true);
      const late = await callHook(app, "measureRender");
      await callHook(app, "clearRender");
      const fresh = await renderResume(data);
      expect(late.pageCount).toBeGreaterThan(before.pageCount);
      expect(late.pageCount).toBe(fresh.pageCount);
      expect(late.reportedPageCount).toBe(late.pageCount);
    } finally {
      await app.browser.execute(() => {
        document.getElementById("late-font-style")?.remove();
        for (const face of [...document.fonts]) {
          if (face.family === "VitaloomLate") document.fonts.delete(face);
        }
      });
    }
  });
});

describe("page breaks", () => {
  it("moves a heading with its first entry and never cuts an entry kept whole", async () => {
    let crossings = 0;
    // A filler of dot rows grows line by line, pushing the next section across the foot
    // of page 1.
    for (let lines = 36; lines <= 56; lines += 2) {
      const data = doc({
        mainSections: [
          {
            title: "Summary",
            entries: [
              entry({ description: Array.from({ length: lines }, (_, i) => `Filler ${i}`) }),
            ],
          },
          ...jobs(2),
          {
            title: "Awards",
            entries: [entry({ title: "Prize", date: "2019", description: ["For work"] })],
          },
        ],
      });
      await renderResume(data);
      const headings = await placements(".resume-section-heading");
      // What a heading is kept with: a dated entry whole, or an undated entry's head row.
      const firstEntries = await placements(
        ".resume-tc-section .resume-tc-keep > .resume-section-heading + *",
      );
      const undatedHeads = await placements(".resume-tc-undated-head");
      const undatedFirstParts = await placements(".resume-tc-undated-head + *");
      const dated = await placements(".resume-tc-dated");
      for (const [index, heading] of headings.entries()) {
        expect(heading.column, `${lines}: ${heading.text}`).toBe(firstEntries[index].column);
        if (heading.column > 0 && index > 0) crossings += 1;
      }
      for (const [index, head] of undatedHeads.entries()) {
        expect(head.column).toBe(undatedFirstParts[index].column);
      }
      for (const block of dated) {
        expect(new Set(block.columns).size, `${lines}: ${block.text}`).toBe(1);
      }
    }
    // The sweep did push a heading onto page 2.
    expect(crossings).toBeGreaterThan(0);
  });

  it.each([
    // Taller than a page: breaks across two page feet.
    { lines: 100, pages: 3, title: "taller than a page" },
    // Fits a page, not what is left of page 1: kept whole it would move to page 2.
    { lines: 30, pages: 2, title: "taller than the rest of the page" },
  ])(
    "breaks a long undated first entry ($title), keeping only its first line with the heading",
    async ({ lines, pages }) => {
      const rows = (count: number, prefix: string) =>
        Array.from({ length: count }, (_, i) => `${prefix} row ${i}`);
      const result = await renderResume(
        doc({
          mainSections: [
            // About 650 px of page 1.
            { title: "Intro", entries: [entry({ description: rows(30, "Intro") })] },
            {
              title: "Notes",
              entries: [entry({ title: "Notes", date: "2020", description: rows(lines, "Note") })],
            },
          ],
        }),
      );
      expect(result.pageCount).toBe(pages);
      const shown = await placements(
        ".resume-section-heading, .resume-tc-undated-head, .resume-tc-dot-row",
      );
      expect(shown).toHaveLength(1 + 30 + 2 + lines);
      expect(shown.filter((p) => !p.visible || p.column >= result.pageCount)).toEqual([]);
      expect(shown.filter((p) => new Set(p.columns).size > 1)).toEqual([]);
      // The Notes heading stays on page 1 with the head and first row of its entry; the
      // other rows run on to the following pages.
      const notes = shown.slice(31);
      expect(notes.slice(0, 3).map((p) => p.column)).toEqual([0, 0, 0]);
      expect(notes.at(-1)!.column).toBe(pages - 1);
    },
  );

  it("never leaves a single line of a paragraph at the top of a column (widows)", async () => {
    const text = Array.from({ length: 12 }, (_, i) => `Line ${i} of a long paragraph.`).join(" ");
    let splits = 0;
    for (let filler = 1074 - 20 * 6; filler <= 1074 - 20; filler += 20) {
      await renderFlowFixture({
        columnWidthPx: 240,
        columnHeightPx: 1074,
        blocks: [{ height: filler }, { text, lineHeight: 20, id: "paragraph" }],
      });
      const fragments = (await app.browser.execute(() => {
        const paragraph = document.querySelector<HTMLElement>(
          '#vitaloom-test-render .resume-page[data-page-index="0"] [data-fixture-id="paragraph"]',
        )!;
        const range = document.createRange();
        range.selectNodeContents(paragraph);
        const flowLeft = paragraph.closest(".resume-flow")!.getBoundingClientRect().left;
        const lines = new Map<number, Set<number>>();
        for (const rect of range.getClientRects()) {
          const column = Math.floor((rect.left - flowLeft + 48) / (240 + 96));
          if (!lines.has(column)) lines.set(column, new Set());
          lines.get(column)!.add(Math.round(rect.top));
        }
        return [...lines.entries()].sort((a, b) => a[0] - b[0]).map(([, tops]) => tops.size);
      })) as number[];
      if (fragments.length > 1) {
        splits += 1;
        expect(fragments[fragments.length - 1], `filler ${filler}`).toBeGreaterThanOrEqual(2);
      }
    }
    expect(splits).toBeGreaterThan(0);
  });

  it("loses nothing between pages: every title, line and item is in some page's window", async () => {
    const data = doc({
      name: "Alexandra Example",
      title: "Staff Engineer",
      leftSections: skills(9, 7),
      mainSections: [
        {
          title: "Summary",
          entries: [entry({ description: ["First summary line.", "Second summary line."] })],
        },
        ...jobs(16),
        {
          title: "Talks",
          entries: Array.from({ length: 12 }, (_, i) =>
            entry({
              title: `Talk ${i}`,
              date: "2021",
              description: [`A single long paragraph for talk ${i} `.repeat(6)],
            }),
          ),
        },
      ],
    });
    const result = await renderResume(data);
    expect(result.pageCount).toBeGreaterThanOrEqual(3);
    const checked = await placements(
      [
        ".resume-tc-entry-title",
        ".resume-tc-bullets > li",
        ".resume-tc-paragraph",
        ".resume-tc-dot-row",
        ".resume-tc-item",
        ".resume-tc-group-title",
        ".resume-section-heading",
      ].join(", "),
    );
    const lost = checked.filter((p) => !p.visible || p.column >= result.pageCount);
    expect(lost).toEqual([]);
    // No empty page at the end: the last page shows something.
    expect(Math.max(...checked.flatMap((p) => p.columns))).toBe(result.pageCount - 1);
  });
});

describe("sheets", () => {
  it("carry the maker credit on top of every page, and print one page per sheet", async () => {
    const result = await renderResume(doc({ mainSections: jobs(14) }), "zh");
    expect(result.pageCount).toBeGreaterThan(1);
    const credits = await app.browser.execute(() =>
      [...document.querySelectorAll("#vitaloom-test-render .resume-page")].map((sheet) => {
        const credit = sheet.querySelector<HTMLElement>(".resume-maker-credit");
        if (!credit) return "missing";
        credit.scrollIntoView({ block: "center" });
        const box = credit.getBoundingClientRect();
        const topmost = document.elementFromPoint(
          box.left + box.width / 2,
          box.top + box.height / 2,
        );
        return credit.contains(topmost) ? "on top" : "covered";
      }),
    );
    expect(credits).toEqual(credits.map(() => "on top"));

    const printed = await app.browser.execute(() => {
      const sheets = [
        ...document.querySelectorAll<HTMLElement>("#vitaloom-test-render .resume-page"),
      ];
      return sheets.map((sheet) => getComputedStyle(sheet).breakAfter);
    });
    expect(printed.slice(0, -1).every((value) => value === "page")).toBe(true);
    expect(printed.at(-1)).toBe("auto");
  });

  it("shows Chinese text in real glyphs (screenshot for inspection)", async () => {
    await renderResume(
      doc({
        name: "王小明",
        gender: "男",
        title: "高级前端工程师",
        leftSections: [
          {
            title: "联系方式",
            items: [
              { label: "邮箱", value: "wang@example.com", icon: "FaEnvelope" },
              { label: "", value: "上海市", icon: "FaMapMarkerAlt" },
            ],
          },
        ],
        mainSections: [
          {
            title: "工作经历",
            entries: [
              entry({
                title: "示例科技有限公司",
                subtitle: "前端负责人",
                startDate: "2020.03",
                endDate: "至今",
                description: ["负责简历编辑器的分页渲染", "带领五人团队完成重构"],
              }),
            ],
          },
        ],
      }),
      "zh",
    );
    const family = await app.browser.execute(
      () =>
        getComputedStyle(document.querySelector("#vitaloom-test-render .resume-tc-name")!)
          .fontFamily,
    );
    expect(family).toContain("Noto Sans SC");
    // Set VITALOOM_SCREENSHOT_DIR to look at the rasterised page (real glyphs, bold weights).
    if (process.env.VITALOOM_SCREENSHOT_DIR) {
      await app.browser.execute(() =>
        document.getElementById("vitaloom-test-render")!.scrollTo(0, 0),
      );
      await app.browser.saveScreenshot(`${process.env.VITALOOM_SCREENSHOT_DIR}/two-column-zh.png`);
    }
  });
});
