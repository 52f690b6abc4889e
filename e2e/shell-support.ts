// Helpers shared by the shell's end-to-end tests: the shell's live state through the
// automation hooks, and the left panel's selects driven as a person would.

import type { Browser } from "./harness";

export interface ShellState {
  document: { template: string; theme: string; name: string; avatarUrl: string };
  lang: "zh" | "en";
  activeView: "editor" | "templates";
  leftPanelSize: number;
  documentLoaded: boolean;
}

export async function shellState(browser: Browser): Promise<ShellState | null> {
  return browser.execute(() => {
    const hooks = (window as unknown as { __vitaloomShell?: { state(): unknown } }).__vitaloomShell;
    return (hooks?.state() ?? null) as ShellState | null;
  });
}

/** Waits until the shell's state satisfies `check`, and returns that state. */
export async function waitForShell(
  browser: Browser,
  check: (state: ShellState) => boolean,
  message: string,
): Promise<ShellState> {
  let last: ShellState | null = null;
  await browser.waitUntil(
    async () => {
      last = await shellState(browser);
      return last !== null && check(last);
    },
    { timeout: 10_000, timeoutMsg: message },
  );
  return last!;
}

/**
 * Waits until nothing in the page matches `selector`. Asked inside the page rather than with a
 * WebDriver find: a find that meets an element while it is being removed (a menu or dialog
 * fading out) fails with a stale element instead of answering that it is gone.
 */
export async function waitUntilGone(
  browser: Browser,
  selector: string,
  timeout = 10_000,
): Promise<void> {
  await browser.waitUntil(
    () =>
      browser
        .execute((css: string) => document.querySelector(css) === null, selector)
        .catch(() => false),
    { timeout, timeoutMsg: `${selector} is still there after ${timeout} ms` },
  );
}

export async function text(browser: Browser, selector: string): Promise<string> {
  return browser.execute(
    (css: string) => document.querySelector(css)?.textContent?.trim() ?? "",
    selector,
  );
}

/** Opens a select of the left panel and picks the option with this caption. */
export async function choose(browser: Browser, testId: string, caption: string): Promise<void> {
  await browser.$(`[data-testid="${testId}"]`).click();
  const option = browser.$(`//*[@role="option"][normalize-space(.)="${caption}"]`);
  await option.waitForDisplayed({ timeout: 5_000 });
  await option.click();
  await waitUntilGone(browser, '[role="listbox"]', 5_000);
}

export async function clickButton(browser: Browser, caption: string): Promise<void> {
  await browser.$(`//button[normalize-space(.)="${caption}"]`).click();
}

/** Opens a menu of the title strip and chooses an item; presses the trigger again if the menu
 * did not open (a press can land while focus is still returning from a closed dialog). */
export async function chooseMenuItem(browser: Browser, menu: string, item: string): Promise<void> {
  // Menus mount in a portal and re-render while they open, so an element found a moment ago
  // can go stale: find both again on every attempt.
  let lastError: unknown;
  for (let attempt = 0; attempt < 4; attempt += 1) {
    try {
      await browser.$(`//button[normalize-space(.)="${menu}"]`).click();
      // An item reads its caption, then its shortcut when it has one ("新建Ctrl+N").
      const entry = browser.$(
        `//*[@role="menuitem"][normalize-space(.)="${item}" or normalize-space(text())="${item}"]`,
      );
      await entry.waitForDisplayed({ timeout: 2_000 });
      await entry.click();
      return;
    } catch (error) {
      lastError = error;
      await browser.keys("Escape").catch(() => undefined);
    }
  }
  throw lastError;
}

/**
 * Answers the open question of this kind with the button of this caption and waits for it to
 * go: "unsaved-changes" (是否保存对简历的更改？) or "restore-draft" (恢复上次未保存的简历？).
 */
export async function answerQuestion(
  browser: Browser,
  caption: string,
  kind: "unsaved-changes" | "restore-draft" = "unsaved-changes",
): Promise<void> {
  const button = browser.$(
    `//*[@data-question="${kind}"]//button[normalize-space(.)="${caption}"]`,
  );
  await button.waitForDisplayed({ timeout: 10_000 });
  await button.click();
  await waitUntilGone(browser, `[data-question="${kind}"]`, 5_000);
}

/** True while a question of this kind is on screen. */
export async function questionShown(
  browser: Browser,
  kind: "unsaved-changes" | "restore-draft" = "unsaved-changes",
): Promise<boolean> {
  return browser.execute(
    (css: string) => document.querySelector(css) !== null,
    `[data-question="${kind}"]`,
  );
}

/**
 * Waits until `read` gives the same value (one `usable` accepts) for three checks in a row,
 * `interval` ms apart, and resolves with that value: a layout or a window that has settled.
 */
export async function waitUntilSteady<T>(
  browser: Browser,
  read: () => Promise<T>,
  message: string,
  {
    interval = 200,
    usable = () => true,
  }: { interval?: number; usable?: (value: T) => boolean } = {},
): Promise<T> {
  let last: T | undefined;
  let steady = 0;
  await browser.waitUntil(
    async () => {
      const value = await read();
      steady = value === last && usable(value) ? steady + 1 : 0;
      last = value;
      return steady >= 3;
    },
    { timeout: 10_000, interval, timeoutMsg: message },
  );
  return last as T;
}
