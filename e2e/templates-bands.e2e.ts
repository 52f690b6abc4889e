import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Lang, ResumeData } from "../web/document";
import type { RenderMeasurements } from "../web/testing/automation-hooks";
import type { RunningApp } from "./harness";
import { doc, entry, renderResume, sample, startRenderApp } from "./render-support";

// Header Band, Executive Split, Timeline Deck and Studio Panel in the real web engine,
// through the test-only render hooks of the page (window.__vitaloomTest).

let app: RunningApp;

beforeAll(async () => {
  app = await startRenderApp();
});

afterAll(async () => {
  await app?.stop();
});

type TemplateName = "headerBand" | "executiveSplit" | "timelineDeck" | "studioPanel";

const render = (data: ResumeData, lang: Lang, template: TemplateName) =>
  renderResume(app, data, lang, template);

/** A long document: sections of every kind and many side groups, several pages in all. */
function longDoc(): ResumeData {
  const jobs = (title: string, count: number): ResumeData["mainSections"][number] => ({
    title,
    entries: Array.from({ length: count }, (_, index) =>
      entry({
        title: `${title} entry ${index + 1}`,
        subtitle: "Engineer",
        startDate: `20${10 + (index % 10)}.01`,
        endDate: "Present",
        date: index % 3 === 0 ? "2019" : "",
        description: [
          `Line A of ${index + 1}: built and ran the rendering pipeline for a large product`,
          `Line B of ${index + 1}: led a team of five and reviewed every change`,
          `Line C of ${index + 1}: cut page load time in half across the board`,
        ],
      }),
    ),
  });
  return doc({
    name: "Alexandra Maria Example",
    gender: "Female",
    title: "Staff Engineer",
    leftSections: Array.from({ length: 8 }, (_, group) => ({
      title: group === 0 ? "Contact" : `Group ${group + 1}`,
      items: Array.from({ length: 6 }, (_, item) => ({
        label: item % 2 === 0 ? "Skill" : "",
        value: `Item ${group + 1}.${item + 1} with a little more text`,
        icon: ["FaEnvelope", "FaPhone", "FaCode", "FaGlobe", "FaMapMarkerAlt", "FaBook"][item],
      })),
    })),
    mainSections: [
      { title: "Summary", entries: [entry({ description: ["First line.", "Second line."] })] },
      jobs("Work Experience", 9),
      jobs("Key Projects", 7),
      jobs("Education", 5),
      jobs("Talks", 8),
    ],
  });
}

interface Placement {
  text: string;
  /** The column (page) the element's first box lies in. */
  column: number;
  /** Every column holding a box of the element: a block cut by a break spans two. */
  columns: number[];
  /** Whether the copy on that column's sheet lies inside the sheet's visible window. */
  visible: boolean;
}

/**
 * For every element matching the selector in the page-1 flows: which column it lies in, and
 * whether its copy on that column's sheet is visible there (inside the window, 12 px clip
 * margin, for clipped windows; inside the sheet for unclipped ones).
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
        const columns = [
          ...new Set(
            [...element.getClientRects()]
              .filter((rect) => rect.width > 0 && rect.height > 0)
              .map((rect) => Math.floor((rect.left - flowBox.left + 48) / stride)),
          ),
        ];
        const column = columns.length ? columns[0] : 0;
        const sheet = sheets[column];
        let visible = false;
        if (sheet) {
          const windowOnSheet = windowsOf(sheet)[flowIndex];
          const copy = windowOnSheet.querySelectorAll<HTMLElement>(sel)[index];
          const sheetBox = sheet.getBoundingClientRect();
          const clip =
            windowOnSheet.dataset.clipped === "true"
              ? windowOnSheet.getBoundingClientRect()
              : sheetBox;
          const boxes = [...copy.getClientRects()].filter((r) => r.width > 0 && r.height > 0);
          visible =
            boxes.length > 0 &&
            boxes.every(
              (box) =>
                box.left >= Math.max(clip.left, sheetBox.left) - 0.5 &&
                box.right <= Math.min(clip.right, sheetBox.right) + 0.5 &&
                box.top >= Math.max(clip.top, sheetBox.top) - 0.5 &&
                box.bottom <= Math.min(clip.bottom, sheetBox.bottom) + 0.5,
            );
        }
        result.push({ text: element.textContent ?? "", column, visible, columns });
      });
    });
    return result;
  }, selector) as Promise<Placement[]>;
}

/**
 * Nothing shown is lost: every matched element is visible on the page of its column, no
 * element lies beyond the last page, the last page shows something, and the elements that
 * must stay whole lie in one column.
 */
async function expectNothingLost(
  result: RenderMeasurements,
  shown: string[],
  whole: string[],
): Promise<void> {
  expect(result.reportedPageCount).toBe(result.pageCount);
  // Empty elements (an entry without a title) take no room and show nothing.
  const checked = (await placements(shown.join(", "))).filter((p) => p.text.trim() !== "");
  expect(checked.length).toBeGreaterThan(0);
  const lost = checked.filter((p) => !p.visible || p.columns.some((c) => c >= result.pageCount));
  expect(lost).toEqual([]);
  expect(Math.max(...checked.flatMap((p) => p.columns))).toBe(result.pageCount - 1);
  const cut = (await placements(whole.join(", "))).filter((p) => p.columns.length > 1);
  expect(cut).toEqual([]);
}

/** Where the header of a template sits: the page indexes whose sheet shows one. */
function headerPages(selector: string): Promise<number[]> {
  return app.browser.execute((sel: string) => {
    const sheets = [
      ...document.querySelectorAll<HTMLElement>("#vitaloom-test-render .resume-page"),
    ];
    return sheets.flatMap((sheet, index) => {
      const header = sheet.querySelector<HTMLElement>(sel);
      if (!header) return [];
      const box = header.getBoundingClientRect();
      const page = sheet.getBoundingClientRect();
      const shows =
        box.right > page.left &&
        box.left < page.right &&
        box.bottom > page.top &&
        box.top < page.bottom;
      return shows ? [index] : [];
    });
  }, selector) as Promise<number[]>;
}

/** Box of the first element matching `selector` on a sheet, relative to that sheet. */
function boxOn(pageIndex: number, selector: string) {
  return app.browser.execute(
    (page: number, sel: string) => {
      const sheet = document.querySelectorAll<HTMLElement>("#vitaloom-test-render .resume-page")[
        page
      ];
      const element = sheet?.querySelector<HTMLElement>(sel);
      if (!sheet || !element) return null;
      const s = sheet.getBoundingClientRect();
      const b = element.getBoundingClientRect();
      const style = getComputedStyle(element);
      return {
        left: b.left - s.left,
        top: b.top - s.top,
        width: b.width,
        height: b.height,
        background: style.backgroundColor,
        color: style.color,
        filter: style.filter,
        text: element.innerText,
      };
    },
    pageIndex,
    selector,
  );
}

/** Texts of the matching elements on page 1's copy of the flow. */
function textsOn(selector: string): Promise<string[]> {
  return app.browser.execute(
    (sel: string) =>
      [
        ...document.querySelectorAll<HTMLElement>(
          `#vitaloom-test-render .resume-page[data-page-index="0"] ${sel}`,
        ),
      ].map((element) => element.innerText.replace(/\s+/g, " ").trim()),
    selector,
  ) as Promise<string[]>;
}

/**
 * With VITALOOM_SCREENSHOT_DIR set, saves the sheet of `pageIndex` scaled to fit the window
 * (`-full`) and its top at full size, for a person to compare with the design.
 */
async function screenshot(name: string, pageIndex = 0): Promise<void> {
  const dir = process.env.VITALOOM_SCREENSHOT_DIR;
  if (!dir) return;
  mkdirSync(dir, { recursive: true });
  const show = (zoom: string) =>
    app.browser.execute(
      (page: number, scale: string) => {
        const root = document.getElementById("vitaloom-test-render")!;
        root.style.zoom = scale;
        const sheets = root.querySelectorAll<HTMLElement>(".resume-page");
        sheets[page].scrollIntoView({ block: "start" });
      },
      pageIndex,
      zoom,
    );
  await show("0.68");
  await app.browser.saveScreenshot(join(dir, `${name}-full.png`));
  await show("1");
  await app.browser.saveScreenshot(join(dir, `${name}.png`));
}

/** Per template: the elements that show content, and those that must never be cut. */
const checks: Record<TemplateName, { shown: string[]; whole: string[] }> = {
  headerBand: {
    shown: [
      ".resume-hb-label",
      ".resume-hb-entry-title",
      ".resume-hb-second-line",
      ".resume-hb-paragraph",
      ".resume-hb-small",
      ".resume-hb-line",
      ".resume-hb-list-item",
      ".resume-hb-other-head",
    ],
    whole: [
      ".resume-hb-edu-cell",
      ".resume-hb-work-entry",
      ".resume-hb-keep",
      ".resume-hb-list-item",
    ],
  },
  executiveSplit: {
    shown: [
      ".resume-es-name",
      ".resume-es-job-title",
      ".resume-es-group-title",
      ".resume-es-item",
      ".resume-es-section-title",
      ".resume-es-entry-title",
      ".resume-es-paragraph",
      ".resume-es-bullets > li",
      ".resume-es-dot-row",
    ],
    whole: [
      ".resume-es-identity",
      ".resume-es-keep",
      ".resume-es-dated",
      ".resume-es-item",
      ".resume-es-dot-row",
    ],
  },
  timelineDeck: {
    shown: [
      ".resume-td-card-title",
      ".resume-td-card-item",
      ".resume-td-section-title",
      ".resume-td-entry-title",
      ".resume-td-entry-date",
      ".resume-td-entry-subtitle",
      ".resume-td-paragraph",
      ".resume-td-bullets > li",
    ],
    whole: [".resume-td-card", ".resume-td-entry", ".resume-td-keep"],
  },
  studioPanel: {
    shown: [
      ".resume-sp-group-title",
      ".resume-sp-item-text",
      ".resume-sp-section-title",
      ".resume-sp-entry-title",
      ".resume-sp-entry-date",
      ".resume-sp-entry-subtitle",
      ".resume-sp-paragraph",
      ".resume-sp-bullet",
    ],
    whole: [".resume-sp-keep", ".resume-sp-item", ".resume-sp-bullet"],
  },
};

describe("Header Band", () => {
  const { shown, whole } = checks.headerBand;

  it.each<Lang>(["zh", "en"])("lays out the %s sample without losing anything", async (lang) => {
    const result = await render(sample(lang), lang, "headerBand");
    await screenshot(`header-band-${lang}-1`);
    if (result.pageCount > 1) await screenshot(`header-band-${lang}-2`, 1);
    await expectNothingLost(result, shown, whole);
    expect(await headerPages(".resume-hb-header")).toEqual([0]);
  });

  it("paginates a long document: header on page 1 only, nothing lost or cut", async () => {
    const result = await render(longDoc(), "en", "headerBand");
    await screenshot("header-band-long-2", 1);
    expect(result.pageCount).toBeGreaterThanOrEqual(3);
    await expectNothingLost(result, shown, whole);
    expect(await headerPages(".resume-hb-header")).toEqual([0]);
  });

  it("lists the Chinese contact group in the header and the English extracted details", async () => {
    await render(sample("zh"), "zh", "headerBand");
    const zhRows = await textsOn(".resume-hb-contact-row");
    expect(zhRows).toEqual([
      "鲁国（今山东滕州）",
      "mozi@mohist.example",
      "约前 468 年 — 约前 376 年",
    ]);
    expect(
      await app.browser.execute(
        () =>
          document.querySelectorAll(
            '#vitaloom-test-render .resume-page[data-page-index="0"] .resume-hb-contact-row svg',
          ).length,
      ),
    ).toBe(3);
    const zhRow = await boxOn(0, ".resume-hb-contact-row");
    const zhPanel = await boxOn(0, ".resume-hb-panel");
    // Right-aligned: the row ends 24 px inside the panel's right edge.
    expect(zhRow!.left + zhRow!.width).toBeCloseTo(zhPanel!.left + zhPanel!.width - 24, 0);
    expect(await textsOn(".resume-hb-label")).not.toContain("基础信息");

    await render(sample("en"), "en", "headerBand");
    expect(await textsOn(".resume-hb-contact-row")).toEqual([]);
    expect(await textsOn(".resume-hb-contacts > div")).toEqual([
      "E. mozi@mohist.example",
      "L. State of Lu (today Tengzhou, Shandong)",
    ]);
    expect(await textsOn(".resume-hb-label")).toContain("PERSONAL DETAILS");
  });

  it("leaves every contact-titled group out of the body; the first fills the header", async () => {
    const group = (title: string, value: string) => ({
      title,
      items: [{ label: "Mail", value, icon: "FaEnvelope" }],
    });
    await render(
      doc({
        leftSections: [
          group("Contact", "first@x.org"),
          group("Personal Info", "second@x.org"),
          group("Skills", "Go"),
        ],
      }),
      "en",
      "headerBand",
    );
    expect(await textsOn(".resume-hb-contact-row")).toEqual(["Mail first@x.org"]);
    expect(await textsOn(".resume-hb-label")).toEqual(["SKILLS"]);
  });

  it("splits the name over two lines and sorts sections by kind", async () => {
    const section = (title: string, count = 1) => ({
      title,
      entries: Array.from({ length: count }, (_, i) => entry({ title: `${title} ${i}` })),
    });
    await render(
      doc({
        name: "  ada  king   lovelace ",
        theme: "red",
        mainSections: [
          section("Professional Experience"),
          section("Key Projects & Historical Achievements"),
          section("教育与传承", 2),
          section("Executive Summary"),
          section("Empty", 0),
        ],
      }),
      "en",
      "headerBand",
    );
    const first = await boxOn(0, ".resume-hb-first");
    const last = await boxOn(0, ".resume-hb-last");
    expect([first!.text, last!.text]).toEqual(["ADA", "KING LOVELACE"]);
    expect(first!.color).toMatch(/^oklch\(0\.208 0\.042 265\.755/);
    expect(last!.color).toBe("rgb(220, 38, 38)");
    expect(last!.top).toBeGreaterThanOrEqual(first!.top + first!.height + 4 - 0.5);
    const kinds = await app.browser.execute(() =>
      [
        ...document.querySelectorAll<HTMLElement>(
          '#vitaloom-test-render .resume-page[data-page-index="0"] .resume-hb-row',
        ),
      ].map((row) => row.dataset.kind),
    );
    expect(kinds).toEqual(["work", "projects", "education", "other"]);
    // Two education entries side by side.
    const cells = await app.browser.execute(() =>
      [
        ...document.querySelectorAll<HTMLElement>(
          '#vitaloom-test-render .resume-page[data-page-index="0"] .resume-hb-edu-cell',
        ),
      ].map((cell) => {
        const box = cell.getBoundingClientRect();
        return { left: box.left, top: box.top, width: box.width };
      }),
    );
    expect(cells).toHaveLength(2);
    expect(cells[1].top).toBe(cells[0].top);
    expect(cells[1].left - cells[0].left - cells[0].width).toBeCloseTo(16, 0);

    await render(doc({ name: "墨翟", mainSections: [section("教育")] }), "zh", "headerBand");
    expect(await textsOn(".resume-hb-last")).toEqual([]);
    expect(await textsOn(".resume-hb-first")).toEqual(["墨翟"]);
    // One education entry takes the full content width.
    const cell = await boxOn(0, ".resume-hb-edu-cell");
    expect(cell!.width).toBeCloseTo(713 - 713 * 0.22 - 20, 0);
  });

  it("bleeds the header to the page edges with a square greyscale portrait", async () => {
    await render({ ...sample("en"), title: "" }, "en", "headerBand");
    const header = await boxOn(0, ".resume-hb-header");
    expect(header).toMatchObject({ left: 0, top: 0 });
    // To the right edge of the sheet (793.7 px), past the whole-pixel flow.
    expect(header!.width).toBeGreaterThanOrEqual(793.7);
    expect(header!.height).toBeGreaterThanOrEqual(120);
    const portrait = await boxOn(0, ".resume-hb-portrait");
    expect(portrait).toMatchObject({ left: 0, top: 0 });
    expect(portrait!.width).toBeGreaterThanOrEqual(120);
    expect(portrait!.height).toBe(portrait!.width);
    // The grey is in the printable copy's pixels: a CSS filter would print as a black square.
    await app.browser.waitUntil(() =>
      app.browser.execute(
        () =>
          document.querySelector("#vitaloom-test-render .resume-hb-portrait img[data-toned]") !==
          null,
      ),
    );
    expect((await boxOn(0, ".resume-hb-portrait img"))!.filter).toBe("none");
    // The job title keeps its place when empty.
    expect(await textsOn(".resume-hb-job-title")).toEqual([""]);
    const flow = await boxOn(0, ".resume-flow");
    expect(flow).toMatchObject({ left: 40, top: 28, width: 713, height: 1066 });
    // 16 px below the header, then the body's 4 px padding.
    const row = await boxOn(0, ".resume-hb-row");
    expect(row!.top).toBeCloseTo(header!.height + 16 + 4, 0);
  });
  it("grows the square portrait with a panel taller than 120 px", async () => {
    await render(
      doc({
        name: "Ada Lovelace",
        leftSections: [
          {
            title: "Contact",
            items: Array.from({ length: 9 }, (_, i) => ({
              label: "",
              value: `+1 555 010${i}`,
              icon: "FaPhone",
            })),
          },
        ],
      }),
      "en",
      "headerBand",
    );
    const header = await boxOn(0, ".resume-hb-header");
    const portrait = await boxOn(0, ".resume-hb-portrait");
    const panel = await boxOn(0, ".resume-hb-panel");
    expect(header!.height).toBeGreaterThan(120);
    expect(portrait).toMatchObject({ top: 0, height: header!.height, width: header!.height });
    expect(panel!.left).toBe(portrait!.width);
  });
});

describe("Executive Split", () => {
  const { shown, whole } = checks.executiveSplit;

  it.each<Lang>(["zh", "en"])("lays out the %s sample without losing anything", async (lang) => {
    const result = await render(sample(lang), lang, "executiveSplit");
    await screenshot(`executive-split-${lang}-1`);
    if (result.pageCount > 1) await screenshot(`executive-split-${lang}-2`, 1);
    await expectNothingLost(result, shown, whole);
    expect(await headerPages(".resume-es-identity")).toEqual([0]);
  });

  it("paints the accent band on every page of a long document and loses nothing", async () => {
    const result = await render({ ...longDoc(), theme: "red" }, "en", "executiveSplit");
    await screenshot("executive-split-long-2", 1);
    expect(result.pageCount).toBeGreaterThanOrEqual(3);
    await expectNothingLost(result, shown, whole);
    expect(await headerPages(".resume-es-identity")).toEqual([0]);
    for (let page = 0; page < result.pageCount; page += 1) {
      const band = await boxOn(page, ".resume-es-band");
      expect(band).toMatchObject({ left: 0, top: 0, width: 302, background: "rgb(220, 38, 38)" });
      expect(band!.height).toBeCloseTo(1122.5, 0);
    }
    expect((await boxOn(0, ".resume-es-name"))!.color).toBe("rgb(255, 255, 255)");
    expect((await boxOn(0, ".resume-es-section-title"))!.color).toBe("rgb(220, 38, 38)");
    expect((await boxOn(0, ".resume-es-rail-date"))!.color).toBe("rgb(220, 38, 38)");
    const side = await boxOn(0, ".resume-flow");
    expect(side).toMatchObject({ left: 24, top: 24, width: 254, height: 1074 });
    const main = await app.browser.execute(() => {
      const sheet = document.querySelector<HTMLElement>("#vitaloom-test-render .resume-page")!;
      const flow = sheet.querySelectorAll<HTMLElement>(".resume-flow")[1].getBoundingClientRect();
      const s = sheet.getBoundingClientRect();
      return { left: flow.left - s.left, width: flow.width };
    });
    expect(main).toEqual({ left: 334, width: 427 });
  });

  it("draws accent dots for undated lines and the slate 300 rail between end and start", async () => {
    await render(
      doc({
        theme: "red",
        mainSections: [
          {
            title: "Work",
            entries: [
              entry({ title: "Undated", description: ["one", "two"] }),
              entry({ title: "Dated", startDate: "2019", endDate: "2021", description: ["x"] }),
            ],
          },
        ],
      }),
      "en",
      "executiveSplit",
    );
    const dots = await app.browser.execute(() =>
      [
        ...document.querySelectorAll<HTMLElement>(
          '#vitaloom-test-render .resume-page[data-page-index="0"] .resume-es-dot',
        ),
      ].map((dot) => getComputedStyle(dot).backgroundColor),
    );
    expect(dots).toEqual(["rgb(220, 38, 38)", "rgb(220, 38, 38)"]);
    expect(await textsOn(".resume-es-rail > *")).toEqual(["2021", "", "2019"]);
    const line = await boxOn(0, ".resume-es-rail-line");
    expect(line!.background).toMatch(/^oklch\(0\.869 0\.022 252\.89/);
    const title = await boxOn(0, ".resume-es-dated .resume-es-entry-title");
    const rail = await boxOn(0, ".resume-es-rail");
    expect(rail!.left + rail!.width).toBeLessThan(title!.left);
  });
  it("keeps a heading with the first line of a long undated entry, which may then break", async () => {
    const result = await render(
      doc({
        mainSections: [
          // Two entries of 30 lines: the second fits a page but not what is left of page 1.
          {
            title: "Intro",
            entries: [entry({ description: Array.from({ length: 30 }, (_, i) => `Intro ${i}`) })],
          },
          {
            title: "Notes",
            entries: [entry({ description: Array.from({ length: 30 }, (_, i) => `Note ${i}`) })],
          },
        ],
      }),
      "en",
      "executiveSplit",
    );
    expect(result.pageCount).toBe(2);
    const rows = (await placements(".resume-es-dot-row")).slice(30);
    const [heading] = (await placements(".resume-es-section-title")).slice(1);
    expect(heading.column).toBe(0);
    expect(rows[0].column).toBe(0);
    expect(rows.at(-1)!.column).toBe(1);
    expect(rows.filter((row) => row.columns.length > 1)).toEqual([]);
  });
});

describe("Timeline Deck", () => {
  const { shown, whole } = checks.timelineDeck;

  it.each<Lang>(["zh", "en"])("lays out the %s sample without losing anything", async (lang) => {
    const result = await render(sample(lang), lang, "timelineDeck");
    await screenshot(`timeline-deck-${lang}-1`);
    if (result.pageCount > 1) await screenshot(`timeline-deck-${lang}-2`, 1);
    await expectNothingLost(result, shown, whole);
    expect(await headerPages(".resume-td-band")).toEqual([0]);
  });

  it("paginates a long document with whole cards in both columns", async () => {
    const result = await render(longDoc(), "en", "timelineDeck");
    await screenshot("timeline-deck-long-2", 1);
    expect(result.pageCount).toBeGreaterThanOrEqual(3);
    await expectNothingLost(result, shown, whole);
    expect(await headerPages(".resume-td-band")).toEqual([0]);
    // Side cards continue on page 2 too.
    const cards = await placements(".resume-td-card");
    expect(Math.max(...cards.map((card) => card.column))).toBeGreaterThan(0);
  });

  it("shows the title fallback and an empty contact block when there is nothing to show", async () => {
    for (const [lang, fallback] of [
      ["zh", "职位"],
      ["en", "TITLE"],
    ] as const) {
      await render(
        doc({
          name: "Ada",
          leftSections: [
            {
              title: "Contact",
              items: [
                { label: "", value: "1990", icon: "FaCalendarAlt" },
                { label: "Mail", value: "a@b.c", icon: "FaEnvelopeOpen" },
              ],
            },
          ],
        }),
        lang,
        "timelineDeck",
      );
      expect(await textsOn(".resume-td-job-title")).toEqual([fallback]);
      expect(await textsOn(".resume-td-contacts > *")).toEqual([]);
    }
  });

  it("bleeds the accent band to the page edges with the 88 px portrait strip", async () => {
    await render({ ...sample("en"), theme: "emerald" }, "en", "timelineDeck");
    const band = await boxOn(0, ".resume-td-band");
    expect(band).toMatchObject({ left: 0, top: 0, background: "rgb(5, 150, 105)" });
    expect(band!.width).toBeGreaterThanOrEqual(793.7);
    expect(band!.height).toBeGreaterThanOrEqual(130);
    const portrait = await boxOn(0, ".resume-td-portrait");
    expect(portrait).toMatchObject({ left: 0, top: 0, width: 88, height: band!.height });
    expect((await boxOn(0, ".resume-td-portrait img"))!.filter).toBe("none");
    const flow = await boxOn(0, ".resume-flow");
    expect(flow).toMatchObject({ left: 32, top: 28, width: 729, height: 1066 });
    // Side cards take 34 % of the width, the timeline the rest after a 24 px gap.
    const side = await boxOn(0, ".resume-td-card");
    const main = await boxOn(0, ".resume-td-section");
    expect(side!.width).toBeCloseTo(729 * 0.34, 0);
    expect(main!.left - (side!.left + side!.width)).toBeCloseTo(24, 0);
    // The dot sits centred on the timeline line, 6 px below the entry's top.
    const dot = await boxOn(0, ".resume-td-dot");
    const line = await boxOn(0, ".resume-td-line");
    const card = await boxOn(0, ".resume-td-entry");
    expect(dot!.left + dot!.width / 2).toBeCloseTo(line!.left + line!.width / 2, 1);
    expect(dot!.top - card!.top).toBeCloseTo(6, 1);
    expect(dot!.background).toBe("rgb(5, 150, 105)");
  });
});

describe("Studio Panel", () => {
  const { shown, whole } = checks.studioPanel;

  it.each<Lang>(["zh", "en"])("lays out the %s sample without losing anything", async (lang) => {
    const result = await render(sample(lang), lang, "studioPanel");
    await screenshot(`studio-panel-${lang}-1`);
    if (result.pageCount > 1) await screenshot(`studio-panel-${lang}-2`, 1);
    await expectNothingLost(result, shown, whole);
    expect(await headerPages(".resume-sp-header")).toEqual([0]);
  });

  it("starts the columns and the band below the header on page 1 and at the top later", async () => {
    const result = await render(longDoc(), "en", "studioPanel");
    await screenshot("studio-panel-long-2", 1);
    expect(result.pageCount).toBeGreaterThanOrEqual(3);
    await expectNothingLost(result, shown, whole);
    expect(await headerPages(".resume-sp-header")).toEqual([0]);
    const header = await boxOn(0, ".resume-sp-header");
    expect(header).toMatchObject({ left: 0, top: 0, height: 136 });
    expect((await boxOn(0, ".resume-sp-header-grid"))!.height).toBe(120);
    expect((await boxOn(0, ".resume-sp-portrait"))!.width).toBe(86);
    const firstBand = await boxOn(0, ".resume-sp-band");
    expect(firstBand).toMatchObject({ left: 0, top: 148, width: 333 });
    // The first lines of both columns on page 1 and on page 2.
    const tops = (page: number) =>
      app.browser.execute((index: number) => {
        const sheet = document.querySelectorAll<HTMLElement>("#vitaloom-test-render .resume-page")[
          index
        ];
        const top = sheet.getBoundingClientRect().top;
        return [
          ".resume-sp-group-title, .resume-sp-item",
          ".resume-sp-section-title, .resume-sp-entry-title, .resume-sp-bullet",
        ].map((sel) => {
          const windows = sheet.querySelectorAll<HTMLElement>(".resume-page-window");
          const clip = windows[sel.startsWith(".resume-sp-group") ? 0 : 1].getBoundingClientRect();
          const seen = [...sheet.querySelectorAll<HTMLElement>(sel)]
            .map((element) => element.getBoundingClientRect())
            .filter((box) => box.left >= clip.left && box.right <= clip.right && box.height > 0);
          return Math.min(...seen.map((box) => box.top)) - top;
        });
      }, page);
    expect(await tops(0)).toEqual([148, 148]);
    expect(await tops(1)).toEqual([24, 24]);
    const band = await boxOn(1, ".resume-sp-band");
    expect(band).toMatchObject({ left: 0, top: 0, width: 333 });
    expect(band!.height).toBeCloseTo(1122.5, 0);
  });

  it("draws the bars by position, whatever the text", async () => {
    await render(
      doc({
        leftSections: [
          {
            title: "Skills",
            items: Array.from({ length: 6 }, (_, i) => ({
              label: i % 2 ? "Level" : "",
              value: "x".repeat(i * 7 + 1),
              icon: "",
            })),
          },
        ],
      }),
      "en",
      "studioPanel",
    );
    const widths = await app.browser.execute(() =>
      [
        ...document.querySelectorAll<HTMLElement>(
          '#vitaloom-test-render .resume-page[data-page-index="0"] .resume-sp-track',
        ),
      ].map((track) => {
        const bar = track.firstElementChild!.getBoundingClientRect().width;
        return Math.round((bar / track.getBoundingClientRect().width) * 100);
      }),
    );
    expect(widths).toEqual([35, 52, 69, 86, 47, 64]);
  });

  it("keeps the contact strip at its height when empty and wraps a long address inside it", async () => {
    await render(doc({ name: "Ada" }), "en", "studioPanel");
    const empty = await boxOn(0, ".resume-sp-strip");
    expect(empty!.text.trim()).toBe("");
    await render(
      doc({
        name: "Ada",
        leftSections: [
          {
            title: "Contact",
            items: [
              {
                label: "",
                value: `${"very.long.name".repeat(12)}@example.com`,
                icon: "FaEnvelope",
              },
              { label: "", value: "+1 555 0100", icon: "FaPhone" },
            ],
          },
        ],
      }),
      "en",
      "studioPanel",
    );
    // The strip grows by the address's extra lines and the columns start that much lower.
    const strip = await boxOn(0, ".resume-sp-strip");
    expect(strip!.height).toBeGreaterThan(empty!.height);
    expect(await textsOn(".resume-sp-contact")).toEqual([
      "+1 555 0100",
      `${"very.long.name".repeat(12)}@example.com`,
    ]);
    const wrapped = await app.browser.execute(() => {
      const text = document.querySelector<HTMLElement>(
        '#vitaloom-test-render .resume-sp-contact[data-field="email"] .resume-sp-contact-text',
      )!;
      return {
        overflow: text.scrollWidth > text.clientWidth,
        right:
          text.getBoundingClientRect().right -
          text.closest(".resume-page")!.getBoundingClientRect().right,
      };
    });
    expect(wrapped.overflow).toBe(false);
    expect(wrapped.right).toBeLessThanOrEqual(-16);
    const band = await boxOn(0, ".resume-sp-band");
    expect(band!.top).toBeGreaterThanOrEqual(148 + strip!.height - empty!.height - 1);
  });
});

describe("end of the flow", () => {
  it("never adds an empty page as the content grows across a page break", async () => {
    for (const template of Object.keys(checks) as TemplateName[]) {
      const counts = new Set<number>();
      // Entries of a few lines each: one more entry at a time pushes the end of the flow
      // past the foot of page 1.
      for (let count = 4; count <= 17; count += 1) {
        const data = doc({
          name: "Ada",
          leftSections: [{ title: "Skills", items: [{ label: "", value: "Go", icon: "FaCode" }] }],
          mainSections: [
            {
              title: "Notes",
              entries: Array.from({ length: count }, (_, i) =>
                entry({
                  title: `Note ${i}`,
                  description: [`First line of ${i}`, `Second line of ${i}`, `Third line of ${i}`],
                }),
              ),
            },
          ],
        });
        const result = await render(data, "en", template);
        counts.add(result.pageCount);
        await expectNothingLost(result, checks[template].shown, checks[template].whole);
      }
      // The sweep crossed the foot of page 1.
      expect(counts.has(1) && counts.has(2), template).toBe(true);
    }
    // Some sixty renders: slow on a loaded machine.
  }, 240_000);
});

describe("portrait", () => {
  it("is a button with the upload label on page 1 only", async () => {
    for (const template of Object.keys(checks) as TemplateName[]) {
      for (const lang of ["zh", "en"] as const) {
        const result = await render(longDoc(), lang, template);
        expect(result.pageCount).toBeGreaterThan(1);
        const buttons = await app.browser.execute(() =>
          [
            ...document.querySelectorAll<HTMLElement>(
              "#vitaloom-test-render .resume-page .resume-avatar-button",
            ),
          ].map((button) => [
            Number(button.closest<HTMLElement>(".resume-page")!.dataset.pageIndex),
            button.getAttribute("aria-label"),
            button.querySelector(".resume-avatar-placeholder")?.textContent,
          ]),
        );
        const placeholder =
          template === "executiveSplit"
            ? { zh: "暂无头像", en: "No Photo" }[lang]
            : { zh: "照片", en: "Photo" }[lang];
        expect(buttons, template).toEqual([
          [0, { zh: "上传头像", en: "Upload profile photo" }[lang], placeholder],
        ]);
      }
    }
  });
});
