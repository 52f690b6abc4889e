import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { hostInvoke, startApp, type RunningApp } from "./harness";

let app: RunningApp;
let windowId = "";

interface Geometry {
  x: number;
  y: number;
  width: number;
  height: number;
}

function geometry(): Geometry {
  const text = app.x("xdotool", "getwindowgeometry", "--shell", windowId);
  const value = (key: string) => Number(new RegExp(`^${key}=(-?\\d+)$`, "m").exec(text)?.[1]);
  return { x: value("X"), y: value("Y"), width: value("WIDTH"), height: value("HEIGHT") };
}

async function settle(check: () => boolean | Promise<boolean>, message: string) {
  await app.browser.waitUntil(async () => await check(), { timeout: 5_000, timeoutMsg: message });
}

async function isMaximized() {
  return (await hostInvoke(app.browser, "window.is_maximized")).value === true;
}

/** Centre of the first element matching `selector`, in window coordinates. */
async function pointOf(selector: string) {
  return app.browser.execute((css: string) => {
    const rect = document.querySelector(css)!.getBoundingClientRect();
    return { x: Math.round(rect.left + rect.width / 2), y: Math.round(rect.top + rect.height / 2) };
  }, selector);
}

/** Presses at a point of the window, drags by (dx, dy) and releases. */
async function drag(from: { x: number; y: number }, dx: number, dy: number) {
  const start = geometry();
  const x = start.x + from.x;
  const y = start.y + from.y;
  app.x("xdotool", "mousemove", "--sync", String(x), String(y));
  app.x("xdotool", "mousedown", "1");
  await new Promise((done) => setTimeout(done, 150));
  for (let step = 1; step <= 5; step += 1) {
    app.x("xdotool", "mousemove", String(x + (dx * step) / 5), String(y + (dy * step) / 5));
    await new Promise((done) => setTimeout(done, 50));
  }
  // The page's drag request may reach the host after the last motion on a busy machine; a
  // hand that rests before letting go gives the window manager one more motion to follow.
  await new Promise((done) => setTimeout(done, 300));
  app.x("xdotool", "mousemove", String(x + dx + 1), String(y + dy));
  await new Promise((done) => setTimeout(done, 50));
  app.x("xdotool", "mousemove", String(x + dx), String(y + dy));
  await new Promise((done) => setTimeout(done, 100));
  app.x("xdotool", "mouseup", "1");
  await new Promise((done) => setTimeout(done, 300));
}

beforeAll(async () => {
  app = await startApp();
  // The client leader window shares the title; the real one is the large, visible one.
  const ids = app
    .x("xdotool", "search", "--onlyvisible", "--name", "^Vitaloom$")
    .trim()
    .split("\n");
  windowId = ids.at(-1)!;
});

afterAll(async () => {
  await app?.stop();
});

describe("main window", () => {
  it("starts maximised, without native decorations", async () => {
    expect(await isMaximized()).toBe(true);
    const screen = app.x("xdotool", "getdisplaygeometry").trim();
    const { width, height } = geometry();
    expect(`${width} ${height}`).toBe(screen);
    // Motif hints: flags bit 1 (decorations given) with decorations 0.
    const hints = app.x("xprop", "-id", windowId, "_MOTIF_WM_HINTS");
    expect(hints).toMatch(/=\s*0x2, 0x0, 0x0/);
  });

  it("restores to 800 × 600", async () => {
    await hostInvoke(app.browser, "window.toggle_maximize");
    await settle(async () => !(await isMaximized()), "window did not restore");
    await settle(
      () => geometry().width === 800 && geometry().height === 600,
      "restored size is not 800 × 600",
    );
  });

  it("moves with a press on a drag region, but not from its children or from buttons", async () => {
    const header = await app.browser.execute(() => {
      const rect = document.querySelector("header")!.getBoundingClientRect();
      return {
        x: Math.round(rect.left + rect.width / 2),
        y: Math.round(rect.top + rect.height / 2),
      };
    });
    let before = geometry();
    await drag(header, 60, 40);
    await settle(
      () => geometry().x === before.x + 60 && geometry().y === before.y + 40,
      "drag region did not move the window",
    );

    for (const selector of ["header svg", "header span", "header button"]) {
      before = geometry();
      await drag(await pointOf(selector), 50, 30);
      expect(geometry(), selector).toEqual(before);
    }
    expect(await isMaximized()).toBe(false);
  });

  it("toggles maximised on a double press on a drag region", async () => {
    const header = await pointOf("header");
    const { x, y } = geometry();
    app.x("xdotool", "mousemove", "--sync", String(x + header.x), String(y + header.y));
    app.x("xdotool", "click", "--repeat", "2", "--delay", "80", "1");
    await settle(isMaximized, "double press did not maximise");
  });

  it("tells the page when its size changes", async () => {
    await app.browser.execute(() => {
      const host = (
        window as unknown as Record<string, { listen: (e: string, h: () => void) => void }>
      ).__VITALOOM_HOST__;
      (window as unknown as { resizes: number }).resizes = 0;
      host.listen("resized", () => (window as unknown as { resizes: number }).resizes++);
    });
    await hostInvoke(app.browser, "window.toggle_maximize");
    await settle(
      async () =>
        (await app.browser.execute(() => (window as unknown as { resizes: number }).resizes)) > 0,
      "no resize event",
    );
  });
});
