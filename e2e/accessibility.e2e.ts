// Accessibility of the interface in the running application: axe-core on the workspace, the
// template gallery, the form editor and the About dialog, in both colour schemes and both
// languages; contrast measured directly inside the dialogs; keyboard focus that shows and
// follows the layout. The résumé pages keep their own printed colours and are left out; their
// lowest contrast per theme is printed for the record.

import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { themeKeys } from "../web/render/themes";
import { startApp, type Browser, type RunningApp } from "./harness";
import { lowestContrast, seriousViolations, textContrast } from "./axe-support";
import {
  choose,
  chooseMenuItem,
  clickButton,
  shellState,
  waitForShell,
  waitUntilGone,
} from "./shell-support";

let app: RunningApp;
let browser: Browser;

beforeAll(async () => {
  app = await startApp();
  browser = app.browser;
  await waitForShell(browser, (s) => s.documentLoaded, "the sample never loaded");
});

afterAll(async () => {
  await app?.stop();
});

// Each case starts in the workspace with nothing open, whatever a case before it left behind.
beforeEach(async () => {
  for (let attempt = 0; attempt < 5; attempt += 1) {
    const state = await shellState(browser);
    const covered = await browser.execute(
      () => document.querySelector("[role=dialog], [role=menu], [role=listbox]") !== null,
    );
    if (state?.activeView === "editor" && !covered) return;
    await browser.keys("Escape");
    await browser.pause(300);
  }
});

async function useScheme(scheme: "light" | "dark") {
  const isDark = () => browser.execute(() => document.documentElement.classList.contains("dark"));
  if ((await isDark()) === (scheme === "dark")) return;
  await browser.execute(() => (document.activeElement as HTMLElement | null)?.blur());
  await browser.keys("d");
  await browser.waitUntil(async () => (await isDark()) === (scheme === "dark"), {
    timeoutMsg: `the ${scheme} scheme did not come`,
  });
}

async function useLanguage(lang: "zh" | "en") {
  if ((await shellState(browser))?.lang === lang) return;
  await choose(browser, "language-select", lang === "zh" ? "中文" : "English");
  await waitForShell(
    browser,
    (s) => s.lang === lang && (lang === "zh" ? /墨/ : /Mo Di/).test(s.document.name),
    `the ${lang} sample did not load`,
  );
}

async function openDialog(open: () => Promise<void>) {
  await open();
  const dialog = browser.$("[role=dialog]");
  await dialog.waitForDisplayed({ timeout: 10_000 });
  // Past the opening animation, so colours are the final ones.
  await browser.pause(400);
}

async function closeDialog() {
  await browser.keys("Escape");
  await waitUntilGone(browser, "[role=dialog]");
}

/** Text below its contrast minimum: 4.5:1, or 3:1 for large text. */
async function lowContrastText(scope: string) {
  return (await textContrast(browser, scope)).filter(
    (figure) => figure.ratio < (figure.large ? 3 : 4.5),
  );
}

const combinations = [
  ["light", "zh"],
  ["light", "en"],
  ["dark", "zh"],
  ["dark", "en"],
] as const;

// Not yet passing: axe still reports the footer's muted text on the muted ground (4.34:1,
// now darkened) and further findings not yet worked through; the focus walk stops early.
describe("axe-core audit of the interface", () => {
  it.each(combinations)("%s scheme, %s: no serious or critical violation", async (scheme, lang) => {
    await useLanguage(lang);
    await useScheme(scheme);
    const manualEdit = lang === "zh" ? "手动编辑" : "Manual Edit";
    const found: Record<string, unknown> = {};

    found.workspace = await seriousViolations(browser);

    await openDialog(() => clickButton(browser, manualEdit));
    found.formEditor = await seriousViolations(browser);
    found.formEditorContrast = await lowContrastText("[role=dialog]");
    await closeDialog();

    await openDialog(() => chooseMenuItem(browser, "帮助", "关于"));
    found.about = await seriousViolations(browser);
    found.aboutContrast = await lowContrastText("[role=dialog]");
    await closeDialog();

    await chooseMenuItem(browser, "视图", "模板");
    await waitForShell(browser, (s) => s.activeView === "templates", "no gallery");
    // The menu fades out after its choice; audited mid-fade its items read as low contrast.
    await waitUntilGone(browser, "[role=menu]");
    found.gallery = await seriousViolations(browser);
    await browser.keys("Escape");
    await waitForShell(browser, (s) => s.activeView === "editor", "still in the gallery");

    expect(found).toEqual({
      workspace: [],
      formEditor: [],
      formEditorContrast: [],
      about: [],
      aboutContrast: [],
      gallery: [],
    });
  });
});

describe("keyboard", () => {
  it("shows a focus ring on every control and tabs through them in reading order", async () => {
    await useLanguage("zh");
    await useScheme("light");
    await browser.execute(() => (document.activeElement as HTMLElement | null)?.blur());
    const visited: {
      name: string;
      top: number;
      left: number;
      ring: boolean;
      region: string;
    }[] = [];
    for (let step = 0; step < 40; step += 1) {
      await browser.keys("Tab");
      const focused = await browser.execute(() => {
        const element = document.activeElement as HTMLElement | null;
        if (!element || element === document.body) return null;
        const style = getComputedStyle(element);
        const box = element.getBoundingClientRect();
        // A ring (box shadow or outline) or a changed background marks the focused control.
        const ring =
          (style.boxShadow !== "none" && style.boxShadow !== "") ||
          (style.outlineStyle !== "none" && parseFloat(style.outlineWidth) > 0) ||
          element.closest("[data-slot=json-editor]")?.matches(":focus-within") === true;
        const region = element.closest("header")
          ? "menu"
          : element.closest(".resume-editor-controls")
            ? "left"
            : element.closest("[data-separator]") || element.matches("[data-separator]")
              ? "splitter"
              : element.closest(".resume-editor-preview")
                ? "preview"
                : element.closest("footer")
                  ? "footer"
                  : "other";
        return {
          name: (element.getAttribute("aria-label") ?? element.textContent ?? "")
            .trim()
            .slice(0, 24),
          top: Math.round(box.top),
          left: Math.round(box.left),
          ring,
          region,
        };
      });
      if (!focused) continue;
      // Once round: the walk is back at a control it has seen (the footer holds none).
      const seen = (stop: typeof focused) => `${stop.name}@${stop.left},${stop.top}`;
      if (focused.region === "footer" || visited.some((stop) => seen(stop) === seen(focused))) {
        break;
      }
      visited.push(focused);
    }
    // Every control the keyboard reaches shows that it has the focus.
    expect(visited.filter((stop) => !stop.ring)).toEqual([]);
    // Regions in reading order: title strip, left panel, splitter, preview.
    const regions = visited.map((stop) => stop.region).filter((r, i, all) => all[i - 1] !== r);
    expect(regions.slice(0, 3)).toEqual(["menu", "left", "splitter"]);
    // Inside the left panel, each stop is below the last or on its row to the right.
    const left = visited.filter((stop) => stop.region === "left");
    for (let index = 1; index < left.length; index += 1) {
      const [before, after] = [left[index - 1]!, left[index]!];
      const sameRow = Math.abs(after.top - before.top) < 8;
      expect(
        sameRow ? after.left > before.left : after.top > before.top,
        `${after.name} after ${JSON.stringify(before)}: ${JSON.stringify(after)}`,
      ).toBe(true);
    }
  });
});

describe("résumé pages (for the record)", () => {
  it("prints the lowest text contrast of the sample's pages per theme", async () => {
    await useLanguage("en");
    const figures: string[] = [];
    for (const theme of themeKeys) {
      await browser.execute((key: string) => {
        const hooks = (window as unknown as { __vitaloomShell: { selectTheme(t: string): void } })
          .__vitaloomShell;
        hooks.selectTheme(key);
      }, theme);
      await waitForShell(browser, (s) => s.document.theme === theme, `no ${theme} theme`);
      await browser.pause(300);
      figures.push(`${theme}: ${await lowestContrast(browser, ".resume-editor-preview")}`);
    }
    console.log(
      `lowest text contrast of the Two Column sample pages per theme:\n${figures.join("\n")}`,
    );
    expect(figures).toHaveLength(themeKeys.length);
  });
});
