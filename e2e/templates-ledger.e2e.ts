import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Lang, ResumeData } from "../web/document";
import type { RunningApp } from "./harness";
import {
  doc as emptyDoc,
  entry,
  jobs,
  renderResume as renderWith,
  sample,
  startRenderApp,
} from "./render-support";

// Minimal Ledger and Profile Mosaic in the real web engine, through the test-only render
// hooks of the page (window.__vitaloomTest).

let app: RunningApp;

beforeAll(async () => {
  app = await startRenderApp();
});

afterAll(async () => {
  await app?.stop();
});

type Template = "minimalLedger" | "profileMosaic";

const renderResume = (data: ResumeData, lang: Lang, template: Template) =>
  renderWith(app, data, lang, template);

/** A document with a name and a job title. */
const doc = (fields: Partial<ResumeData> = {}): ResumeData =>
  emptyDoc({ name: "Alexandra Example", title: "Staff Engineer", ...fields });

function skills(groups: number, items: number): ResumeData["leftSections"] {
  return Array.from({ length: groups }, (_, group) => ({
    title: `Group ${group + 1}`,
    items: Array.from({ length: items }, (_, item) => ({
      label: item % 2 === 0 ? "Skill" : "",
      value: `Item ${group + 1}.${item + 1}`,
      icon: "FaCode",
    })),
  }));
}

/** A document of several pages in both templates: the sample's content three times over. */
function longDocument(lang: Lang): ResumeData {
  const base = sample(lang);
  return {
    ...base,
    leftSections: [...base.leftSections, ...skills(6, 9)],
    mainSections: [
      ...base.mainSections,
      jobs(12),
      ...base.mainSections,
      {
        title: "Talks",
        entries: Array.from({ length: 10 }, (_, i) =>
          entry({
            title: `Talk ${i}`,
            date: "2021",
            description: [`A single long paragraph for talk ${i}. `.repeat(7)],
          }),
        ),
      },
      ...base.mainSections,
    ],
  };
}

interface Layout {
  /** Texts whose line (or box) lies outside the visible window of its page. */
  lost: string[];
  /** Blocks kept whole that are cut across columns. */
  cut: string[];
  /** The last column any checked line lies in. */
  lastColumn: number;
  checked: number;
}

/**
 * For each line of text matched by `lines` and each box matched by `boxes` in the page-1
 * flows: the column it lies in, and whether its copy on that column's sheet is inside that
 * sheet's window (the clip box, 12 px beyond the column). Blocks matched by `whole` must lie
 * in one column.
 */
function layout(lines: string, boxes: string, whole: string): Promise<Layout> {
  return app.browser.execute(
    (lineSel: string, boxSel: string, wholeSel: string) => {
      const root = document.getElementById("vitaloom-test-render")!;
      const sheets = [...root.querySelectorAll<HTMLElement>(".resume-page")];
      const windowsOf = (sheet: HTMLElement) => [
        ...sheet.querySelectorAll<HTMLElement>(".resume-page-window"),
      ];
      const textRects = (element: Element) => {
        const range = document.createRange();
        range.selectNodeContents(element);
        return [...range.getClientRects()].filter((rect) => rect.width > 0 && rect.height > 0);
      };
      const boxRects = (element: Element) =>
        [...element.getClientRects()].filter((rect) => rect.width > 0 || rect.height > 0);
      const result = { lost: [] as string[], cut: [] as string[], lastColumn: 0, checked: 0 };
      windowsOf(sheets[0]).forEach((pageWindow, flowIndex) => {
        const flow = pageWindow.querySelector<HTMLElement>(".resume-flow")!;
        const flowBox = flow.getBoundingClientRect();
        const stride = flowBox.width + 96;
        const columnOf = (rect: DOMRect) => Math.floor((rect.left - flowBox.left + 48) / stride);
        const check = (selector: string, rectsOf: (element: Element) => DOMRect[]) => {
          if (selector === "") return;
          flow.querySelectorAll(selector).forEach((element, index) => {
            rectsOf(element).forEach((rect, part) => {
              result.checked += 1;
              const column = columnOf(rect);
              result.lastColumn = Math.max(result.lastColumn, column);
              const sheet = sheets[column];
              const label = `${element.textContent} (column ${column})`;
              if (!sheet) {
                result.lost.push(label);
                return;
              }
              const windowOnSheet = windowsOf(sheet)[flowIndex];
              const copy = rectsOf(windowOnSheet.querySelectorAll(selector)[index])[part];
              const clip = windowOnSheet.getBoundingClientRect();
              const inside =
                copy &&
                copy.left >= clip.left - 0.5 &&
                copy.right <= clip.right + 0.5 &&
                copy.top >= clip.top - 0.5 &&
                copy.bottom <= clip.bottom + 0.5;
              if (!inside) result.lost.push(label);
            });
          });
        };
        check(lineSel, textRects);
        check(boxSel, boxRects);
        if (wholeSel === "") return;
        flow.querySelectorAll(wholeSel).forEach((element) => {
          const columns = new Set(boxRects(element).map(columnOf));
          if (columns.size > 1) result.cut.push(element.textContent ?? "");
        });
      });
      return result;
    },
    lines,
    boxes,
    whole,
  ) as Promise<Layout>;
}

const ledgerLines = [
  ".resume-ml-name",
  ".resume-ml-job-title",
  ".resume-ml-contacts > *",
  ".resume-ml-label",
  ".resume-lp-entry-title",
  ".resume-lp-entry-date",
  ".resume-ml-subtitle",
  ".resume-ml-paragraph",
  ".resume-ml-dot-text",
  ".resume-ml-item-lead",
].join(", ");
// A cut-off value ends in an ellipsis: its box, not its full text, is what shows.
const ledgerBoxes = ".resume-ml-item-value, .resume-ml-bar, .resume-ml-dot";
const ledgerWhole =
  ".resume-ml-header, .resume-ml-row-lead, .resume-lp-keep, .resume-lp-entry-head, .resume-ml-dot-row, .resume-ml-item";

const mosaicLines = [
  ".resume-pm-heading",
  ".resume-lp-entry-title",
  ".resume-lp-entry-date",
  ".resume-pm-subtitle",
  ".resume-pm-paragraph",
  ".resume-pm-item",
].join(", ");
const mosaicBoxes = ".resume-pm-marker";
const mosaicWhole = ".resume-lp-keep, .resume-lp-entry-head, .resume-pm-head, .resume-pm-item";

const checks: Record<Template, [string, string, string]> = {
  minimalLedger: [ledgerLines, ledgerBoxes, ledgerWhole],
  profileMosaic: [mosaicLines, mosaicBoxes, mosaicWhole],
};

/** Geometry of the sheets, relative to each sheet's top left corner. */
interface SheetBox {
  flows: { left: number; top: number; width: number; height: number; spacer: number }[];
  header: { height: number; bottom: number } | null;
  band: { left: number; top: number; width: number; bottom: number } | null;
  sheetHeight: number;
  /** Top of the first content block of each flow (page 1 shows it). */
  contentTops: number[];
}

function sheetBoxes(): Promise<SheetBox[]> {
  return app.browser.execute(() => {
    const root = document.getElementById("vitaloom-test-render")!;
    return [...root.querySelectorAll<HTMLElement>(".resume-page")].map((sheet) => {
      const origin = sheet.getBoundingClientRect();
      const rel = (element: Element) => {
        const box = element.getBoundingClientRect();
        return {
          left: box.left - origin.left,
          top: box.top - origin.top,
          width: box.width,
          height: box.height,
          bottom: box.bottom - origin.top,
        };
      };
      const windows = [...sheet.querySelectorAll<HTMLElement>(".resume-page-window")];
      const flows = windows.map((element) => element.querySelector<HTMLElement>(".resume-flow")!);
      const header = sheet.querySelector(".resume-pm-header");
      const band = sheet.querySelector(".resume-pm-band");
      return {
        // The window is the clip box, 12 px beyond the column on every side; the flow itself
        // is shifted sideways on later pages.
        flows: windows.map((element, index) => {
          const { left, top, width, height } = rel(element);
          const spacer = flows[index].querySelector(":scope > .resume-flow-spacer");
          return {
            left: left + 12,
            top: top + 12,
            width: width - 24,
            height: height - 24,
            spacer: spacer ? rel(spacer).height : 0,
          };
        }),
        header: header ? { height: rel(header).height, bottom: rel(header).bottom } : null,
        band: band ? rel(band) : null,
        sheetHeight: origin.height,
        contentTops: flows.map((flow) => {
          const first = flow.querySelector(":scope > :not(.resume-flow-spacer) > *");
          // A block cut by a column break has one box per column: the first is on page 1.
          const box = first?.getClientRects()[0];
          return box ? box.top - origin.top : NaN;
        }),
      };
    });
  }) as Promise<SheetBox[]>;
}

/** The top and the bottom of one sheet (the window is shorter than a page). */
async function screenshot(name: string, pageIndex: number): Promise<void> {
  const dir = process.env.VITALOOM_SCREENSHOT_DIR;
  if (!dir) return;
  for (const part of ["top", "bottom"] as const) {
    // Scrolled, then two frames so that the screenshot shows the scrolled view.
    await app.browser.executeAsync(
      (index: number, bottom: boolean, done: () => void) => {
        const root = document.getElementById("vitaloom-test-render")!;
        const sheet = root.querySelectorAll<HTMLElement>(".resume-page")[index];
        root.scrollTo(
          0,
          bottom
            ? sheet.offsetTop + sheet.offsetHeight + 16 - root.clientHeight
            : sheet.offsetTop - 16,
        );
        requestAnimationFrame(() => requestAnimationFrame(() => done()));
      },
      pageIndex,
      part === "bottom",
    );
    await app.browser.saveScreenshot(`${dir}/${name}-${part}.png`);
  }
}

describe.each(["minimalLedger", "profileMosaic"] as const)("%s pagination", (template) => {
  const [lines, boxes, whole] = checks[template];

  it.each([
    ["zh sample", "zh", () => sample("zh")],
    ["en sample", "en", () => sample("en")],
    ["zh long document", "zh", () => longDocument("zh")],
    ["en long document", "en", () => longDocument("en")],
  ] as const)(
    "%s: right page count, nothing lost or cut, header on page 1",
    async (name, lang, make) => {
      const result = await renderResume(make(), lang, template);
      const placed = await layout(lines, boxes, whole);
      expect(placed.checked).toBeGreaterThan(20);
      expect(placed.lost).toEqual([]);
      expect(placed.cut).toEqual([]);
      // No page missing and no empty page at the end.
      expect(result.pageCount).toBe(placed.lastColumn + 1);
      expect(result.reportedPageCount).toBe(result.pageCount);
      if (name.includes("long")) expect(result.pageCount).toBeGreaterThanOrEqual(3);

      const headers = await app.browser.execute(
        (selector: string) =>
          [...document.querySelectorAll("#vitaloom-test-render .resume-page")].map(
            (sheet) => sheet.querySelectorAll(selector).length,
          ),
        template === "minimalLedger" ? ".resume-ml-header" : ".resume-pm-header",
      );
      if (template === "profileMosaic") {
        expect(headers).toEqual(headers.map((_, index) => (index === 0 ? 1 : 0)));
      } else {
        // In the flow: every sheet holds the whole flow, and only column 1 shows the header.
        const header = await layout("", ".resume-ml-header", "");
        expect(header.lastColumn).toBe(0);
      }
      await screenshot(`${template}-${name.replace(/ /g, "-")}-p1`, 0);
      if (result.pageCount > 1) await screenshot(`${template}-${name.replace(/ /g, "-")}-p2`, 1);
    },
  );
});

const near = (value: number, expected: number) => Math.abs(value - expected) <= 0.5;

describe("geometry", () => {
  it("Minimal Ledger: one clipped window 729 × 1058 at 32, 32 on every page", async () => {
    const result = await renderResume(longDocument("en"), "en", "minimalLedger");
    const sheets = await sheetBoxes();
    expect(sheets).toHaveLength(result.pageCount);
    for (const sheet of sheets) {
      expect(sheet.flows).toHaveLength(1);
      expect(sheet.flows[0]).toEqual({ left: 32, top: 32, width: 729, height: 1058, spacer: 0 });
    }
    const clipped = await app.browser.execute(() =>
      [...document.querySelectorAll("#vitaloom-test-render .resume-page-window")].every(
        (element) => element.getAttribute("data-clipped") === "true",
      ),
    );
    expect(clipped).toBe(true);
  });

  it("Profile Mosaic: the header's height places the band and both columns on page 1", async () => {
    const result = await renderResume(longDocument("zh"), "zh", "profileMosaic");
    const [first, ...later] = await sheetBoxes();
    expect(later.length).toBe(result.pageCount - 1);
    const header = first.header!;
    const height = Math.ceil(header.height - 0.01);
    expect(height).toBeGreaterThan(212);
    expect(first.flows.map(({ spacer, ...box }) => [box, spacer])).toEqual([
      [{ left: 20, top: 20, width: 262, height: 1082 }, height],
      [{ left: 322, top: 20, width: 451, height: 1082 }, height],
    ]);
    // Both columns start 20 px below the header; the band starts right at it.
    for (const top of first.contentTops) expect(near(top, height + 20), `${top}`).toBe(true);
    expect(first.band!.left).toBe(0);
    expect(first.band!.width).toBe(302);
    expect(first.band!.top).toBe(height);
    expect(near(first.band!.bottom, first.sheetHeight)).toBe(true);
    for (const sheet of later) {
      expect(sheet.header).toBeNull();
      expect(sheet.band!.top).toBe(0);
      expect(near(sheet.band!.bottom, sheet.sheetHeight)).toBe(true);
      expect(sheet.flows.map((flow) => [flow.left, flow.top, flow.width, flow.height])).toEqual([
        [20, 20, 262, 1082],
        [322, 20, 451, 1082],
      ]);
    }
    const colour = await app.browser.execute(
      () =>
        getComputedStyle(document.querySelector("#vitaloom-test-render .resume-pm-band")!)
          .backgroundColor,
    );
    expect(colour).toBe("rgba(37, 99, 235, 0.1)");
  });
});

describe("Profile Mosaic header", () => {
  const contact = (count: number): ResumeData["leftSections"][number] => ({
    title: "Contact",
    items: Array.from({ length: count }, (_, index) => ({
      label: "Hidden label",
      value: `contact-line-${index + 1}@example.com`,
      icon: index % 2 === 0 ? "FaEnvelope" : "FaPhone",
    })),
  });
  const withContacts = (count: number, entries: number) =>
    doc({ leftSections: [contact(count)], mainSections: [jobs(entries)] });

  it("grows with a longer contact list; spacer, band and page count follow", async () => {
    // The most entries that fit page 1 under the short header.
    let entries = 1;
    while (
      (await renderResume(withContacts(2, entries + 1), "en", "profileMosaic")).pageCount === 1
    )
      entries += 1;
    const short = await renderResume(withContacts(2, entries), "en", "profileMosaic");
    expect(short.pageCount).toBe(1);
    const [shortSheet] = await sheetBoxes();

    // Same template instance, longer list: the header is measured again.
    const long = await renderResume(withContacts(10, entries), "en", "profileMosaic");
    const [longSheet] = await sheetBoxes();
    const grown = longSheet.header!.height - shortSheet.header!.height;
    expect(grown).toBeGreaterThan(8 * 15);
    expect(longSheet.band!.top).toBe(Math.ceil(longSheet.header!.height - 0.01));
    expect(longSheet.flows[1].spacer).toBe(longSheet.band!.top);
    expect(near(longSheet.contentTops[1], longSheet.band!.top + 20)).toBe(true);
    expect(long.pageCount).toBe(2);
    expect(long.reportedPageCount).toBe(2);
    const placed = await layout(mosaicLines, mosaicBoxes, mosaicWhole);
    expect(placed.lost).toEqual([]);
    expect(placed.lastColumn).toBe(1);

    // And back: the header shrinks and the second page goes.
    const back = await renderResume(withContacts(2, entries), "en", "profileMosaic");
    expect(back.pageCount).toBe(1);
    expect((await sheetBoxes())[0].band!.top).toBe(shortSheet.band!.top);
  });

  it.each([
    [
      "zh",
      ["鲁国（今山东滕州）", "mozi@mohist.example", "约前 468 年 — 约前 376 年"],
      3,
      "基础信息",
    ],
    [
      "en",
      ["mozi@mohist.example", "State of Lu (today Tengzhou, Shandong)"],
      0,
      "Personal Details",
    ],
  ] as const)(
    "%s sample: the panel's contact list, its icons, and the first side group",
    async (lang, contacts, icons, firstSideTitle) => {
      await renderResume(sample(lang), lang, "profileMosaic");
      const panel = await app.browser.execute(() => {
        const root = document.querySelector("#vitaloom-test-render .resume-pm-panel")!;
        const side = document.querySelector("#vitaloom-test-render .resume-pm-side")!;
        return {
          lines: [...root.querySelectorAll(".resume-pm-contact")].map((line) => line.textContent),
          icons: [...root.querySelectorAll(".resume-pm-contact > svg")].map(
            (svg) => svg.getBoundingClientRect().width,
          ),
          sideTitles: [...side.querySelectorAll(".resume-pm-heading")].map((h) => h.textContent),
        };
      });
      expect(panel.lines).toEqual(contacts);
      expect(panel.icons).toEqual(Array.from({ length: icons }, () => 11));
      expect(panel.sideTitles.includes(firstSideTitle)).toBe(lang === "en");
    },
  );

  it("draws the portrait as an 80 px greyscale circle that opens the picker", async () => {
    await renderResume(doc({ avatarUrl: "/resume/uifaces-avatar.jpg" }), "en", "profileMosaic");
    await app.browser.waitUntil(() =>
      app.browser.execute(() => {
        const image = document.querySelector<HTMLImageElement>(
          "#vitaloom-test-render .resume-pm-avatar img[data-toned]",
        );
        return image?.complete === true && image.naturalWidth > 0;
      }),
    );
    const avatar = await app.browser.execute(() => {
      const slot = document.querySelector<HTMLElement>("#vitaloom-test-render .resume-pm-avatar")!;
      const image = slot.querySelector("img")!;
      const box = slot.getBoundingClientRect();
      return {
        size: [box.width, box.height],
        radius: getComputedStyle(slot).borderTopLeftRadius,
        filter: getComputedStyle(image).filter,
        label: slot.querySelector("button")?.getAttribute("aria-label"),
        // The grey is in the pixels of the printable copy, so print shows it too.
        colourSpread: (() => {
          const canvas = document.createElement("canvas");
          canvas.width = image.naturalWidth;
          canvas.height = image.naturalHeight;
          const context = canvas.getContext("2d")!;
          context.drawImage(image, 0, 0);
          const { data } = context.getImageData(0, 0, canvas.width, canvas.height);
          let spread = 0;
          for (let i = 0; i < data.length; i += 4) {
            spread = Math.max(
              spread,
              Math.abs(data[i]! - data[i + 1]!),
              Math.abs(data[i + 1]! - data[i + 2]!),
            );
          }
          return spread;
        })(),
      };
    });
    expect(avatar).toMatchObject({
      size: [80, 80],
      radius: "9999px",
      filter: "none",
      label: "Upload profile photo",
    });
    expect(avatar.colourSpread).toBeLessThanOrEqual(8);
  });
});

describe("Minimal Ledger rows", () => {
  it("cuts a long side value with an ellipsis on one line; labels stay in 18 %", async () => {
    await renderResume(
      doc({
        leftSections: [
          {
            title: "Links",
            items: [
              { label: "Page", value: "a very long value that goes on ".repeat(8), icon: "FaBook" },
              { label: "", value: "Alone", icon: "FaBook" },
            ],
          },
        ],
      }),
      "en",
      "minimalLedger",
    );
    const measured = await app.browser.execute(() => {
      const root = document.querySelector(
        '#vitaloom-test-render .resume-page[data-page-index="0"]',
      )!;
      const value = root.querySelector<HTMLElement>(".resume-ml-item-value")!;
      const label = root.querySelector<HTMLElement>(".resume-ml-label")!;
      const content = root.querySelector<HTMLElement>(".resume-ml-content")!;
      const bar = root.querySelector<HTMLElement>(".resume-ml-bar")!.getBoundingClientRect();
      return {
        overflowing: value.scrollWidth > value.clientWidth,
        ellipsis: getComputedStyle(value).textOverflow,
        oneLine: value.getBoundingClientRect().height < 20,
        labelWidth: label.getBoundingClientRect().width,
        gap: content.getBoundingClientRect().left - label.getBoundingClientRect().right,
        bar: [bar.width, bar.height],
      };
    });
    expect(measured).toEqual({
      overflowing: true,
      ellipsis: "ellipsis",
      oneLine: true,
      labelWidth: expect.closeTo(729 * 0.18, 1) as number,
      gap: 24,
      bar: [64, 8],
    });
  });
});

describe("headings across a page break", () => {
  /** Which column each element matched by `selector` starts in, in the page-1 flows. */
  function startColumns(selector: string): Promise<number[]> {
    return app.browser.execute((sel: string) => {
      const sheet = document.querySelector("#vitaloom-test-render .resume-page")!;
      return [...sheet.querySelectorAll<HTMLElement>(".resume-flow")].flatMap((flow) => {
        const left = flow.getBoundingClientRect().left;
        const stride = flow.getBoundingClientRect().width + 96;
        return [...flow.querySelectorAll(sel)].map((element) =>
          Math.floor((element.getClientRects()[0].left - left + 48) / stride),
        );
      });
    }, selector) as Promise<number[]>;
  }

  it.each([
    ["minimalLedger", ".resume-ml-label", ".resume-ml-row-lead .resume-lp-entry-title"],
    [
      "profileMosaic",
      ".resume-pm-main .resume-pm-heading",
      ".resume-pm-section-head + .resume-lp-entry-head > .resume-lp-entry-title",
    ],
  ] as const)(
    "%s keeps each section title with its first entry",
    async (template, titles, firsts) => {
      let crossings = 0;
      // A growing summary pushes the next sections across the foot of page 1.
      for (let lines = 30; lines <= 60; lines += 3) {
        const data = doc({
          mainSections: [
            {
              title: "Summary",
              entries: [
                entry({
                  title: "About",
                  description: Array.from({ length: lines }, (_, i) => `Filler line ${i}`),
                }),
              ],
            },
            jobs(2, "Work"),
            jobs(2, "Projects"),
            jobs(2, "Volunteering"),
          ],
        });
        await renderResume(data, "en", template);
        const titleColumns = await startColumns(titles);
        const firstColumns = await startColumns(firsts);
        expect(titleColumns, `${lines} lines`).toEqual(firstColumns);
        crossings +=
          titleColumns.filter((column, index) => index > 0 && column > 0).length > 0 ? 1 : 0;
        const placed = await layout(...checks[template]);
        expect(placed.lost).toEqual([]);
        expect(placed.cut).toEqual([]);
      }
      expect(crossings).toBeGreaterThan(0);
    },
  );
});
