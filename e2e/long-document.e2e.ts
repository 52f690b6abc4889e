// A long document (300 entries, about 40 pages) in the running application: opening it and
// typing never block the page for long, the preview lays out only the sheets near the view,
// and the page count and every sheet's content stay what they would be with all sheets
// laid out.

import { loadavg } from "node:os";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { ResumeData } from "../web/document/resume-model";
import { hostInvoke, startApp, type Browser, type RunningApp } from "./harness";
import { clickButton, shellState, waitForShell } from "./shell-support";

const jsonArea = 'textarea[aria-label="简历 JSON"]';

let app: RunningApp;
let browser: Browser;

/** 300 short dated entries in twelve sections, with the sample's side groups. */
function longDocument(): ResumeData {
  return {
    template: "twoColumn",
    theme: "blue",
    avatarUrl: "",
    name: "Long Document",
    gender: "",
    title: "Engineer",
    leftSections: [{ title: "Skills", items: [{ label: "", value: "Rendering", icon: "FaCode" }] }],
    mainSections: Array.from({ length: 12 }, (_, section) => ({
      title: `Section ${section + 1}`,
      entries: Array.from({ length: 25 }, (_, index) => {
        const number = section * 25 + index + 1;
        return {
          title: `Entry ${number}`,
          subtitle: "Role",
          startDate: "2020.01",
          endDate: "2021.06",
          date: "",
          description: [`Line of entry ${number}.`],
        };
      }),
    })),
  };
}

/**
 * Long main-thread tasks, watched the way the page sees them: the engine has no long-task
 * entries, so a chain of short timers notes every gap over 50 ms between its ticks (a task
 * of n ms delays the next tick by about n ms).
 */
async function watchLongTasks(): Promise<void> {
  await browser.execute(() => {
    const found: number[] = [];
    let last = performance.now();
    let live = true;
    const tick = () => {
      const now = performance.now();
      if (now - last > 50) found.push(Math.round(now - last));
      last = now;
      if (live) setTimeout(tick, 4);
    };
    setTimeout(tick, 4);
    (window as unknown as { __longTasks: () => number[] }).__longTasks = () => {
      live = false;
      return found;
    };
  });
}

async function longTasks(): Promise<number[]> {
  return browser.execute(() =>
    (window as unknown as { __longTasks: () => number[] }).__longTasks(),
  );
}

interface SheetView {
  /** Sheets in the preview. */
  count: number;
  /** Indexes of the sheets whose page windows hold their flows' content. */
  filled: number[];
}

async function sheets(): Promise<SheetView> {
  return browser.execute(() => {
    const all = [...document.querySelectorAll(".resume-editor-preview .resume-page")];
    return {
      count: all.length,
      filled: all
        .map((sheet, index) =>
          [...sheet.querySelectorAll(".resume-flow")].some((flow) => flow.childElementCount > 0)
            ? index
            : -1,
        )
        .filter((index) => index >= 0),
    };
  });
}

/** What the same document gives with every sheet laid out (the test render root). */
async function fullRender(data: ResumeData): Promise<{ pages: number; texts: string[] }> {
  return browser.executeAsync((doc: unknown, done: (value: unknown) => void) => {
    const hooks = (
      window as unknown as {
        __vitaloomTest: { renderResume(d: unknown, l: string): Promise<{ pageCount: number }> };
      }
    ).__vitaloomTest;
    void hooks.renderResume(doc, "zh").then((result) =>
      done({
        pages: result.pageCount,
        texts: [...document.querySelectorAll("#vitaloom-test-render .resume-page")].map(
          (sheet) => sheet.textContent ?? "",
        ),
      }),
    );
  }, data) as Promise<{ pages: number; texts: string[] }>;
}

/**
 * Where every box of the first sheet's flows stands, relative to the sheet: its column (by
 * position) and place, to a hundredth of a pixel.
 */
async function firstSheetBoxes(sheetSelector: string): Promise<number[][]> {
  return browser.execute((css: string) => {
    const sheet = document.querySelector(css)!;
    const origin = sheet.getBoundingClientRect();
    const round = (value: number) => Math.round(value * 100) / 100;
    return [...sheet.querySelectorAll(".resume-flow *")].map((element) => {
      const box = element.getBoundingClientRect();
      return [box.left - origin.left, box.top - origin.top, box.width, box.height].map(round);
    });
  }, sheetSelector);
}

beforeAll(async () => {
  app = await startApp();
  browser = app.browser;
  await waitForShell(browser, (state) => state.documentLoaded, "the sample did not load");
  await browser.$(jsonArea).waitForExist({ timeout: 10_000 });
});

afterAll(async () => {
  await app?.stop();
});

describe("a 300-entry document", () => {
  const data = longDocument();

  it(
    "opens and takes keystrokes, with its longest main-thread task printed",
    { timeout: 180_000 },
    async () => {
      await watchLongTasks();
      await hostInvoke(browser, "clipboard.write_text", { text: JSON.stringify(data, null, 2) });
      await clickButton(browser, "粘贴 JSON");
      await browser.waitUntil(async () => (await sheets()).count > 10, {
        timeout: 60_000,
        timeoutMsg: "the long document did not paginate",
      });

      const nameEnd = await browser.execute((css: string) => {
        const area = document.querySelector(css) as HTMLTextAreaElement;
        area.focus();
        const end = area.value.indexOf('"name": "Long Document') + '"name": "Long Document'.length;
        area.setSelectionRange(end, end);
        return end;
      }, jsonArea);
      expect(nameEnd).toBeGreaterThan(0);
      await browser.keys("XYZ");
      await browser.waitUntil(
        async () =>
          browser.execute(
            () =>
              document
                .querySelector(".resume-editor-preview .resume-page")
                ?.textContent?.includes("Long DocumentXYZ") ?? false,
          ),
        { timeout: 30_000, timeoutMsg: "the preview missed the keystrokes" },
      );
      // Let the last keystroke's layout finish inside the watch.
      await browser.execute(
        () => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 100))),
      );
      // A wall-clock bound would make this a timed test that fails on a busy machine: the
      // figure is printed here, and the benchmark (scripts/bench-json-edit.mjs) measures it
      // against a same-run baseline.
      const longest = Math.max(0, ...(await longTasks()));
      console.log(`longest main-thread task ${longest} ms (load average ${loadavg()[0]})`);
    },
  );

  it(
    "lays out only the sheets near the view, with the page count of a full layout",
    { timeout: 180_000 },
    async () => {
      const live = (await shellState(browser))!.document as unknown as ResumeData;
      const full = await fullRender(live);
      await browser.execute(() => document.getElementById("vitaloom-test-render")?.remove());
      await browser.waitUntil(async () => (await sheets()).count === full.pages, {
        timeout: 30_000,
        timeoutMsg: "the preview's page count differs from a full layout's",
      });
      const view = await sheets();
      expect(view.filled.length).toBeLessThanOrEqual(3);
      expect(view.filled[0]).toBe(0);
    },
  );

  it(
    "fills in the sheets scrolled to and shows what a full layout shows there",
    { timeout: 180_000 },
    async () => {
      // The live document: pasted text keeps the portrait of the document it replaced.
      const live = (await shellState(browser))!.document as unknown as ResumeData;
      const full = await fullRender(live);
      await browser.execute(() => document.getElementById("vitaloom-test-render")?.remove());
      const target = 12;
      await browser.execute((index: number) => {
        const all = document.querySelectorAll(".resume-editor-preview .resume-page");
        all[index].scrollIntoView({ block: "start" });
      }, target);
      await browser.waitUntil(async () => (await sheets()).filled.includes(target), {
        timeout: 10_000,
        timeoutMsg: "the sheet scrolled to stayed empty",
      });
      const view = await sheets();
      expect(view.filled).toContain(0);
      expect(view.filled).not.toContain(1);
      const shown = await browser.execute(
        (index: number) =>
          document.querySelectorAll(".resume-editor-preview .resume-page")[index].textContent,
        target,
      );
      expect(shown).toBe(full.texts[target]);
    },
  );

  // Shown afresh (a template change mounts new sheets), a long document's flows fill in
  // steps; once full, every box on page 1 stands where a layout of the whole flow at once
  // puts it.
  it.each(["headerBand", "swissRail", "minimalLedger", "timelineDeck", "twoColumn"])(
    "fills %s in steps to the boxes of a full layout",
    { timeout: 180_000 },
    async (template) => {
      await browser.executeAsync((id: string, done: () => void) => {
        const shell = (
          window as unknown as { __vitaloomShell: { selectTemplate(id: string): Promise<unknown> } }
        ).__vitaloomShell;
        void shell.selectTemplate(id).then(() => done());
      }, template);
      const live = (await shellState(browser))!.document as unknown as ResumeData;
      expect(live.template).toBe(template);
      const full = await fullRender(live);
      const fullBoxes = await firstSheetBoxes("#vitaloom-test-render .resume-page");
      await browser.execute(() => document.getElementById("vitaloom-test-render")?.remove());
      await browser.waitUntil(
        async () =>
          browser.execute(
            (pages: number) =>
              document.querySelector(
                ".resume-editor-preview [data-fill-hold], .resume-editor-preview [data-fill-next]",
              ) === null &&
              document.querySelectorAll(".resume-editor-preview .resume-page").length === pages,
            full.pages,
          ),
        { timeout: 60_000, timeoutMsg: "the preview did not finish filling in" },
      );
      const shown = await firstSheetBoxes(".resume-editor-preview .resume-page");
      expect(shown.length).toBeGreaterThan(300);
      expect(shown).toEqual(fullBoxes);
    },
  );

  it("lays out every sheet for the export", async () => {
    await browser.execute(() => document.documentElement.classList.add("resume-export-mode"));
    try {
      await browser.waitUntil(
        async () => (await sheets()).filled.length === (await sheets()).count,
        {
          timeout: 30_000,
          timeoutMsg: "the export layout left sheets empty",
        },
      );
    } finally {
      await browser.execute(() => document.documentElement.classList.remove("resume-export-mode"));
    }
  });
});
