import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import {
  captureStartWindow,
  regenerateCommand,
  startScreenFile,
  type StartScreenCapture,
} from "../scripts/start-screen-capture.mjs";
import { startApp, type Browser, type RunningApp } from "./harness";
import { waitForShell } from "./shell-support";

// The start screen: the settled first window shipped as markup in the page, painted before
// the page's script has run, and replaced in one frame by the shell rendered unseen under it.

// One profile folder for several runs, so local storage outlives a restart.
const dataHome = mkdtempSync(join(tmpdir(), "vitaloom-start-screen-profile-"));
let app: RunningApp | undefined;

async function restart(): Promise<RunningApp> {
  await app?.stop();
  app = await startApp({ dataHome });
  await waitForShell(app.browser, (s) => s.documentLoaded, "the sample never loaded");
  return app;
}

afterAll(async () => {
  await app?.stop();
  rmSync(dataHome, { recursive: true, force: true });
});

/** Where two long texts first differ, with a little of each around it. */
function firstDifference(actual: string, expected: string): string {
  let at = 0;
  while (at < actual.length && actual[at] === expected[at]) at += 1;
  const around = (text: string) => JSON.stringify(text.slice(Math.max(0, at - 80), at + 80));
  return `at ${at}: this build ${around(actual)}, committed ${around(expected)}`;
}

interface StartRecord {
  pages: number;
  painted?: number;
  takenOver?: number;
  scheme?: string;
  leftPanelSize?: number;
}

function afterStart(browser: Browser) {
  return browser.execute(() => {
    const hooks = (window as unknown as { __vitaloomShell: { startScreen(): unknown } })
      .__vitaloomShell;
    const root = document.getElementById("root")!;
    return {
      record: hooks.startScreen() as StartRecord | null,
      screenLeft: document.getElementById("start-screen") !== null,
      attribute: document.documentElement.hasAttribute("data-start-screen"),
      rootVisibility: getComputedStyle(root).visibility,
      scheme: document.documentElement.classList.contains("dark") ? "dark" : "light",
      sheets: document.querySelectorAll(".resume-editor-preview .resume-page").length,
    };
  });
}

describe("the start screen", () => {
  it("is the first window this build settles in", async () => {
    const { browser } = await restart();
    const capture = await captureStartWindow(browser);
    const committed = JSON.parse(readFileSync(startScreenFile, "utf8")) as StartScreenCapture;
    const stale = `the committed start screen is not this build's first window; regenerate it: ${regenerateCommand}`;
    expect(capture.window, stale).toEqual(committed.window);
    // The faces it asks for first must be ones the window is set in. (Which system face sets
    // the JSON text's Latin differs between machines, and with it whether one more face of
    // the page's loads; the start screen only waits for its own.)
    expect(
      committed.faces.filter((face) => !capture.faces.includes(face)),
      `faces the build no longer loads; ${stale}`,
    ).toEqual([]);
    expect(
      committed.faceKeys.filter((face) => !capture.faceKeys.includes(face)),
      `faces the build no longer loads; ${stale}`,
    ).toEqual([]);
    if (capture.themeRules !== committed.themeRules) {
      expect.fail(
        `theme rules ${firstDifference(capture.themeRules, committed.themeRules)}; ${stale}`,
      );
    }
    if (capture.markup !== committed.markup) {
      expect.fail(`markup ${firstDifference(capture.markup, committed.markup)}; ${stale}`);
    }
  });

  it.each([
    { stored: { theme: "dark", size: "36" }, scheme: "dark", size: 36 },
    // More than the window leaves beside a whole page: shown as the split shows it, the
    // page's 794 px and the 8 px splitter taken from 1280 px.
    { stored: { theme: "light", size: "65" }, scheme: "light", size: (100 * 478) / 1272 },
    { stored: { theme: null, size: null }, scheme: "light", size: 32 },
  ])(
    "shows first, in the stored scheme and panel width ($stored), then leaves the shell",
    async ({ stored, scheme, size }) => {
      if (app) {
        await app.browser.execute((values: typeof stored) => {
          for (const [key, value] of [
            ["theme", values.theme],
            ["resume-editor-left-panel-size", values.size],
          ] as const) {
            if (value === null) localStorage.removeItem(key);
            else localStorage.setItem(key, value);
          }
        }, stored);
        // Local storage reaches the disk a moment later.
        await app.browser.pause(1500);
      }
      const { browser } = await restart();
      const after = await afterStart(browser);
      const record = after.record!;
      expect(record.painted, "the start screen never painted").toBeTypeOf("number");
      expect(record.takenOver).toBeGreaterThanOrEqual(record.painted!);
      expect(record.pages).toBe(2);
      expect(record.scheme).toBe(scheme);
      expect(record.leftPanelSize).toBeCloseTo(size, 3);
      expect(after).toMatchObject({
        screenLeft: false,
        attribute: false,
        rootVisibility: "visible",
        scheme,
        sheets: 2,
      });
      // The shell's split stands where the start screen's did.
      const shellSize = await browser.execute(() => {
        const width = (css: string) => document.querySelector(css)!.getBoundingClientRect().width;
        const panels = width("#root [data-group]") - width("#root [data-separator]");
        return (width("#root [data-panel]") / panels) * 100;
      });
      expect(shellSize).toBeCloseTo(record.leftPanelSize!, 1);
    },
  );

  it("is inert and stands where the settled shell does", async () => {
    const { browser } = await restart();
    // The page's own start screen put back in front of the settled shell, as its script
    // shows it.
    const boxes = await browser.executeAsync(
      (done: (value: { ok: false; why: string } | Record<string, unknown>) => void) => {
        void fetch(location.href.split("?")[0]!)
          .then((response) => response.text())
          .then(
            (html) => {
              const served = new DOMParser().parseFromString(html, "text/html");
              const screen = served.getElementById("start-screen");
              if (!screen) return done({ ok: false, why: "the page has no start screen" });
              const copy = document.importNode(screen, true);
              document.body.append(copy);
              document.documentElement.setAttribute("data-start-screen", "");
              const selectors = [
                ".resume-menu-bar",
                "[data-panel][data-testid=editor]",
                "[data-panel][data-testid=preview]",
                "textarea[spellcheck=false]",
                ".resume-editor-preview .resume-page",
                ".resume-editor-preview .resume-page ~ .resume-page",
                ".resume-tc-name",
                ".app-footer",
              ];
              const box = (scope: Element, css: string) => {
                const rect = scope.querySelector(css)?.getBoundingClientRect();
                return rect ? [rect.left, rect.top, rect.width, rect.height].map(Math.round) : null;
              };
              const root = document.getElementById("root")!;
              const area = copy.querySelector("textarea")!;
              area.focus();
              const rect = area.getBoundingClientRect();
              const result = {
                ok: true,
                inert: copy.hasAttribute("inert"),
                hidden: copy.getAttribute("aria-hidden"),
                focusTaken: document.activeElement === area,
                areaCenter: [rect.left + rect.width / 2, rect.top + rect.height / 2].map(
                  Math.round,
                ),
                screenVisible: getComputedStyle(copy).display !== "none",
                rootVisibility: getComputedStyle(root).visibility,
                boxes: selectors.map((css) => ({
                  css,
                  screen: box(copy, css),
                  shell: box(root, css),
                })),
              };
              done(result);
            },
            (failure: unknown) => done({ ok: false, why: String(failure) }),
          );
      },
    );
    expect(boxes).toMatchObject({
      ok: true,
      inert: true,
      hidden: "true",
      focusTaken: false,
      screenVisible: true,
      rootVisibility: "hidden",
    });
    for (const { css, screen, shell } of boxes.boxes as {
      css: string;
      screen: number[] | null;
      shell: number[] | null;
    }[]) {
      expect(screen, `${css} in the start screen`).not.toBeNull();
      expect(screen, css).toEqual(shell);
    }
    // A click on the start screen's JSON text reaches nothing.
    const [x, y] = boxes.areaCenter as number[];
    await browser
      .action("pointer", { parameters: { pointerType: "mouse" } })
      .move({ x: x!, y: y! })
      .down()
      .up()
      .perform();
    const focused = await browser.execute(() => ({
      inScreen: document.getElementById("start-screen")!.contains(document.activeElement),
      inShell: document.getElementById("root")!.contains(document.activeElement),
    }));
    expect(focused).toEqual({ inScreen: false, inShell: false });
  });
});
