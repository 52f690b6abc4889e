// The Manual Edit dialog's form editor in the running application: the header fields, the
// photo, moving records (buttons, the handle's keys, a real pointer drag), the focus on new
// records and the icon picker, each checked against the document and the preview.

import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import type { ResumeData } from "../web/document/resume-model";
import { startApp, type Browser, type RunningApp } from "./harness";
import { clickButton, shellState, waitForShell, waitUntilGone } from "./shell-support";

let app: RunningApp;
let browser: Browser;

const dialogCss = '[role="dialog"]';

async function documentNow(): Promise<ResumeData> {
  return (await shellState(browser))!.document as unknown as ResumeData;
}

async function until(check: () => Promise<boolean>, message: string) {
  await browser.waitUntil(check, { timeout: 10_000, timeoutMsg: message });
}

async function previewText(): Promise<string> {
  return browser.execute(
    () => document.querySelector(".resume-editor-root .resume-page-stack")?.textContent ?? "",
  );
}

/** The side items' values in the order the preview shows them. */
async function previewSideValues(): Promise<string[]> {
  return browser.execute(() =>
    [...document.querySelectorAll(".resume-editor-root .resume-page-stack .resume-tc-item")].map(
      (item) => item.textContent ?? "",
    ),
  );
}

/** Opens the dialog unless it is open. The tests go on from each other's document. */
async function openEditor() {
  if (await browser.$(dialogCss).isExisting()) return;
  await clickButton(browser, "手动编辑");
  await browser.$(dialogCss).waitForDisplayed({ timeout: 10_000 });
}

/** A control inside a record of the form: `record` as the editor marks it ("side-item:0:1"). */
function inRecord(record: string, css: string) {
  return browser.$(`${dialogCss} [data-record="${record}"]`).$(css);
}

async function replaceText(field: ChainablePromiseElement, text: string) {
  await field.click();
  await browser.keys(["Control", "a"]);
  await browser.keys(text);
}
type ChainablePromiseElement = ReturnType<Browser["$"]>;

async function activeRecordAndLabel(): Promise<{ record: string | null; label: string | null }> {
  return browser.execute(() => {
    const active = document.activeElement;
    return {
      record: active?.closest("[data-record]")?.getAttribute("data-record") ?? null,
      label: active?.getAttribute("aria-label") ?? active?.getAttribute("placeholder") ?? null,
    };
  });
}

beforeAll(async () => {
  app = await startApp();
  browser = app.browser;
  await waitForShell(browser, (state) => state.documentLoaded, "the sample did not load");
});

afterAll(async () => {
  await app?.stop();
});

beforeEach(openEditor);

describe("header fields and photo", () => {
  it("edits the name, job title and gender, and the preview follows", async () => {
    const header = browser.$(`${dialogCss} [data-testid="header-fields"]`);
    expect(await header.$('input[placeholder="姓名"]').getValue()).toBe("墨翟（墨子）");
    await replaceText(header.$('input[placeholder="姓名"]'), "Ada Q");
    await replaceText(header.$('input[placeholder="职位头衔"]'), "Analyst Q");
    await replaceText(header.$('input[placeholder="性别"]'), "女");
    await until(async () => (await previewText()).includes("Ada Q"), "name not shown");
    await until(async () => (await previewText()).includes("Analyst Q"), "title");
    expect(await documentNow()).toMatchObject({
      name: "Ada Q",
      title: "Analyst Q",
      gender: "女",
    });
    expect(await browser.$(".resume-tc-gender").getText()).toBe("女");
  });

  it("removes the photo: the document has none and the preview shows the placeholder", async () => {
    const image = ".resume-editor-root .resume-page-stack .resume-avatar-image";
    expect(await browser.$(image).isExisting()).toBe(true);
    const remove = browser.$('//*[@role="dialog"]//button[normalize-space(.)="移除照片"]');
    await remove.click();
    await until(async () => !(await browser.$(image).isExisting()), "the photo stayed");
    expect((await documentNow()).avatarUrl).toBe("");
    expect(await remove.isEnabled()).toBe(false);
    expect(await browser.$(`${dialogCss} [data-testid="photo-state"]`).getText()).toBe(
      "未设置照片",
    );
  });
});

describe("moving records", () => {
  it("moves a side item with the buttons; the focus stays with it and the preview follows", async () => {
    const before = (await documentNow()).leftSections[0].items.map((item) => item.value);
    await inRecord("side-item:0:0", 'button[aria-label="下移"]').click();
    await until(
      async () => (await documentNow()).leftSections[0].items[1].value === before[0],
      "the item did not move down",
    );
    expect((await documentNow()).leftSections[0].items.map((item) => item.value)).toEqual([
      before[1],
      before[0],
      before[2],
    ]);
    expect(await activeRecordAndLabel()).toEqual({ record: "side-item:0:1", label: "下移" });
    await until(
      async () => (await previewSideValues()).slice(0, 2).join("|") === `${before[1]}|${before[0]}`,
      "the preview kept the old order",
    );

    // Pressing again reaches the end: the disabled button hands the focus to the handle.
    await browser.keys("Enter");
    await until(
      async () => (await documentNow()).leftSections[0].items[2].value === before[0],
      "the second press did not move it",
    );
    expect(await activeRecordAndLabel()).toEqual({ record: "side-item:0:2", label: "拖动排序" });
    expect(await inRecord("side-item:0:2", 'button[aria-label="下移"]').isEnabled()).toBe(false);
  });

  it("moves a main group with the arrow keys on its focused handle", async () => {
    const titles = async () => (await documentNow()).mainSections.map((group) => group.title);
    const before = await titles();
    await inRecord("main-group:1", 'button[aria-label="拖动排序"]').click();
    await browser.keys("ArrowDown");
    await until(async () => (await titles())[2] === before[1], "ArrowDown did not move it");
    expect(await titles()).toEqual([before[0], before[2], before[1], ...before.slice(3)]);
    expect(await activeRecordAndLabel()).toEqual({ record: "main-group:2", label: "拖动排序" });

    await browser.keys(["Alt", "ArrowUp"]);
    await browser.keys(["Alt"]); // release
    await until(async () => (await titles())[1] === before[1], "Alt+ArrowUp did not move it");
    expect(await titles()).toEqual(before);
    // The handle still had the focus, so the dialog stayed open and scrolled with it.
    expect(await browser.$(dialogCss).isDisplayed()).toBe(true);
    await until(
      async () =>
        (await previewText()).indexOf(before[1]) < (await previewText()).indexOf(before[2]),
      "the preview kept the moved order",
    );
  });

  it("moves an entry by dragging its handle with the pointer", async () => {
    const entryTitles = async () =>
      (await documentNow()).mainSections[1].entries.map((entry) => entry.title);
    const before = await entryTitles();
    const handle = inRecord("main-entry:1:0", 'button[aria-label="拖动排序"]');
    await handle.scrollIntoView({ block: "center" });
    const heights = await browser.execute(() =>
      [...document.querySelectorAll('[data-record^="main-entry:1:"]')].map(
        (entry) => entry.getBoundingClientRect().height,
      ),
    );
    // Far enough for the dragged entry's middle to pass the second entry's middle only.
    const distance = Math.round(heights[0] / 2 + heights[1] / 2 + 12);
    await browser
      .action("pointer", { parameters: { pointerType: "mouse" } })
      .move({ origin: await handle.getElement() })
      .down({ button: 0 })
      .move({ origin: "pointer", x: 0, y: 10, duration: 50 })
      .move({ origin: "pointer", x: 0, y: Math.round(distance / 2) - 10, duration: 100 })
      .move({ origin: "pointer", x: 0, y: distance - Math.round(distance / 2), duration: 100 })
      .up({ button: 0 })
      .perform();
    await until(async () => (await entryTitles())[1] === before[0], "the drag did not move it");
    expect(await entryTitles()).toEqual([before[1], before[0], ...before.slice(2)]);
    // Nothing stays lifted after the drop.
    expect(await browser.$(`${dialogCss} [data-dragging]`).isExisting()).toBe(false);
  });
});

describe("new records", () => {
  it("scrolls a new entry into view with its title field focused", async () => {
    const dialogBody = `${dialogCss} .overflow-y-auto`;
    await browser.execute((css: string) => {
      document.querySelector(css)!.scrollTop = 0;
    }, dialogBody);
    const entries = (await documentNow()).mainSections[5].entries.length;
    await browser
      .$(`${dialogCss} [data-record="main-group:5"] button[aria-label="新增条目"]`)
      .click();
    await until(
      async () => (await documentNow()).mainSections[5].entries.length === entries + 1,
      "no entry was added",
    );
    await until(
      async () => (await activeRecordAndLabel()).record === `main-entry:5:${entries}`,
      "the new entry did not get the focus",
    );
    expect((await activeRecordAndLabel()).label).toBe("标题");
    const visible = await browser.execute((css: string) => {
      const box = document.querySelector(css)!.getBoundingClientRect();
      const field = document.activeElement!.getBoundingClientRect();
      return field.top >= box.top && field.bottom <= box.bottom;
    }, dialogBody);
    expect(visible).toBe(true);
    await browser.keys("Lens grinder");
    await until(
      async () => (await documentNow()).mainSections[5].entries[entries].title === "Lens grinder",
      "typing did not reach the new entry",
    );
  });
});

describe("icon picker", () => {
  it("finds an icon by name, writes it into the item and the preview draws it", async () => {
    const item = (await documentNow()).leftSections[0].items[1];
    await inRecord("side-item:0:1", 'button[aria-label="选择图标"]').click();
    const picker = browser.$('[data-testid="icon-picker"]');
    await picker.waitForDisplayed({ timeout: 5_000 });
    await browser.keys("envelope open"); // the search field has the focus
    const option = picker.$('button[aria-label="FaEnvelopeOpen"]');
    await option.waitForDisplayed({ timeout: 20_000 });
    const glyph = await option.$("svg").getHTML({ includeSelectorTag: false });
    expect(glyph).toMatch(/<path d="M/);
    await option.click();
    await waitUntilGone(browser, '[data-testid="icon-picker"]', 5_000);

    await until(
      async () => (await documentNow()).leftSections[0].items[1].icon === "FaEnvelopeOpen",
      "the pick did not reach the document",
    );
    expect(await inRecord("side-item:0:1", 'input[placeholder="图标名称"]').getValue()).toBe(
      "FaEnvelopeOpen",
    );
    const drawn = await browser.execute((value: string) => {
      const row = [
        ...document.querySelectorAll(".resume-editor-root .resume-page-stack .resume-tc-item"),
      ].find((element) => element.textContent?.includes(value));
      return row?.querySelector("svg")?.innerHTML ?? null;
    }, item.value);
    expect(drawn).toBe(glyph);
    // The picker's own button now shows the item's glyph too.
    expect(
      await inRecord("side-item:0:1", 'button[aria-label="选择图标"] svg').getHTML({
        includeSelectorTag: false,
      }),
    ).toBe(glyph);
  });

  it("picks the first match with Enter, walks the glyphs by keys, says when nothing matches", async () => {
    await inRecord("side-item:1:0", 'button[aria-label="选择图标"]').click();
    const picker = browser.$('[data-testid="icon-picker"]');
    await picker.waitForDisplayed({ timeout: 5_000 });
    await browser.keys("qxzqxz");
    await until(
      async () =>
        (await picker
          .$('[role="status"]')
          .getText()
          .catch(() => "")) === "没有匹配的图标",
      "no empty-result line",
    );
    await replaceText(picker.$("input"), "abacus");
    await picker.$('button[aria-label="TbAbacus"]').waitForDisplayed({ timeout: 20_000 });
    // The arrow keys walk the glyphs, whose name shows under them; ArrowUp leaves the top row.
    await browser.keys("ArrowDown");
    expect(await activeRecordAndLabel()).toMatchObject({ label: "TbAbacus" });
    await until(
      async () =>
        (await browser.execute(
          () => document.querySelector('[data-testid="icon-name-shown"]')?.textContent,
        )) === "TbAbacus",
      "the focused glyph's name is not shown",
    );
    await browser.keys("ArrowUp");
    expect(await activeRecordAndLabel()).toMatchObject({ label: "搜索图标名称" });
    await browser.keys("Enter");
    await waitUntilGone(browser, '[data-testid="icon-picker"]', 5_000);
    await until(
      async () => (await documentNow()).leftSections[1].items[0].icon === "TbAbacus",
      "Enter did not pick the first match",
    );
    // Escape closes the picker only; the dialog stays.
    await inRecord("side-item:1:0", 'button[aria-label="选择图标"]').click();
    await picker.waitForDisplayed({ timeout: 5_000 });
    await browser.keys("Escape");
    await waitUntilGone(browser, '[data-testid="icon-picker"]', 5_000);
    expect(await browser.$(dialogCss).isDisplayed()).toBe(true);
  });
});
