import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Lang, ResumeData } from "../web/document";
import type { RenderMeasurements } from "../web/testing/automation-hooks";
import type { RunningApp } from "./harness";
import { callHook, doc, entry, renderResume, sample, startRenderApp } from "./render-support";

// The three Swiss templates in the real web engine, through the page's test-only render
// hooks (window.__vitaloomTest).

type SwissId = "swissStatement" | "swissRail" | "swissModular";

let app: RunningApp;

beforeAll(async () => {
  app = await startRenderApp();
});

afterAll(async () => {
  await app?.stop();
});

const render = (data: ResumeData, lang: Lang, template: SwissId) =>
  renderResume(app, data, lang, template);

/** A document of several pages: long lists, paragraphs, undated entries, many side groups. */
function longDocument(): ResumeData {
  return doc({
    name: "Alexandra Example",
    title: "Staff Engineer",
    leftSections: [
      {
        title: "Contact",
        items: [
          { label: "", value: "alex@example.com", icon: "FaEnvelope" },
          { label: "", value: "+1 555 0100", icon: "FaPhone" },
        ],
      },
      ...Array.from({ length: 9 }, (_, group) => ({
        title: `Group ${group + 1}`,
        items: Array.from({ length: 5 }, (_, item) => ({
          label: item % 2 === 0 ? "Skill" : "",
          value: `Item ${group + 1}.${item + 1} with a few more words`,
          icon: "FaCode",
        })),
      })),
    ],
    mainSections: [
      {
        title: "Summary",
        entries: [entry({ description: ["One paragraph of summary text. ".repeat(8)] })],
      },
      {
        title: "Experience",
        entries: Array.from({ length: 14 }, (_, index) =>
          entry({
            title: `Job ${index + 1}`,
            subtitle: "Engineer",
            startDate: `20${10 + (index % 10)}.01`,
            endDate: "Present",
            description: [
              `Line A of job ${index + 1}: built and ran the rendering pipeline for a large product`,
              `Line B of job ${index + 1}: led a team of five and reviewed every change`,
              `Line C of job ${index + 1}: cut page load time in half across the board`,
            ],
          }),
        ),
      },
      {
        title: "Talks",
        entries: Array.from({ length: 10 }, (_, index) =>
          entry({
            title: `Talk ${index + 1}`,
            date: "2021",
            description: [`A single long paragraph for talk ${index + 1}. `.repeat(6)],
          }),
        ),
      },
    ],
  });
}

interface Placement {
  text: string;
  column: number;
  /** Whether the copy on the sheet of that column lies inside that sheet's visible window. */
  visible: boolean;
  /** Columns of the element's fragments: a block cut by a break lies in two. */
  columns: number[];
}

/**
 * For every element of the page-1 flow matching `selector`: its column, its fragments'
 * columns, and whether its copy on that column's sheet lies inside the sheet's clipped
 * window (the 12 px clip margin included).
 */
function placements(selector: string): Promise<Placement[]> {
  return app.browser.execute((sel: string) => {
    const root = document.getElementById("vitaloom-test-render")!;
    const sheets = [...root.querySelectorAll<HTMLElement>(".resume-page")];
    const flow = sheets[0].querySelector<HTMLElement>(".resume-flow")!;
    const flowBox = flow.getBoundingClientRect();
    const stride = flowBox.width + 96;
    return [...flow.querySelectorAll<HTMLElement>(sel)].map((element, index) => {
      const columns = [...element.getClientRects()]
        .filter((rect) => rect.width > 0 || rect.height > 0)
        .map((rect) => Math.floor((rect.left - flowBox.left + 48) / stride));
      const column = columns.length ? columns[0] : 0;
      let visible = false;
      const sheet = sheets[column];
      if (sheet) {
        const pageWindow = sheet.querySelector<HTMLElement>(".resume-page-window")!;
        const copy = pageWindow.querySelectorAll<HTMLElement>(sel)[index];
        const clip = pageWindow.getBoundingClientRect();
        const box = copy.getBoundingClientRect();
        visible =
          box.left >= clip.left - 0.5 &&
          box.right <= clip.right + 0.5 &&
          box.top >= clip.top - 0.5 &&
          box.bottom <= clip.bottom + 0.5;
      }
      return { text: element.textContent ?? "", column, visible, columns };
    });
  }, selector) as Promise<Placement[]>;
}

/** What each template shows, and what it keeps whole. */
const templates: Record<
  SwissId,
  { shown: string[]; whole: string[]; header: string; firstEntryKeep: string }
> = {
  swissStatement: {
    shown: [
      ".resume-sw-label",
      ".resume-sw-entry-title",
      ".resume-sw-subtitle",
      ".resume-sw-date",
      ".resume-sw-paragraph",
      ".resume-sw-line",
      ".resume-sw-row",
      ".resume-sw-plain",
    ],
    whole: [".resume-sws-group", ".resume-sw-keep", ".resume-sw-line", ".resume-sw-row"],
    header: ".resume-sws-header",
    firstEntryKeep: ".resume-sws-entry-first > .resume-sw-keep",
  },
  swissRail: {
    shown: [
      ".resume-sw-label",
      ".resume-sw-entry-title",
      ".resume-sw-subtitle",
      ".resume-sw-date",
      ".resume-sw-paragraph",
      ".resume-sw-line",
      ".resume-sw-row",
      ".resume-sw-plain",
    ],
    whole: [".resume-swr-entry", ".resume-sw-group-row", ".resume-sw-keep"],
    header: ".resume-swr-header",
    firstEntryKeep: ".resume-swr-section > .resume-sw-keep",
  },
  swissModular: {
    shown: [
      ".resume-sw-label",
      ".resume-sw-entry-title",
      ".resume-sw-subtitle",
      ".resume-sw-date",
      ".resume-sw-paragraph",
      ".resume-sw-line",
      ".resume-sw-row",
      ".resume-sw-plain",
    ],
    whole: [".resume-swm-entry", ".resume-sw-group-row", ".resume-sw-keep"],
    header: ".resume-swm-header",
    firstEntryKeep: ".resume-swm-section > .resume-sw-keep",
  },
};

const ids = Object.keys(templates) as SwissId[];

/**
 * The page count is the number of columns the content takes; every shown element is inside
 * some page's window; blocks kept whole are never cut; the header is on page 1 only; each
 * section label shares a column with its first entry.
 */
async function expectSoundPages(id: SwissId, result: RenderMeasurements): Promise<void> {
  const expected = templates[id];
  expect(result.reportedPageCount).toBe(result.pageCount);
  const shown = await placements(expected.shown.join(", "));
  expect(shown.length).toBeGreaterThan(0);
  const lost = shown.filter((p) => !p.visible || p.column >= result.pageCount);
  expect(lost, id).toEqual([]);
  // No empty page at the end.
  expect(Math.max(...shown.flatMap((p) => p.columns))).toBe(result.pageCount - 1);
  const whole = await placements(expected.whole.join(", "));
  const cut = whole.filter((p) => new Set(p.columns).size > 1);
  expect(cut, id).toEqual([]);
  const header = await placements(expected.header);
  expect(header.map((p) => p.columns)).toEqual([[0]]);
  const onLaterSheets = await app.browser.execute(
    (sel: string) =>
      [...document.querySelectorAll<HTMLElement>("#vitaloom-test-render .resume-page")]
        .slice(1)
        .map((sheet) => {
          const clip = sheet.querySelector(".resume-page-window")!.getBoundingClientRect();
          // The first fragment: a block running on to the next column has a box there too.
          const box = sheet.querySelector(sel)!.getClientRects()[0];
          return box.right > clip.left && box.left < clip.right;
        }),
    expected.header,
  );
  expect(onLaterSheets.every((seen) => !seen)).toBe(true);
  const keeps = await placements(expected.firstEntryKeep);
  const labels = await placements(`${expected.firstEntryKeep} .resume-sw-label`);
  expect(labels.length).toBe(keeps.length);
}

async function screenshot(name: string, pageIndex: number): Promise<void> {
  const dir = process.env.VITALOOM_SCREENSHOT_DIR;
  if (!dir) return;
  mkdirSync(dir, { recursive: true });
  // The viewport is shorter than a sheet: the top and the bottom half.
  for (const part of ["top", "bottom"] as const) {
    await app.browser.execute(
      (page: number, where: string) => {
        const sheet = document.querySelectorAll<HTMLElement>("#vitaloom-test-render .resume-page")[
          page
        ];
        const root = document.getElementById("vitaloom-test-render")!;
        const top = where === "top" ? sheet.offsetTop - 8 : sheet.offsetTop + 1123 - 780;
        root.scrollTo({ top, behavior: "instant" });
      },
      pageIndex,
      part,
    );
    await callHook(app, "measureRender");
    await app.browser.saveScreenshot(join(dir, `${name}-p${pageIndex + 1}-${part}.png`));
  }
}

describe.each(ids)("%s", (id) => {
  it.each<Lang>(["zh", "en"])("lays out the %s sample without losing anything", async (lang) => {
    const result = await render(sample(lang), lang, id);
    await expectSoundPages(id, result);
    await screenshot(`${id}-${lang}`, 0);
    if (result.pageCount > 1) await screenshot(`${id}-${lang}`, 1);
  });

  it("paginates a document of several pages", async () => {
    const result = await render(longDocument(), "en", id);
    expect(result.pageCount).toBeGreaterThanOrEqual(3);
    await expectSoundPages(id, result);
    await screenshot(`${id}-long`, 1);
  });
});

describe("geometry and styles", () => {
  const expected: Record<SwissId, { top: number; height: number; avatar: number }> = {
    swissStatement: { top: 40, height: 1042, avatar: 96 },
    swissRail: { top: 36, height: 1050, avatar: 96 },
    swissModular: { top: 36, height: 1050, avatar: 80 },
  };

  it.each(ids)("%s: window, sheet, portrait tile, theme colours and tags", async (id) => {
    const data = {
      ...longDocument(),
      theme: "red" as const,
      avatarUrl: "/resume/uifaces-avatar.jpg",
    };
    const result = await render(data, "en", id);
    expect(result.pageCount).toBeGreaterThan(1);
    // The grey and contrast go into the printable copy's pixels once it is made.
    await app.browser.waitUntil(() =>
      app.browser.execute(
        () =>
          document.querySelector(
            "#vitaloom-test-render .resume-page .resume-sw-avatar img[data-toned]",
          ) !== null,
      ),
    );
    const measured = await app.browser.execute(() => {
      const sheets = [
        ...document.querySelectorAll<HTMLElement>("#vitaloom-test-render .resume-page"),
      ];
      const [sheet, second] = sheets;
      const page = sheet.getBoundingClientRect();
      const shifter = sheet.querySelector(".resume-page-shifter")!.getBoundingClientRect();
      const tile = sheet.querySelector<HTMLElement>(".resume-sw-avatar")!;
      const tileBox = tile.getBoundingClientRect();
      const corner = tile.querySelector(".resume-sw-avatar-corner")!.getBoundingClientRect();
      const image = tile.querySelector("img")!;
      const tag = sheet.querySelector<HTMLElement>(".resume-sw-row-tag")!;
      const label = sheet.querySelector<HTMLElement>(".resume-sw-label")!;
      const round = (value: number) => Math.round(value * 100) / 100;
      return {
        window: {
          left: round(shifter.left - page.left),
          top: round(shifter.top - page.top),
          width: round(shifter.width),
          height: round(shifter.height),
        },
        clipped: sheet.querySelector(".resume-page-window")!.getAttribute("data-clipped"),
        background: getComputedStyle(sheet).backgroundColor,
        tile: [round(tileBox.width), round(tileBox.height)],
        tileBorder: getComputedStyle(tile).borderTopColor,
        corner: {
          size: [corner.width, corner.height],
          atBottomLeft:
            Math.abs(corner.left - tileBox.left - 1) < 0.5 &&
            Math.abs(tileBox.bottom - 1 - corner.bottom) < 0.5,
          colour: getComputedStyle(tile.querySelector(".resume-sw-avatar-corner")!).backgroundColor,
        },
        filter: getComputedStyle(image).filter,
        buttons: sheets.map((s) => s.querySelectorAll(".resume-sw-avatar button").length),
        secondHasTile: second.querySelectorAll(".resume-sw-avatar").length,
        tag: {
          text: tag.innerText,
          spacing: getComputedStyle(tag).letterSpacing,
          colour: getComputedStyle(tag).color,
          size: getComputedStyle(tag).fontSize,
        },
        label: {
          colour: getComputedStyle(label).color,
          spacing: getComputedStyle(label).letterSpacing,
        },
      };
    });
    expect(measured.window).toEqual({
      left: 40,
      top: expected[id].top,
      width: 713,
      height: expected[id].height,
    });
    expect(measured.clipped).toBe("true");
    expect(measured.background).toBe("rgb(250, 250, 248)");
    expect(measured.tile).toEqual([expected[id].avatar, expected[id].avatar]);
    expect(measured.tileBorder).toBe("rgb(212, 212, 210)");
    expect(measured.corner).toEqual({
      size: [8, 8],
      atBottomLeft: true,
      colour: "rgb(220, 38, 38)",
    });
    expect(measured.filter).toBe("none");
    // Only page 1's tile opens the chooser; later pages hold a plain copy.
    expect(measured.buttons).toEqual(measured.buttons.map((_, index) => (index === 0 ? 1 : 0)));
    expect(measured.secondHasTile).toBe(1);
    expect(measured.tag).toEqual({
      text: "TEL",
      spacing: "0.9px",
      colour: "rgb(220, 38, 38)",
      size: "9px",
    });
    expect(measured.label).toEqual({ colour: "rgb(220, 38, 38)", spacing: "2.2px" });
  });

  it("rings the whole tile, not the clipped button, when the portrait button has keyboard focus", async () => {
    await render(sample("en"), "en", "swissRail");
    const ring = await app.browser.execute(() => {
      const tile = document.querySelector<HTMLElement>("#vitaloom-test-render .resume-sw-avatar")!;
      tile.querySelector("button")!.focus();
      const style = getComputedStyle(tile);
      const buttonStyle = getComputedStyle(tile.querySelector("button")!);
      return {
        ring: [style.outlineStyle, style.outlineWidth, style.outlineColor, style.outlineOffset],
        button: buttonStyle.outlineStyle,
      };
    });
    expect(ring).toEqual({ ring: ["solid", "2px", "rgb(10, 10, 10)", "2px"], button: "none" });
  });

  it("Chinese tags keep their characters with the narrower letter spacing", async () => {
    await render(sample("zh"), "zh", "swissStatement");
    const tags = await app.browser.execute(() =>
      [
        ...document.querySelectorAll<HTMLElement>(
          '#vitaloom-test-render .resume-page[data-page-index="0"] .resume-sws-card .resume-sw-row-tag',
        ),
      ].map((tag) => [tag.innerText, getComputedStyle(tag).letterSpacing]),
    );
    expect(tags).toEqual([
      ["邮箱", "1.26px"],
      ["地址", "1.26px"],
    ]);
  });

  it("places the header columns and body columns as designed", async () => {
    const data = sample("en");
    const boxes = async (selectors: string[]) =>
      app.browser.execute((sels: string[]) => {
        const sheet = document.querySelector<HTMLElement>("#vitaloom-test-render .resume-page")!;
        const flow = sheet.querySelector(".resume-flow")!.getBoundingClientRect();
        return sels.map((sel) => {
          // The first fragment: a block running on to the next column has a box there too.
          const box = sheet.querySelector(sel)!.getClientRects()[0];
          return [Math.round((box.left - flow.left) * 10) / 10, Math.round(box.width * 10) / 10];
        });
      }, selectors);

    await render(data, "en", "swissStatement");
    // 80 px portrait column, then 1 : 0.85 of the rest with 24 px gaps; aside 0.34 : 1.
    expect(
      await boxes([
        ".resume-sws-identity",
        ".resume-sws-card",
        ".resume-sws-aside",
        ".resume-sws-main",
      ]),
    ).toEqual([
      [104, 316.2],
      [444.2, 268.8],
      [0, 172.8],
      [204.8, 508.2],
    ]);
    await render(data, "en", "swissRail");
    // The contacts column is 34 % of the width.
    expect(await boxes([".resume-swr-contacts"])).toEqual([[470.6, 242.4]]);
    await render(data, "en", "swissModular");
    const [box] = await boxes([".resume-swm-contact-box"]);
    expect(box[0] + box[1]).toBe(713);
    expect(box[1]).toBeGreaterThanOrEqual(170);
    // Date column: 18 % of the width.
    expect(await boxes([".resume-swm-date"])).toEqual([[0, 128.3]]);
  });
});

describe("the end of the flow", () => {
  // Space after the last visible box would open an empty page whenever the content ends
  // just above the foot of a page.
  const cases: [SwissId, boolean][] = [
    ["swissStatement", true],
    ["swissRail", true],
    ["swissRail", false],
    ["swissModular", true],
  ];
  it.each(cases)("%s (side groups: %s) keeps no space after its last box", async (id, groups) => {
    const data = groups ? longDocument() : { ...longDocument(), leftSections: [] };
    const result = await render(data, "en", id);
    const trailing = await app.browser.execute(() => {
      const flow = document.querySelector<HTMLElement>("#vitaloom-test-render .resume-flow")!;
      const root = flow.firstElementChild as HTMLElement;
      const rootRects = [...root.getClientRects()];
      const last = rootRects[rootRects.length - 1];
      let bottom = -Infinity;
      for (const element of root.querySelectorAll<HTMLElement>("*")) {
        const style = getComputedStyle(element);
        // Text is measured by the block that sets it (an inline box, such as the isolating
        // <bdi> around a user's string, is shorter than its line).
        if (style.display === "inline") continue;
        const painted =
          [...element.children].every((child) => getComputedStyle(child).display === "inline") ||
          style.backgroundColor !== "rgba(0, 0, 0, 0)" ||
          parseFloat(style.borderBottomWidth) > 0 ||
          parseFloat(style.borderLeftWidth) > 0;
        if (!painted) continue;
        for (const rect of element.getClientRects()) {
          if (rect.left >= last.left - 1 && rect.right <= last.right + 1) {
            bottom = Math.max(bottom, rect.bottom);
          }
        }
      }
      const flowBox = flow.getBoundingClientRect();
      return {
        column: Math.round((last.left - flowBox.left) / (flowBox.width + 96)),
        space: Math.round((last.bottom - bottom) * 100) / 100,
      };
    });
    expect(trailing).toEqual({ column: result.pageCount - 1, space: 0 });
  });
});
