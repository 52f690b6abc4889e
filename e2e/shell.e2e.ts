import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startApp, type RunningApp } from "./harness";
import {
  answerQuestion,
  choose,
  chooseMenuItem,
  clickButton,
  shellState,
  text,
  waitForShell,
  waitUntilGone,
} from "./shell-support";

let app: RunningApp;

beforeAll(async () => {
  app = await startApp();
});

afterAll(async () => {
  await app?.stop();
});

const footerPath = () => text(app.browser, ".app-footer [data-testid=footer-path]");
const templateShown = () => text(app.browser, "[data-testid=template-select]");
const themeShown = () => text(app.browser, "[data-testid=theme-select]");

describe("workspace", () => {
  it("starts on the Chinese sample in Two Column, not saved to a file", async () => {
    const state = await waitForShell(
      app.browser,
      (s) => s.documentLoaded,
      "the sample never loaded",
    );
    expect(state.lang).toBe("zh");
    expect(state.document.template).toBe("twoColumn");
    expect(state.document.theme).toBe("blue");
    expect(state.document.name).toMatch(/墨/);
    expect(await templateShown()).toBe("双栏经典");
    expect(await footerPath()).toBe("未保存到文件");
    // The preview shows the sample itself (once its deferred copy and the fitted name are drawn).
    await app.browser.waitUntil(
      async () => (await text(app.browser, ".resume-editor-preview")).includes(state.document.name),
      { timeout: 15_000, timeoutMsg: "the preview never showed the sample's name" },
    );
    expect(await text(app.browser, "header")).toMatch(/^Vitaloom文件编辑视图帮助/);
  });

  it("keeps the template chosen in this run when the language changes", async () => {
    await choose(app.browser, "template-select", "顶栏模板");
    await waitForShell(app.browser, (s) => s.document.template === "headerBand", "no template");
    await choose(app.browser, "theme-select", "Emerald");
    await waitForShell(app.browser, (s) => s.document.theme === "emerald", "no theme");

    await choose(app.browser, "language-select", "English");
    // The template and theme changes are in no file: the switch asks first.
    await answerQuestion(app.browser, "不保存");
    const english = await waitForShell(
      app.browser,
      (s) => s.lang === "en" && /[A-Za-z]/.test(s.document.name),
      "the English sample did not load",
    );
    expect(english.document.template).toBe("headerBand");
    expect(english.document.theme).toBe("blue");
    expect(await templateShown()).toBe("Header Band");
    expect(await footerPath()).toBe("Not saved to a file");
    // The title strip stays Chinese, but for the Edit menu, which follows the language.
    expect(await text(app.browser, "[aria-label=应用菜单]")).toBe("文件Edit视图帮助");

    await choose(app.browser, "language-select", "中文");
    const chinese = await waitForShell(
      app.browser,
      (s) => s.lang === "zh" && /墨/.test(s.document.name),
      "the Chinese sample did not come back",
    );
    expect(chinese.document.template).toBe("headerBand");
  });

  it("Load Sample keeps the template and takes the sample's theme", async () => {
    await choose(app.browser, "template-select", "瑞士轨道");
    await choose(app.browser, "theme-select", "Amber");
    await waitForShell(
      app.browser,
      (s) => s.document.template === "swissRail" && s.document.theme === "amber",
      "template and theme were not applied",
    );
    await clickButton(app.browser, "加载示例");
    await answerQuestion(app.browser, "不保存");
    const state = await waitForShell(
      app.browser,
      (s) => s.document.theme === "blue",
      "Load Sample did not bring the sample back",
    );
    expect(state.document.template).toBe("swissRail");
    expect(await themeShown()).toBe("Blue");
  });

  it("lists the ten templates in the gallery; a card returns to the editor with it", async () => {
    // The left panel's Templates button may show only its icon in a narrow panel.
    await chooseMenuItem(app.browser, "视图", "模板");
    const gallery = app.browser.$("section[aria-label=简历模板]");
    await gallery.waitForDisplayed();
    const cards = await app.browser.execute(() =>
      [...document.querySelectorAll(".resume-template-gallery > button")].map((card) => ({
        label: card.lastElementChild?.textContent?.trim(),
        pressed: card.getAttribute("aria-pressed"),
        pages: card.querySelectorAll(".resume-page").length,
      })),
    );
    expect(cards.map((card) => card.label)).toEqual([
      "顶栏模板",
      "高阶分栏",
      "时间卡片",
      "双栏经典",
      "信息侧栏",
      "极简标签",
      "分区商务",
      "瑞士宣言",
      "瑞士轨道",
      "瑞士模块",
    ]);
    expect(cards.filter((card) => card.pressed === "true").map((card) => card.label)).toEqual([
      "瑞士轨道",
    ]);
    expect(cards.every((card) => card.pages > 0)).toBe(true);
    // No editor while the gallery shows.
    expect(await app.browser.$(".resume-editor-root").isExisting()).toBe(false);

    await app.browser.$('.resume-template-gallery > button[data-template="timelineDeck"]').click();
    const state = await waitForShell(
      app.browser,
      (s) => s.activeView === "editor",
      "the card did not return to the editor",
    );
    expect(state.document.template).toBe("timelineDeck");
    expect(await templateShown()).toBe("时间卡片");
    const stored = await app.browser.execute(() =>
      sessionStorage.getItem("resume-editor-selected-template"),
    );
    expect(stored).toBe("timelineDeck");
  });

  it("switches the colour scheme with D, but not while typing", async () => {
    const scheme = () =>
      app.browser.execute(() => document.documentElement.classList.contains("dark"));
    const stored = () => app.browser.execute(() => localStorage.getItem("theme"));
    const before = await scheme();
    await app.browser.execute(() => (document.activeElement as HTMLElement | null)?.blur());
    await app.browser.keys("d");
    await app.browser.waitUntil(async () => (await scheme()) !== before);
    expect(await stored()).toBe(before ? "light" : "dark");
    await app.browser.keys("D");
    await app.browser.waitUntil(async () => (await scheme()) === before);

    const json = app.browser.$("textarea[aria-label='简历 JSON']");
    const typedBefore = await json.getValue();
    await json.click();
    await app.browser.keys("d");
    await app.browser.pause(300);
    expect(await scheme()).toBe(before);
    expect(await json.getValue()).toHaveLength(typedBefore.length + 1);
  });

  it("shows notifications with actions and lets the user close them", async () => {
    // No feature of this build raises one with actions yet, so the test drives the provider.
    await app.browser.execute(() => {
      const hooks = (window as unknown as { __vitaloomShell: { toast(input: unknown): string } })
        .__vitaloomShell;
      hooks.toast({
        id: "t1",
        title: "PDF 保存成功",
        description: "/tmp/a/very/long/path/".repeat(8) + "resume.pdf",
        actions: [
          { label: "打开文件", variant: "default" },
          { label: "打开文件夹", variant: "outline" },
        ],
      });
    });
    const card = app.browser.$('[role="status"][data-toast-id="t1"]');
    await card.waitForDisplayed();
    const width = await app.browser.execute(
      () => document.querySelector('[data-toast-id="t1"]')!.getBoundingClientRect().width,
    );
    expect(width).toBeLessThanOrEqual(24 * 16);
    await card.$("button=打开文件夹").click();
    expect(
      await app.browser.execute(
        () =>
          (window as unknown as { __vitaloomShell: { actionClicks: string[] } }).__vitaloomShell
            .actionClicks,
      ),
    ).toEqual(["打开文件夹"]);
    // An action leaves its notification in place.
    expect(await card.isExisting()).toBe(true);
    await card.$("button[aria-label=关闭提示]").click();
    await waitUntilGone(app.browser, '[role="status"][data-toast-id="t1"]');
  });

  it("opens the menus and the About dialog", async () => {
    const template = (await shellState(app.browser))?.document.template;
    await chooseMenuItem(app.browser, "帮助", "关于");
    const dialog = app.browser.$("[role=dialog]");
    await dialog.waitForDisplayed();
    expect(await dialog.getText()).toContain("版本 v1.2.1");
    expect(await dialog.getText()).toContain("岚枢网");
    await app.browser.keys("Escape");
    await waitUntilGone(app.browser, "[role=dialog]");

    await chooseMenuItem(app.browser, "视图", "模板");
    await waitForShell(app.browser, (s) => s.activeView === "templates", "no gallery");
    await chooseMenuItem(app.browser, "视图", "编辑简历");
    await waitForShell(app.browser, (s) => s.activeView === "editor", "no editor");
    // The editor comes back with the document as it was.
    expect((await shellState(app.browser))?.document.template).toBe(template);
  });
});
