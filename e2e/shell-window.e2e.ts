import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { hostInvoke, startApp, type Browser, type RunningApp } from "./harness";
import { waitForShell, waitUntilSteady } from "./shell-support";

// One profile folder for several runs, so local storage outlives a restart.
const dataHome = mkdtempSync(join(tmpdir(), "vitaloom-shell-profile-"));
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

function layout(browser: Browser) {
  return browser.execute(() => {
    const root = document.querySelector(".resume-editor-root")!;
    const editor = root.querySelector("[data-panel]")!.getBoundingClientRect();
    const group = root.querySelector("[data-group]")!.getBoundingClientRect();
    const separator = root.querySelector("[data-separator]")!.getBoundingClientRect();
    return {
      state: Number(root.getAttribute("data-left-panel-size")),
      stored: localStorage.getItem("resume-editor-left-panel-size"),
      percent: (editor.width / group.width) * 100,
      separatorX: Math.round(separator.left + separator.width / 2),
      separatorY: Math.round(separator.top + separator.height / 2),
    };
  });
}

async function dragSplitter(browser: Browser, dx: number) {
  const { separatorX, separatorY } = await layout(browser);
  const targetX = Math.max(5, separatorX + dx);
  await browser
    .action("pointer", { parameters: { pointerType: "mouse" } })
    .move({ x: separatorX, y: separatorY })
    .down()
    .pause(100)
    .move({ x: Math.round((separatorX + targetX) / 2), y: separatorY, duration: 100 })
    .move({ x: targetX, y: separatorY, duration: 100 })
    .pause(100)
    .up()
    .perform();
}

describe("workspace split", () => {
  it("starts at 32 % and keeps a dragged width across a restart", async () => {
    const { browser } = await restart();
    const first = await layout(browser);
    expect(first.state).toBe(32);
    expect(first.stored).toBeNull();
    expect(first.percent).toBeCloseTo(32, 0);

    await dragSplitter(browser, -100);
    await browser.waitUntil(async () => (await layout(browser)).stored !== null, {
      timeoutMsg: "the dragged width was not stored",
    });
    const dragged = await layout(browser);
    expect(dragged.state).toBeLessThan(32);
    expect(dragged.state).toBeGreaterThanOrEqual(20);
    expect(Number(dragged.stored)).toBe(dragged.state);
    // Give the profile time to reach the disk before the process goes.
    await browser.pause(1500);

    const again = await restart();
    const restored = await layout(again.browser);
    expect(restored.state).toBe(dragged.state);
    expect(restored.percent).toBeCloseTo(dragged.state, 0);

    // The splitter is a named, focusable control; keys resize and are stored like drags.
    const splitter = again.browser.$("[data-separator][aria-label=调整左侧栏宽度]");
    await splitter.click();
    await again.browser.keys("ArrowRight");
    await again.browser.waitUntil(
      async () => (await layout(again.browser)).state > restored.state,
      { timeoutMsg: "the arrow key did not widen the left panel" },
    );
    const keyed = await layout(again.browser);
    expect(Number(keyed.stored)).toBe(keyed.state);
  });

  it("clamps a stored 80 to 65 and never stores a width it did not get from the user", async () => {
    await app!.browser.execute(() => localStorage.setItem("resume-editor-left-panel-size", "80"));
    await app!.browser.pause(1500);
    const { browser } = await restart();
    const clamped = await layout(browser);
    expect(clamped.state).toBe(65);
    // The preview keeps a whole A4 page, so this 1280 px window cannot show 65 % on the left.
    expect(clamped.percent).toBeLessThan(65);
    expect(clamped.stored).toBe("80");

    // Dragging far past the lower limit stops there, and that is what is stored.
    await dragSplitter(browser, -2000);
    await browser.waitUntil(async () => (await layout(browser)).stored !== "80", {
      timeoutMsg: "the drag was not stored",
    });
    const dragged = await layout(browser);
    expect(Number(dragged.stored)).toBeCloseTo(20, 5);
    expect(dragged.percent).toBeCloseTo(20, 0);
  });
});

describe("window buttons", () => {
  const label = (browser: Browser) =>
    browser.execute(
      () =>
        document
          .querySelector("[aria-label=窗口控制] button:nth-child(2)")
          ?.getAttribute("aria-label") ?? null,
    );

  it("maximise and restore, with the label following the state", async () => {
    const { browser } = app!;
    expect(await label(browser)).toBe("还原");
    await browser.$("button[aria-label=还原]").click();
    await browser.waitUntil(async () => (await label(browser)) === "最大化", {
      timeoutMsg: "the label did not change to 最大化",
    });
    expect((await hostInvoke(browser, "window.is_maximized")).value).toBe(false);
    // Right after the window leaves its maximised state the window manager may still be
    // answering that change and drop a new request (see resizeWindow): the press waits until
    // the page's viewport keeps its size for a few checks in a row, as a person's would.
    await waitUntilSteady(
      browser,
      () => browser.execute(() => `${innerWidth}x${innerHeight}`),
      "the restored window never settled",
    );
    await browser.$("button[aria-label=最大化]").click();
    await browser.waitUntil(async () => (await label(browser)) === "还原", {
      timeoutMsg: "the label did not change back to 还原",
    });
    expect((await hostInvoke(browser, "window.is_maximized")).value).toBe(true);
  });

  it("minimises", async () => {
    const running = app!;
    const windowId = running
      .x("xdotool", "search", "--onlyvisible", "--name", "^Vitaloom$")
      .trim()
      .split("\n")
      .at(-1)!;
    // A real press: the driver's own click waits for a rendering update that a hidden
    // window never delivers.
    const point = await running.browser.execute(() => {
      const rect = document.querySelector("button[aria-label=最小化]")!.getBoundingClientRect();
      return {
        x: Math.round(rect.left + rect.width / 2),
        y: Math.round(rect.top + rect.height / 2),
      };
    });
    const origin = running.x("xdotool", "getwindowgeometry", "--shell", windowId);
    const at = (key: string) => Number(new RegExp(`^${key}=(-?\\d+)$`, "m").exec(origin)?.[1] ?? 0);
    running.x(
      "xdotool",
      "mousemove",
      "--sync",
      String(at("X") + point.x),
      String(at("Y") + point.y),
    );
    running.x("xdotool", "click", "1");
    await running.browser.waitUntil(
      () => running.x("xprop", "-id", windowId, "_NET_WM_STATE").includes("HIDDEN"),
      { timeoutMsg: "the window was not minimised" },
    );
    running.x("xdotool", "windowactivate", windowId);
  });

  it("closes the window, which ends the program", async () => {
    const running = app!;
    // The window can be gone before the driver answers the click.
    await running.browser
      .$("button[aria-label=关闭]")
      .click()
      .catch(() => undefined);
    await running.browser.waitUntil(
      () => {
        try {
          running.x("xdotool", "search", "--name", "^Vitaloom$");
          return false;
        } catch {
          return true;
        }
      },
      { timeoutMsg: "the window is still there" },
    );
  });
});
