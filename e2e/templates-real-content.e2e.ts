import { execFileSync } from "node:child_process";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Lang, ResumeData } from "../web/document";
import type { RunningApp } from "./harness";
import {
  documentTexts,
  mappedBidiControls,
  missingFromPdf,
  shownTexts,
  strayCodePoints,
  pdfText,
  pdfTextModes,
} from "./pdf-text";
import { callHook, doc, entry, jobs, renderResume, startRenderApp } from "./render-support";
import { clickButton, waitForShell } from "./shell-support";
import type { TemplateId } from "../web/document/template-catalogue";

// All ten templates with documents written to be hard: long surnames in three scripts, a
// four-word name, a 100-character e-mail address and a long URL without break
// opportunities, right-to-left subtitles beside dates, long tags, emoji, a 40-item side
// group and empty groups. Checked by geometry in the real engine.

let app: RunningApp;

beforeAll(async () => {
  app = await startRenderApp();
});

afterAll(async () => {
  await app?.stop();
});

/** Page-1 header parts of each template: name, job title, contact block, portrait. */
const parts: Record<
  TemplateId,
  { name: string; title: string; contacts?: string; portrait?: string; base: number }
> = {
  headerBand: {
    name: ".resume-hb-name",
    title: ".resume-hb-job-title",
    contacts: ".resume-hb-contacts",
    portrait: ".resume-hb-portrait",
    base: 26,
  },
  executiveSplit: {
    name: ".resume-es-name",
    title: ".resume-es-job-title",
    portrait: ".resume-es-avatar",
    base: 24,
  },
  timelineDeck: {
    name: ".resume-td-name",
    title: ".resume-td-job-title",
    contacts: ".resume-td-contacts",
    portrait: ".resume-td-portrait",
    base: 29,
  },
  twoColumn: {
    name: ".resume-tc-name",
    title: ".resume-tc-job-title",
    portrait: ".resume-tc-avatar",
    base: 20,
  },
  studioPanel: {
    name: ".resume-sp-name",
    title: ".resume-sp-job-title",
    contacts: ".resume-sp-strip",
    portrait: ".resume-sp-portrait",
    base: 40,
  },
  minimalLedger: {
    name: ".resume-ml-name",
    title: ".resume-ml-job-title",
    contacts: ".resume-ml-contacts",
    base: 52,
  },
  profileMosaic: {
    name: ".resume-pm-name",
    title: ".resume-pm-job-title",
    contacts: ".resume-pm-contacts",
    portrait: ".resume-pm-avatar",
    base: 44,
  },
  swissStatement: {
    name: ".resume-sws-name",
    title: ".resume-sws-identity .resume-sw-eyebrow",
    contacts: ".resume-sws-card",
    portrait: ".resume-sw-avatar",
    base: 46,
  },
  swissRail: {
    name: ".resume-swr-name",
    title: ".resume-swr-job-title",
    contacts: ".resume-swr-contacts",
    portrait: ".resume-sw-avatar",
    base: 40,
  },
  swissModular: {
    name: ".resume-swm-name",
    title: ".resume-swm-job-title",
    contacts: ".resume-swm-contact-box",
    portrait: ".resume-sw-avatar",
    base: 42,
  },
};

const templateIds = Object.keys(parts) as TemplateId[];

// 100 characters, no space, hyphen or slash: nothing but the column may break it.
const longEmail = `${"konstantinopoulou".repeat(5)}.office@example.com`.slice(0, 100);
const longUrl = `https://example.org/${"portfolio".repeat(9)}`;

const hardNames = {
  latin: "Alexandra Konstantinopoulou",
  greek: "Αλεξάνδρα Κωνσταντινοπούλου",
  german: "Friederike Rindfleischetikettierung",
  fourWords: "María Fernanda Rodríguez Villanueva",
  // A word longer than a narrow column even at the smallest size.
  tooLong: "Hubert Wolfeschlegelsteinhausenbergerdorff",
};

/** A document that is hard in every way but its name, which the caller gives. */
function hardDocument(name: string, lang: Lang, short = false): ResumeData {
  return doc({
    name,
    title: short ? "Engineer" : "Principal Engineer, Platform 🚀",
    gender: "",
    leftSections: [
      {
        title: "Contact",
        items: [
          { label: "", value: "+30 210 555 0199", icon: "FaPhone" },
          { label: "", value: short ? "ann@example.com" : longEmail, icon: "FaEnvelope" },
          { label: "", value: short ? "https://ann.example" : longUrl, icon: "FaGlobe" },
          { label: "", value: "Θεσσαλονίκη", icon: "FaMapMarkerAlt" },
        ],
      },
      {
        title: lang === "zh" ? "学术与作品" : "Academic",
        items: [
          { label: "Academic", value: "Visiting lecturer 🎓", icon: "FaCircle" },
          { label: "Major Work", value: "A study of layout", icon: "FaCircle" },
          { label: "Organization", value: "Guild of Typesetters", icon: "FaCircle" },
          { label: "学术研究", value: "排版与字体", icon: "FaCircle" },
          { label: "主要作品集", value: "版式设计 🎸", icon: "FaCircle" },
        ],
      },
      {
        title: "Skills",
        items: Array.from({ length: 40 }, (_, index) => ({
          label: "",
          value: `Skill number ${index + 1}`,
          icon: "FaCode",
        })),
      },
      { title: "Empty group", items: [] },
    ],
    mainSections: [
      {
        title: "Work Experience",
        entries: [
          entry({
            title: "Regional office",
            subtitle: "شركة عربية",
            endDate: "2020",
            description: ["Ran the office."],
          }),
          entry({
            title: "Tel Aviv studio",
            subtitle: "חברה ישראלית",
            startDate: "2016",
            endDate: "2018",
            description: ["Built the studio's tools."],
          }),
        ],
      },
      jobs(3, "Projects"),
      { title: "Empty section", entries: [] },
    ],
  });
}

interface Rect {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

interface Geometry {
  /** Words of the name broken inside although they fit the line at the current size. */
  needlessInsideBreaks: string[];
  /** Words broken inside while the name is above its smallest size. */
  insideBreaksAboveFloor: string[];
  nameSizePx: number;
  /** Page-1 header parts, each a list of rectangles. */
  groups: Record<string, Rect[]>;
  /** Text lines cut by their page's visible window or by the sheet's edge. */
  cutLines: { text: string; page: number }[];
}

/** Reads the geometry of the rendered stack; runs in the page. */
function readGeometry(selectors: {
  name: string;
  title: string;
  contacts?: string;
  portrait?: string;
  floor: number;
}): Promise<Geometry> {
  return app.browser.execute((sel: typeof selectors) => {
    const root = document.getElementById("vitaloom-test-render")!;
    const sheets = [...root.querySelectorAll<HTMLElement>(".resume-page")];
    const first = sheets[0];
    const plain = (r: DOMRect): Rect => ({
      left: r.left,
      top: r.top,
      right: r.right,
      bottom: r.bottom,
    });
    const textNodes = (node: Node): Text[] => {
      const walker = document.createTreeWalker(node, NodeFilter.SHOW_TEXT);
      const nodes: Text[] = [];
      for (let n = walker.nextNode(); n; n = walker.nextNode()) {
        if ((n as Text).data.trim() !== "") nodes.push(n as Text);
      }
      return nodes;
    };
    const range = document.createRange();
    const textRects = (element: Element | null): Rect[] => {
      if (!element) return [];
      return textNodes(element).flatMap((node) => {
        range.selectNodeContents(node);
        return [...range.getClientRects()].filter((r) => r.width > 0).map(plain);
      });
    };

    // Name words: a word whose glyphs lie on more than one line is broken inside.
    const name = first.querySelector<HTMLElement>(sel.name)!;
    const nameSizePx = Number.parseFloat(getComputedStyle(name).fontSize);
    const lineWidth = name.getBoundingClientRect().width;
    const needlessInsideBreaks: string[] = [];
    const insideBreaksAboveFloor: string[] = [];
    for (const node of textNodes(name)) {
      for (const match of node.data.matchAll(/\S+/gu)) {
        range.setStart(node, match.index);
        range.setEnd(node, match.index + match[0].length);
        const tops = new Set(
          [...range.getClientRects()].filter((r) => r.width > 0).map((r) => Math.round(r.top)),
        );
        if (tops.size < 2) continue;
        const probe = document.createElement("span");
        const style = getComputedStyle(node.parentElement!);
        Object.assign(probe.style, {
          position: "absolute",
          whiteSpace: "nowrap",
          font: style.font,
          letterSpacing: style.letterSpacing,
          textTransform: style.textTransform,
        });
        probe.textContent = match[0];
        name.append(probe);
        const wordWidth = probe.getBoundingClientRect().width;
        probe.remove();
        if (wordWidth <= lineWidth) needlessInsideBreaks.push(match[0]);
        if (nameSizePx > sel.floor + 0.01) insideBreaksAboveFloor.push(match[0]);
      }
    }

    const pick = (selector: string | undefined) =>
      selector ? first.querySelector<HTMLElement>(selector) : null;
    const named = [sel.name, sel.title, sel.contacts, sel.portrait]
      .map(pick)
      .filter((e): e is HTMLElement => e !== null);
    // Text shown in page 1's windows that belongs to none of the header parts (the other
    // columns of each flow lie outside the window and are not shown).
    const sheetBox = first.getBoundingClientRect();
    const body = [...first.querySelectorAll<HTMLElement>(".resume-page-window")].flatMap((w) => {
      const clip = w.dataset.clipped === "true" ? w.getBoundingClientRect() : sheetBox;
      return textNodes(w)
        .filter((node) => !named.some((part) => part.contains(node)))
        .filter((node) => !node.parentElement?.closest("header"))
        .flatMap((node) => {
          range.selectNodeContents(node);
          return [...range.getClientRects()].filter(
            (r) =>
              r.width > 0 &&
              r.right > Math.max(clip.left, sheetBox.left) &&
              r.left < Math.min(clip.right, sheetBox.right) &&
              r.bottom > Math.max(clip.top, sheetBox.top) &&
              r.top < Math.min(clip.bottom, sheetBox.bottom),
          );
        })
        .map(plain);
    });
    // Names and titles are set tighter than their glyphs' full height (line height 0.9 and
    // the like), so their line boxes, not their glyph boxes, are what must not meet.
    const box = (element: HTMLElement | null): Rect[] =>
      element ? [...element.getClientRects()].map(plain) : [];
    const portrait = pick(sel.portrait);
    const groups: Record<string, Rect[]> = {
      name: box(name),
      title: box(pick(sel.title)),
      contacts: textRects(pick(sel.contacts)),
      portrait: portrait ? [plain(portrait.getBoundingClientRect())] : [],
      body,
    };

    // Every text line that shows on a sheet lies wholly inside what the sheet shows of it.
    const cutLines: { text: string; page: number }[] = [];
    sheets.forEach((sheet, page) => {
      const sheetBox = sheet.getBoundingClientRect();
      for (const node of textNodes(sheet)) {
        const pageWindow = node.parentElement?.closest<HTMLElement>(".resume-page-window");
        const clip =
          pageWindow && pageWindow.dataset.clipped === "true"
            ? pageWindow.getBoundingClientRect()
            : sheetBox;
        range.selectNodeContents(node);
        for (const r of range.getClientRects()) {
          if (r.width === 0) continue;
          const shows =
            r.right > clip.left &&
            r.left < clip.right &&
            r.bottom > clip.top &&
            r.top < clip.bottom;
          const whole =
            r.left >= clip.left - 1 &&
            r.right <= clip.right + 1 &&
            r.top >= clip.top - 1 &&
            r.bottom <= clip.bottom + 1;
          if (shows && !whole) cutLines.push({ text: node.data.slice(0, 40), page });
        }
      }
    });
    return { needlessInsideBreaks, insideBreaksAboveFloor, nameSizePx, groups, cutLines };
  }, selectors) as Promise<Geometry>;
}

const intersects = (a: Rect, b: Rect) =>
  a.left < b.right - 0.5 &&
  b.left < a.right - 0.5 &&
  a.top < b.bottom - 0.5 &&
  b.top < a.bottom - 0.5;

/** Pairs of header parts whose rectangles intersect. */
function overlaps(groups: Record<string, Rect[]>): string[] {
  const names = Object.keys(groups);
  const found: string[] = [];
  names.forEach((a, i) => {
    for (const b of names.slice(i + 1)) {
      if (groups[a].some((ra) => groups[b].some((rb) => intersects(ra, rb)))) {
        found.push(`${a} × ${b}`);
      }
    }
  });
  return found;
}

const floorOf = (base: number) => Math.round(base * 0.6 * 2) / 2;

describe.each(templateIds)("%s with hard content", (id) => {
  const part = parts[id];
  const selectors = {
    name: part.name,
    title: part.title,
    contacts: part.contacts,
    portrait: part.portrait,
    floor: floorOf(part.base),
  };

  it.each([
    ["latin", "en"],
    ["greek", "en"],
    ["german", "zh"],
    ["fourWords", "en"],
    ["tooLong", "en"],
  ] as const)(
    "%s name: breaks only at spaces, nothing overlaps, no line is cut, at most one page more than its short twin",
    async (which, lang) => {
      const long = await renderResume(app, hardDocument(hardNames[which], lang), lang, id);
      const geometry = await readGeometry(selectors);
      expect(geometry.needlessInsideBreaks).toEqual([]);
      // A word may break inside only at the smallest size.
      expect(geometry.insideBreaksAboveFloor).toEqual([]);
      expect(geometry.nameSizePx).toBeGreaterThanOrEqual(selectors.floor - 0.01);
      expect(geometry.nameSizePx).toBeLessThanOrEqual(part.base + 0.01);
      expect(overlaps(geometry.groups)).toEqual([]);
      expect(geometry.cutLines).toEqual([]);
      expect(long.reportedPageCount).toBe(long.pageCount);

      const short = await renderResume(app, hardDocument("Ann Lee", lang, true), lang, id);
      expect(Math.abs(long.pageCount - short.pageCount)).toBeLessThanOrEqual(1);
      // The short name keeps the template's own size.
      expect((await readGeometry(selectors)).nameSizePx).toBeCloseTo(part.base, 1);
    },
  );
});

describe("mixed directions and tags", () => {
  /**
   * Left edges of substrings of the first page-1 element matching `selector` whose text
   * holds all of them, in the order asked.
   */
  async function leftEdges(selector: string, texts: string[]): Promise<(number | null)[]> {
    return app.browser.execute(
      (sel: string, wanted: string[]) => {
        const root = document.getElementById("vitaloom-test-render")!;
        const element = [...root.querySelectorAll(`.resume-page[data-page-index='0'] ${sel}`)].find(
          (e) => wanted.every((text) => (e.textContent ?? "").includes(text)),
        );
        if (!element) return wanted.map(() => null);
        const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
        const nodes: Text[] = [];
        for (let n = walker.nextNode(); n; n = walker.nextNode()) nodes.push(n as Text);
        const range = document.createRange();
        return wanted.map((text) => {
          const node = nodes.find((n) => n.data.includes(text));
          if (!node) return null;
          const at = node.data.indexOf(text);
          range.setStart(node, at);
          range.setEnd(node, at + text.length);
          return range.getBoundingClientRect().left;
        });
      },
      selector,
      texts,
    ) as Promise<(number | null)[]>;
  }

  it.each([
    ["شركة عربية", "2020"],
    ["חברה ישראלית", "2016"],
  ])(
    "Header Band keeps a right-to-left subtitle before its dates: %s — (… %s …)",
    async (subtitle, date) => {
      await renderResume(app, hardDocument("Ann Lee", "en", true), "en", "headerBand");
      const edges = await leftEdges(".resume-hb-second-line", [subtitle, "—", "(", date]);
      expect(edges.every((edge) => typeof edge === "number")).toBe(true);
      const [subtitleLeft, dashLeft, parenLeft, dateLeft] = edges as number[];
      expect(subtitleLeft).toBeLessThan(dashLeft);
      expect(dashLeft).toBeLessThan(parenLeft);
      expect(parenLeft).toBeLessThan(dateLeft);
    },
  );

  it.each(["en", "zh"] as const)(
    "Swiss tags fit their 52 px column in %s, never broken inside a word",
    async (lang) => {
      for (const id of ["swissStatement", "swissRail", "swissModular"] as const) {
        await renderResume(app, hardDocument("Ann Lee", lang, true), lang, id);
        const tags = await app.browser.execute(() =>
          [
            ...document.querySelectorAll<HTMLElement>(
              "#vitaloom-test-render .resume-page[data-page-index='0'] .resume-sw-row-left > .resume-sw-row-tag",
            ),
          ].map((tag) => {
            const range = document.createRange();
            const words: { word: string; lines: number }[] = [];
            const walker = document.createTreeWalker(tag, NodeFilter.SHOW_TEXT);
            for (let n = walker.nextNode(); n; n = walker.nextNode()) {
              const node = n as Text;
              for (const m of node.data.matchAll(/[A-Za-z]+/gu)) {
                range.setStart(node, m.index);
                range.setEnd(node, m.index + m[0].length);
                const tops = new Set(
                  [...range.getClientRects()]
                    .filter((r) => r.width > 0)
                    .map((r) => Math.round(r.top)),
                );
                words.push({ word: m[0], lines: tops.size });
              }
            }
            range.selectNodeContents(tag);
            const column = tag.getBoundingClientRect();
            const overflow = Math.max(
              0,
              ...[...range.getClientRects()].map((r) => r.right - column.right),
            );
            return { text: tag.textContent, width: column.width, overflow, words };
          }),
        );
        expect(tags.length, id).toBeGreaterThan(0);
        for (const tag of tags) {
          expect(tag.width, `${id} ${tag.text}`).toBeLessThanOrEqual(52.5);
          expect(tag.overflow, `${id} ${tag.text}`).toBeLessThanOrEqual(0.5);
          expect(
            tag.words.filter((w) => w.lines > 1),
            `${id} ${tag.text}`,
          ).toEqual([]);
        }
      }
    },
  );

  it("emoji come from a colour emoji font that is installed and named by the pages", async () => {
    expect(execFileSync("fc-list", ["Noto Color Emoji"], { encoding: "utf8" })).toContain(
      "Noto Color Emoji",
    );
    await renderResume(app, hardDocument("Ann Lee 🎉", "en"), "en", "twoColumn");
    const family = await app.browser.execute(
      () =>
        getComputedStyle(
          document.querySelector<HTMLElement>(
            "#vitaloom-test-render .resume-page .resume-tc-name",
          )!,
        ).fontFamily,
    );
    expect(family).toContain("Noto Color Emoji");
  });
});

describe("the exported PDF", () => {
  /** The page's notifications, to tell when an export has ended. */
  const notices = () =>
    app.browser.execute(() =>
      [...document.querySelectorAll('[role="status"][data-toast-id]')].map(
        (toast) => toast.textContent ?? "",
      ),
    );

  it.each(["headerBand", "studioPanel", "minimalLedger", "swissModular"] as const)(
    "%s: the long name's words, the long e-mail address and every shown text come out whole",
    async (id) => {
      await callHook(app, "clearRender");
      const name = hardNames.latin;
      const data = { ...hardDocument(name, "zh"), template: id };
      const json = join(app.dir, `${id}.json`);
      writeFileSync(json, JSON.stringify(data));
      app.answerDialogs([json]);
      await clickButton(app.browser, "打开");
      await waitForShell(
        app.browser,
        (state) => state.document.template === id && state.document.name === name,
        "the document did not open",
      );
      const pdf = join(app.dir, `${id}.pdf`);
      app.answerDialogs([pdf]);
      await clickButton(app.browser, "导出 PDF");
      await app.browser.waitUntil(
        async () => (await notices()).some((notice) => notice.includes(pdf)),
        { timeout: 60_000, interval: 100, timeoutMsg: `no notification for ${pdf}` },
      );
      const text = execFileSync("pdftotext", [pdf, "-"], { encoding: "utf8" });
      const words = text.split(/\s+/u);
      for (const word of name.split(" ")) {
        // Some templates set the name in capitals.
        expect(
          [word, word.toUpperCase()].some((form) => words.includes(form)),
          word,
        ).toBe(true);
      }
      // The address wraps inside its column: whole once the lines are joined.
      expect(text.replaceAll("\n", "")).toContain(longEmail);
      // And every text the pages show reads back word for word, in both of pdftotext's modes.
      const shown = await shownTexts(app.browser, documentTexts(data));
      expect(missingFromPdf(pdf, shown)).toEqual([]);
      // The marks around right-to-left text that pdftotext gives are its own, not the file's.
      expect(mappedBidiControls(pdf)).toEqual([]);
      for (const mode of pdfTextModes) {
        expect(strayCodePoints(pdfText(pdf, mode), JSON.stringify(data))).toEqual([]);
      }
    },
  );
});

describe("every sheet's copy of the flows", () => {
  // Each sheet of the preview shows its own column of its own copy of the flows: the copies
  // must be laid out alike, portrait included (only page 1's is a button). Last in the file:
  // the template changes leave the document with unsaved changes.
  it.each(templateIds)("%s: laid out alike on every sheet of the preview", async (id) => {
    await callHook(app, "clearRender");
    await app.browser.execute(
      (template) =>
        (
          window as unknown as { __vitaloomShell: { selectTemplate(id: string): Promise<unknown> } }
        ).__vitaloomShell.selectTemplate(template),
      id,
    );
    // Each sheet is read while it is in view, as a person sees it: the engine lays out the
    // sheets after the first only near the view (content-visibility), and a sheet out of
    // sight may not have been laid out at all.
    const read = () =>
      app.browser.execute(async () => {
        const preview = document.querySelector<HTMLElement>(".resume-editor-preview")!;
        const frames = () =>
          new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
        const images = [...preview.querySelectorAll("img")];
        await Promise.all(images.map((image) => image.decode().catch(() => undefined)));
        const layouts: string[][] = [];
        for (const sheet of preview.querySelectorAll<HTMLElement>(".resume-page")) {
          sheet.scrollIntoView({ block: "start" });
          await frames();
          layouts.push(
            [...sheet.querySelectorAll<HTMLElement>(".resume-flow")].map((flow) =>
              [
                flow.scrollWidth,
                ...[...flow.children].map((child) => {
                  const box = child as HTMLElement;
                  return `${box.offsetLeft},${box.offsetTop},${box.offsetWidth}x${box.offsetHeight}`;
                }),
              ].join(" "),
            ),
          );
        }
        preview.scrollTop = 0;
        return layouts.filter((flows) => flows.some((flow) => flow.includes(",")));
      });
    // Read once the preview has settled (a font or a late sheet may still come in).
    let layouts = await read();
    for (let tries = 0; tries < 20; tries += 1) {
      const again = await read();
      if (JSON.stringify(again) === JSON.stringify(layouts)) break;
      layouts = again;
    }
    expect(layouts.length).toBeGreaterThan(1);
    for (const layout of layouts.slice(1)) expect(layout).toEqual(layouts[0]);
  });
});
