// The shell as a new user meets it: menus that follow the pointer and the arrow keys, small
// windows, messages that give their reason, the update status of a build without an update
// host, the export's progress and the way back from the template gallery.

import { spawn } from "node:child_process";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { hostInvoke, startApp, type Browser, type RunningApp } from "./harness";
import { layoutProblems, resizeWindow, visibleJsonLines } from "./layout-support";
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

/**
 * Has xclip own the clipboard with a PNG image and nothing else. xclip stays in the
 * background to serve it (until another program takes the clipboard), so it runs detached.
 */
function holdImageOnlyClipboard() {
  const xclip = spawn("xclip", ["-selection", "clipboard", "-t", "image/png", "-i"], {
    env: { ...process.env, DISPLAY: inject("display") },
    stdio: ["pipe", "ignore", "ignore"],
    detached: true,
  });
  xclip.stdin.end(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]));
  xclip.unref();
}

async function until(check: () => Promise<boolean>, message: string, timeout = 10_000) {
  await browser.waitUntil(check, { timeout, interval: 100, timeoutMsg: message });
}

/** The open state of the three menus of the title strip, in order. */
const menuStates = () =>
  browser.execute(() =>
    [...document.querySelectorAll("[role=menubar] > button")].map(
      (trigger) => `${trigger.textContent}:${trigger.getAttribute("data-state")}`,
    ),
  );

const openMenuItems = () =>
  browser.execute(() =>
    [...document.querySelectorAll("[role=menu][data-state=open] [role=menuitem]")].map((item) => {
      // The caption without the shortcut shown beside it.
      const copy = item.cloneNode(true) as Element;
      copy.querySelector("[data-slot=menubar-shortcut]")?.remove();
      return copy.textContent ?? "";
    }),
  );

/** Opens a menu of the title strip by pressing its trigger, again if a press got lost. */
async function openMenu(menu: string, firstItem: string) {
  for (let attempt = 0; ; attempt += 1) {
    await browser
      .$(`//button[normalize-space(.)="${menu}"]`)
      .click()
      .catch(() => undefined);
    try {
      await until(
        async () => (await openMenuItems()).includes(firstItem),
        `${menu} did not open`,
        2_000,
      );
      return;
    } catch (error) {
      if (attempt >= 3) throw error;
      // Another menu open: Escape closes it. With none open, Escape would leave the gallery.
      if ((await menuStates()).some((state) => state.endsWith(":open"))) {
        await browser.keys("Escape");
      }
      await browser.pause(200);
    }
  }
}

const focusInOpenMenu = () =>
  browser.execute(() => document.activeElement?.closest("[role=menu][data-state=open]") != null);

/** Waits until no menu is open or fading out. */
const menusGone = () =>
  until(async () => (await browser.$$("[role=menu]").length) === 0, "a menu stayed on screen");

const jsonErrorLine = () =>
  browser.execute(() => document.querySelector('p[role="alert"]')?.textContent ?? null);

const fileErrorLine = () =>
  browser.execute(
    () => document.querySelector("[data-testid=file-error]")?.textContent?.trim() ?? "",
  );

/** Language of the interface, switched with its select when needed. */
async function switchLanguage(lang: "zh" | "en") {
  if ((await shellState(browser))?.lang === lang) return;
  await choose(browser, "language-select", lang === "zh" ? "中文" : "English");
  await waitForShell(
    browser,
    (s) => s.lang === lang && (lang === "zh" ? /墨/ : /Mo Di/).test(s.document.name),
    `the ${lang} sample did not load`,
  );
}

describe("menu bar", () => {
  it("opens the menu under the pointer once one is open", async () => {
    await openMenu("文件", "新建");
    await browser.$('//button[normalize-space(.)="视图"]').moveTo();
    await until(
      async () => (await menuStates()).join() === "文件:closed,编辑:closed,视图:open,帮助:closed",
      "pointing at 视图 did not open it",
    );
    expect(await openMenuItems()).toEqual(["编辑简历", "模板"]);
    await browser.$('//button[normalize-space(.)="帮助"]').moveTo();
    await until(
      async () => (await menuStates()).join() === "文件:closed,编辑:closed,视图:closed,帮助:open",
      "pointing at 帮助 did not open it",
    );
    await browser.keys("Escape");
    await until(
      async () => (await menuStates()).every((state) => state.endsWith(":closed")),
      "Escape left a menu open",
    );
  });

  it("moves between open menus with the arrow keys, wrapping around", async () => {
    await menusGone();
    await openMenu("文件", "新建");
    const steps: [string, string][] = [
      ["ArrowRight", "编辑"],
      ["ArrowRight", "视图"],
      ["ArrowRight", "帮助"],
      ["ArrowRight", "文件"],
      ["ArrowLeft", "帮助"],
    ];
    for (const [key, menu] of steps) {
      // The arrows act on the menu that has the focus: wait for it to take it.
      await until(focusInOpenMenu, `the focus did not move into the menu before ${key}`);
      await browser.keys(key);
      await until(
        async () =>
          (await menuStates()).filter((s) => s.endsWith(":open")).join() === `${menu}:open`,
        `${key} did not open ${menu}`,
      );
    }
    // The keyboard stays in the open menu: Down and Enter choose its first item.
    await until(focusInOpenMenu, "the focus did not move into the open menu");
    await browser.keys("ArrowDown");
    await until(
      async () => (await browser.execute(() => document.activeElement?.textContent)) === "关于",
      "Down did not reach 关于",
    );
    await browser.keys("Enter");
    await until(
      async () => (await browser.$("[role=dialog]").isExisting()) === true,
      "Enter on 关于 did not open the About dialog",
    );
    await browser.keys("Escape");
    await waitUntilGone(browser, "[role=dialog]");
  });

  describe("while a menu fades out (its fade stretched to 5 s)", () => {
    beforeAll(async () => {
      await menusGone();
      await browser.execute(() => {
        const style = document.createElement("style");
        style.id = "slow-fade";
        style.textContent = '.vl-pop[data-state="closed"] { animation-duration: 5s !important; }';
        document.head.append(style);
      });
    });
    afterAll(async () => {
      await browser.execute(() => document.getElementById("slow-fade")?.remove());
      await browser.keys("Escape");
      await menusGone();
    });

    it("lets a click in its place through to what lies below", async () => {
      await openMenu("文件", "新建");
      const box = await browser.execute(() => {
        const { x, y, width, height } = document
          .querySelector("[role=menu][data-state=open]")!
          .getBoundingClientRect();
        return { x: x + width / 2, y: y + height / 2 };
      });
      await browser.keys("Escape");
      const under = await browser.execute(
        (x: number, y: number) => ({
          fading: document.querySelector("[role=menu]")?.getAttribute("data-state") ?? null,
          hitsMenu:
            document.elementFromPoint(x, y)?.closest("[data-radix-popper-content-wrapper]") != null,
        }),
        box.x,
        box.y,
      );
      expect(under).toEqual({ fading: "closed", hitsMenu: false });
      await menusGone();
    });

    it("opens another menu pressed meanwhile, and leaves it open", async () => {
      await openMenu("文件", "新建");
      await browser.keys("Escape");
      await browser.$('//button[normalize-space(.)="视图"]').click();
      const open = async () => (await menuStates()).filter((s) => s.endsWith(":open"));
      await until(async () => (await open()).join() === "视图:open", "the press did not open 视图");
      await browser.pause(300);
      expect(await open()).toEqual(["视图:open"]);
      await browser.keys("Escape");
      await menusGone();
    });

    it("gives the focus to a menu opened again before it has gone", async () => {
      await openMenu("视图", "编辑简历");
      await until(focusInOpenMenu, "the focus did not move into 视图");
      await browser.keys("ArrowRight"); // 帮助 opens, 视图 fades out
      await until(
        async () => (await menuStates()).filter((s) => s.endsWith(":open")).join() === "帮助:open",
        "ArrowRight did not open 帮助",
      );
      await until(focusInOpenMenu, "the focus did not move into 帮助");
      await browser.keys("ArrowLeft"); // 视图 again, while still fading
      await until(
        async () => (await menuStates()).filter((s) => s.endsWith(":open")).join() === "视图:open",
        "ArrowLeft did not open 视图 again",
      );
      await until(focusInOpenMenu, "the focus stayed behind in the menu that is closing");
      await browser.keys("ArrowDown");
      await until(
        async () =>
          (await browser.execute(() => document.activeElement?.textContent)) === "编辑简历",
        "Down did not reach 编辑简历",
      );
    });
  });
});

describe("messages", () => {
  it("Paste JSON with a clipboard that holds no text says the clipboard is empty", async () => {
    // An image only, as a screenshot tool leaves it: the host answers the empty text.
    holdImageOnlyClipboard();
    await until(
      async () =>
        (() => {
          try {
            return app
              .x("xclip", "-selection", "clipboard", "-t", "TARGETS", "-o")
              .includes("image/png");
          } catch {
            return false; // nobody owns the clipboard yet
          }
        })(),
      "xclip did not take the clipboard",
    );
    expect(await hostInvoke(browser, "clipboard.read_text")).toEqual({ value: "" });
    for (const [lang, caption, message] of [
      ["zh", "粘贴 JSON", "剪贴板为空"],
      ["en", "Paste JSON", "Clipboard is empty"],
    ] as const) {
      await switchLanguage(lang);
      await clickButton(browser, caption);
      await until(async () => (await jsonErrorLine()) === message, `no "${message}" line`);
    }
    await switchLanguage("zh");
  });

  it("names the line and column of a JSON error", async () => {
    const area = 'textarea[aria-label="简历 JSON"]';
    await browser.execute((css: string) => {
      const text = document.querySelector(css) as HTMLTextAreaElement;
      text.focus();
      // Remove the comma after the first value: the error is at the start of line 3.
      const at = text.value.indexOf(",");
      text.setSelectionRange(at, at + 1);
    }, area);
    await browser.keys("Delete");
    await until(
      async () => /^JSON 格式错误: .+（第 3 行，第 3 列）$/s.test((await jsonErrorLine()) ?? ""),
      "the error line named no place",
    );
    await browser.keys(",");
    await until(async () => (await jsonErrorLine()) === null, "the fixed text kept the error");
  });

  it("shows the host's reason when the About link cannot be opened", async () => {
    const hostAnswer = await hostInvoke(browser, "open_external_url", {
      url: "https://vitaloom.example/",
    });
    // The test machine has no web browser: the host says why it cannot open the page.
    expect(typeof hostAnswer.failure).toBe("string");
    await chooseMenuItem(browser, "帮助", "关于");
    const dialog = browser.$("[role=dialog]");
    await dialog.waitForDisplayed();
    await dialog.$("button.underline").click();
    const toast = browser.$('//*[@data-toast-id][contains(., "无法打开网页")]');
    await toast.waitForExist({ timeout: 10_000 });
    const description = (await toast.getText()).replace("无法打开网页", "").trim();
    expect(description).not.toContain("未知错误");
    expect(description).toContain(String(hostAnswer.failure).trim());
    await browser.keys("Escape");
    await waitUntilGone(browser, "[role=dialog]");
  });

  it("clears a stale open/save error when the document is replaced", async () => {
    const missing = join(app.dir, "missing.json");
    const replacements: [string, () => Promise<void>][] = [
      ["New", () => chooseMenuItem(browser, "文件", "新建")],
      ["Load Sample", () => clickButton(browser, "加载示例")],
      ["a language switch", () => switchLanguage("en")],
    ];
    for (const [name, replace] of replacements) {
      await switchLanguage("zh");
      app.answerDialogs([missing]);
      await clickButton(browser, "打开");
      await until(
        async () => (await fileErrorLine()).startsWith("打开简历失败: "),
        "the failed open showed no error",
      );
      // The host's reason follows the program's own words.
      expect(await fileErrorLine()).toBe("打开简历失败: No such file or directory (os error 2)");
      await replace();
      await until(async () => (await fileErrorLine()) === "", `${name} left the error line`);
    }
    await switchLanguage("zh");
  });
});

describe("update status", () => {
  it("shows a build without an update host as off, neutral, without any request", async () => {
    await switchLanguage("zh");
    const status = browser.$("[data-testid=update-status]");
    await until(async () => (await status.getText()) === "未启用更新检查", "no off state");
    const shown = await browser.execute(() => {
      const element = document.querySelector("[data-testid=update-status]")!;
      return {
        tag: element.tagName,
        title: element.getAttribute("title"),
        colour: getComputedStyle(element).color,
        footerColour: getComputedStyle(element.closest("footer")!).color,
        requests: performance
          .getEntriesByType("resource")
          .filter((entry) => entry.name.includes("latest.json")).length,
      };
    });
    // A note, not a failure: nothing to press, the footer's own colour, no build variable.
    expect(shown).toMatchObject({ tag: "SPAN", title: "未启用更新检查", requests: 0 });
    expect(shown.colour).toBe(shown.footerColour);
    expect(await browser.$("footer").getText()).not.toMatch(/失败|VITALOOM_/);
    // Asking from the Help menu sends nothing either.
    await chooseMenuItem(browser, "帮助", "检查更新");
    await browser.pause(300);
    expect(await status.getText()).toBe("未启用更新检查");
    await switchLanguage("en");
    await until(async () => (await status.getText()) === "Update check off", "no English text");
    await switchLanguage("zh");
  });
});

describe("export", () => {
  it("disables the button and shows progress while the export runs", async () => {
    await browser.execute(() => {
      const seen: string[] = [];
      (window as unknown as { __exportSeen: string[] }).__exportSeen = seen;
      const observer = new MutationObserver(() => {
        const button = document.querySelector<HTMLButtonElement>("[data-testid=export-pdf]");
        const progress = document.querySelector(".resume-export-progress");
        if (button?.disabled) seen.push("disabled");
        if (progress) seen.push(`progress:${progress.textContent}`);
      });
      observer.observe(document.body, { subtree: true, childList: true, attributes: true });
    });
    const file = join(app.dir, "progress.pdf");
    app.answerDialogs([file]);
    await clickButton(browser, "导出 PDF");
    await until(
      async () =>
        (await browser.$('//*[@data-toast-id][contains(., "PDF 保存成功")]').isExisting()) === true,
      "the export did not finish",
      60_000,
    );
    const seen = await browser.execute(
      () => (window as unknown as { __exportSeen: string[] }).__exportSeen,
    );
    expect(seen).toContain("disabled");
    expect(seen).toContain("progress:正在导出 PDF…");
    expect(await browser.$("[data-testid=export-pdf]").isEnabled()).toBe(true);
    expect(await browser.$(".resume-export-progress").isExisting()).toBe(false);
  });
});

describe("template gallery", () => {
  it.each([
    ["its Back button", () => clickButton(browser, "返回编辑")],
    ["Escape", () => browser.keys("Escape")],
  ])("returns to the editor by %s, keeping the template", async (_how, leave) => {
    const before = (await shellState(browser))!.document.template;
    await chooseMenuItem(browser, "视图", "模板");
    await waitForShell(browser, (s) => s.activeView === "templates", "no gallery");
    await browser.$(".resume-template-gallery").waitForDisplayed();
    await leave();
    await waitForShell(browser, (s) => s.activeView === "editor", "still in the gallery");
    expect((await shellState(browser))!.document.template).toBe(before);
  });

  it("leaves the gallery on an Escape pressed as soon as the menu chose it", async () => {
    await menusGone();
    await openMenu("视图", "模板");
    await until(focusInOpenMenu, "the focus did not move into the menu");
    await browser.execute(() => {
      const seen = { gallery: false };
      (window as unknown as { __seen: typeof seen }).__seen = seen;
      new MutationObserver(() => {
        if (document.querySelector(".resume-template-gallery")) seen.gallery = true;
      }).observe(document.body, { subtree: true, childList: true });
    });
    // 模板 is the second item (one key per action: the driver drops a key repeated in one).
    await browser.keys("ArrowDown");
    await browser.keys("ArrowDown");
    await until(
      async () => (await browser.execute(() => document.activeElement?.textContent)) === "模板",
      "Down did not reach 模板",
    );
    // Escape follows Enter at once, while the menu is still fading out.
    await browser.keys(["Enter", "Escape"]);
    await until(
      () =>
        browser.execute(
          () => (window as unknown as { __seen: { gallery: boolean } }).__seen.gallery,
        ),
      "Enter on 模板 did not open the gallery",
    );
    await waitForShell(browser, (s) => s.activeView === "editor", "still in the gallery");
  });

  it("lets Escape close a menu over the gallery without leaving it", async () => {
    await chooseMenuItem(browser, "视图", "模板");
    await waitForShell(browser, (s) => s.activeView === "templates", "no gallery");
    await openMenu("文件", "新建");
    await browser.keys("Escape");
    await until(async () => (await openMenuItems()).length === 0, "the menu stayed open");
    expect((await shellState(browser))!.activeView).toBe("templates");
    await clickButton(browser, "返回编辑");
    await waitForShell(browser, (s) => s.activeView === "editor", "still in the gallery");
  });
});

describe("small windows", () => {
  it.each([
    [800, 600, "zh"],
    [800, 600, "en"],
    [640, 480, "zh"],
    [640, 480, "en"],
  ] as const)("%i × %i (%s): nothing overlaps or is cut short", async (width, height, lang) => {
    // Notifications of earlier cases float over the layout until they leave.
    await until(
      async () => (await browser.$$("[data-toast-id]").length) === 0,
      "a notification stayed on screen",
      15_000,
    );
    await switchLanguage(lang);
    await resizeWindow(app, width, height);
    expect(await layoutProblems(browser)).toEqual({ overlaps: [], truncated: [], outside: [] });
    if (width >= 800) expect(await visibleJsonLines(browser)).toBeGreaterThanOrEqual(10);

    // The gallery too, with its Back button.
    await chooseMenuItem(browser, "视图", "模板");
    await waitForShell(browser, (s) => s.activeView === "templates", "no gallery");
    try {
      await menusGone();
      expect(await layoutProblems(browser)).toEqual({ overlaps: [], truncated: [], outside: [] });
    } finally {
      await clickButton(browser, lang === "zh" ? "返回编辑" : "Back to editor");
      await waitForShell(browser, (s) => s.activeView === "editor", "still in the gallery");
    }
  });

  it("keeps the words of icon-only buttons as their names and tooltips", async () => {
    await switchLanguage("en");
    await resizeWindow(app, 640, 480);
    const named = await browser.execute(() =>
      [...document.querySelectorAll(".resume-editor-controls button")]
        .filter((button) => button.getBoundingClientRect().width > 0)
        .map((button) => ({
          name: button.textContent?.trim() || button.getAttribute("aria-label") || "",
          title: button.getAttribute("title"),
        })),
    );
    for (const caption of [
      "Templates",
      "Load Sample",
      "Manual Edit",
      "Export PDF",
      "Copy JSON",
      "Paste JSON",
      "Word Wrap",
    ]) {
      expect(named).toContainEqual({ name: caption, title: caption });
    }
    await switchLanguage("zh");
  });
});
