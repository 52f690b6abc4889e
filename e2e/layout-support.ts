// Geometry checks of the interface in the running engine: controls that overlap, and button
// labels or select values cut short.

import type { Browser } from "./harness";
import { hostInvoke, type RunningApp } from "./harness";
import { waitUntilSteady } from "./shell-support";

export interface LayoutProblems {
  /** Pairs of visible controls whose boxes overlap. */
  overlaps: string[];
  /** Controls whose visible words do not fit their box. */
  truncated: string[];
  /** Controls that stick out of the window. */
  outside: string[];
}

/** Restores the window and gives it this outer size; resolves with the page's viewport. */
export async function resizeWindow(app: RunningApp, width: number, height: number) {
  const { browser } = app;
  if ((await hostInvoke(browser, "window.is_maximized")).value === true) {
    await hostInvoke(browser, "window.toggle_maximize");
    await browser.waitUntil(
      async () => (await hostInvoke(browser, "window.is_maximized")).value === false,
      { timeout: 5_000, timeoutMsg: "the window stayed maximised" },
    );
  }
  // The window manager may answer a resize late or, right after the window left its
  // maximised state, not at all: ask again until the page's viewport has the size.
  let viewport: [number, number] = [0, 0];
  const fits = () => Math.abs(viewport[0] - width) <= 2 && Math.abs(viewport[1] - height) <= 40;
  for (let attempt = 0; attempt < 5 && !fits(); attempt += 1) {
    app.x("xdotool", "windowsize", "--sync", await app.windowId(), String(width), String(height));
    await browser
      .waitUntil(
        async () => {
          viewport = (await browser.execute(() => [innerWidth, innerHeight])) as [number, number];
          return fits();
        },
        { timeout: 4_000, interval: 200 },
      )
      .catch(() => undefined);
  }
  if (!fits())
    throw new Error(`the window never became ${width} × ${height} (${viewport.join(" × ")})`);
  // Let the split and the container queries settle: the left panel keeps its width for a
  // few checks in a row.
  await waitUntilSteady(
    browser,
    () =>
      browser.execute(
        () => document.querySelector(".resume-editor-controls")?.getBoundingClientRect().width ?? 0,
      ),
    "the layout never settled",
  );
  return viewport;
}

/**
 * Checks every visible control of the interface (buttons, select triggers, menu triggers,
 * text areas) outside the résumé pages.
 */
export function layoutProblems(browser: Browser): Promise<LayoutProblems> {
  return browser.execute(() => {
    const visible = (element: Element) => {
      const box = element.getBoundingClientRect();
      if (box.width < 1 || box.height < 1) return false;
      const style = getComputedStyle(element);
      return style.visibility !== "hidden" && style.display !== "none";
    };
    const describe = (element: Element) =>
      `${element.tagName.toLowerCase()}[${(
        element.getAttribute("aria-label") ??
        element.textContent ??
        ""
      )
        .trim()
        .slice(0, 30)}]`;
    const controls = [
      ...document.querySelectorAll(
        "button, [role=combobox], [role=menuitem], textarea, input, [data-testid=update-status]",
      ),
    ].filter(
      (element) =>
        visible(element) &&
        !element.closest(".resume-editor-preview, .resume-thumbnail-frame, [inert]"),
    );
    const overlaps: string[] = [];
    const truncated: string[] = [];
    const outside: string[] = [];
    // The part of a control that can be seen: scrolling boxes around it clip it.
    const shownBox = (element: Element) => {
      const box = element.getBoundingClientRect();
      let [left, top, right, bottom] = [box.left, box.top, box.right, box.bottom];
      for (let node = element.parentElement; node; node = node.parentElement) {
        const style = getComputedStyle(node);
        if (style.overflowX === "visible" && style.overflowY === "visible") continue;
        const clip = node.getBoundingClientRect();
        left = Math.max(left, clip.left);
        top = Math.max(top, clip.top);
        right = Math.min(right, clip.right);
        bottom = Math.min(bottom, clip.bottom);
      }
      return { left, top, right, bottom };
    };
    const boxes = controls.map(shownBox);
    for (let a = 0; a < controls.length; a += 1) {
      for (let b = a + 1; b < controls.length; b += 1) {
        if (controls[a]!.contains(controls[b]!) || controls[b]!.contains(controls[a]!)) continue;
        const p = boxes[a]!;
        const q = boxes[b]!;
        const x = Math.min(p.right, q.right) - Math.max(p.left, q.left);
        const y = Math.min(p.bottom, q.bottom) - Math.max(p.top, q.top);
        if (x > 0.5 && y > 0.5) {
          overlaps.push(`${describe(controls[a]!)} × ${describe(controls[b]!)}`);
        }
      }
    }
    for (const element of controls) {
      const box = element.getBoundingClientRect();
      if (element.closest(".resume-template-gallery") === null) {
        if (box.left < -0.5 || box.right > innerWidth + 0.5 || box.bottom > innerHeight + 0.5) {
          outside.push(describe(element));
        }
      }
      if (element.tagName === "TEXTAREA" || element.tagName === "INPUT") continue;
      // The control's own content, and every text box inside it that is shown.
      const parts = [element, ...element.querySelectorAll("span, p")].filter(
        (part) =>
          visible(part) &&
          getComputedStyle(part).position !== "absolute" &&
          !part.closest(".resume-thumbnail-frame"),
      );
      for (const part of parts) {
        if (part.scrollWidth > part.clientWidth + 1 && part.clientWidth > 0) {
          truncated.push(`${describe(element)} (${part.scrollWidth} > ${part.clientWidth})`);
          break;
        }
      }
    }
    return { overlaps, truncated, outside };
  });
}

/** Lines of the JSON text that the editor shows at once. */
export function visibleJsonLines(browser: Browser): Promise<number> {
  return browser.execute(() => {
    const text = document.querySelector("textarea")!;
    const style = getComputedStyle(text);
    const inner =
      text.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom);
    return Math.floor(inner / parseFloat(style.lineHeight));
  });
}
