// The two ways of editing the document (the JSON text and the Manual Edit dialog) and the
// AI exchange through the host's real clipboard, in the running application.

import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { buildAiPrompt } from "../web/document/ai-exchange";
import type { ResumeData } from "../web/document/resume-model";
import { hostInvoke, startApp, type Browser, type RunningApp } from "./harness";
import {
  answerQuestion,
  choose,
  clickButton,
  shellState,
  waitForShell,
  waitUntilGone,
} from "./shell-support";

const jsonArea = 'textarea[aria-label="简历 JSON"]';

let app: RunningApp;
let browser: Browser;
let dataHome: string;

async function jsonText(): Promise<string> {
  return browser.execute(
    (css: string) => (document.querySelector(css) as HTMLTextAreaElement).value,
    jsonArea,
  );
}

async function errorLine(): Promise<string | null> {
  return browser.execute(() => document.querySelector('p[role="alert"]')?.textContent ?? null);
}

async function previewText(): Promise<string> {
  return browser.execute(
    () => document.querySelector(".resume-editor-root .resume-page-stack")?.textContent ?? "",
  );
}

/** Puts the caret of the JSON text at `offset` (negative: from the end) and types `keys`. */
async function typeAt(offset: number, keys: string | string[]) {
  await browser.execute(
    (css: string, at: number) => {
      const area = document.querySelector(css) as HTMLTextAreaElement;
      area.focus();
      const position = at < 0 ? area.value.length + at : at;
      area.setSelectionRange(position, position);
    },
    jsonArea,
    offset,
  );
  await browser.keys(keys);
}

async function until(check: () => Promise<boolean>, message: string) {
  await browser.waitUntil(check, { timeout: 10_000, timeoutMsg: message });
}

async function clipboard(): Promise<unknown> {
  return (await hostInvoke(browser, "clipboard.read_text")).value;
}

async function setClipboard(text: string) {
  await hostInvoke(browser, "clipboard.write_text", { text });
}

async function start() {
  app = await startApp({ dataHome });
  browser = app.browser;
  await waitForShell(browser, (state) => state.documentLoaded, "the sample did not load");
  await browser.$(jsonArea).waitForExist({ timeout: 10_000 });
}

beforeAll(async () => {
  dataHome = mkdtempSync(join(tmpdir(), "vitaloom-editors-profile-"));
  await start();
});

afterAll(async () => {
  await app?.stop();
  rmSync(dataHome, { recursive: true, force: true });
});

describe("JSON source editor", () => {
  it("shows a parse error while the text is broken and applies the fix without reformatting", async () => {
    const original = await jsonText();
    const preview = await previewText();
    const before = (await shellState(browser))!.document;

    await typeAt(1, ' "extra"');
    await until(async () => (await errorLine()) !== null, "no error line");
    expect(await errorLine()).toMatch(/^JSON 格式错误: \S/);
    expect(await previewText()).toBe(preview);
    expect((await shellState(browser))!.document).toEqual(before);

    await browser.keys(": 1,");
    await until(async () => (await errorLine()) === null, "the error line stayed");
    // The text is kept as typed, the unknown key included; the document is the normalised one.
    expect(await jsonText()).toBe(`{ "extra": 1,${original.slice(1)}`);

    const name = before.name;
    const nameEnd = (await jsonText()).indexOf(`"name": "${name}"`) + `"name": "${name}`.length;
    await typeAt(nameEnd, "Q");
    await until(async () => (await previewText()).includes(`${name}Q`), "preview missed the edit");
    expect(await jsonText()).toContain('{ "extra": 1,');
  });

  it("replaces invalid text when the theme changes elsewhere", async () => {
    await typeAt(1, "x");
    await until(async () => (await errorLine()) !== null, "no error line");
    await choose(browser, "theme-select", "Teal");
    await until(async () => (await errorLine()) === null, "the error line stayed");
    const text = await jsonText();
    expect(JSON.parse(text)).toMatchObject({ theme: "teal" });
    expect(text).not.toContain("extra");
    expect(text).toBe(JSON.stringify(JSON.parse(text), null, 2));
  });

  it("keeps the coloured layer exactly under the text, wrapped or not", async () => {
    // A closing line break gives the text area an empty last line; the layer must have it too.
    await typeAt(1e9, ["Enter"]);
    const metrics = () =>
      browser.execute(() => {
        const area = document.querySelector('textarea[aria-label="简历 JSON"]')!;
        const layer = document.querySelector('pre[aria-hidden="true"]')!;
        return {
          area: [area.scrollHeight, area.scrollWidth],
          layer: [layer.scrollHeight, layer.scrollWidth],
        };
      });
    const unwrapped = await metrics();
    expect(unwrapped.layer).toEqual(unwrapped.area);

    const wrapButton = browser.$('//button[normalize-space(.)="自动换行"]');
    await wrapButton.click();
    const wrapped = await metrics();
    expect(wrapped.layer[0]).toBe(wrapped.area[0]);
    await wrapButton.click();

    await browser.execute(() => {
      document.querySelector('textarea[aria-label="简历 JSON"]')!.scrollTop = 200;
    });
    await until(
      async () =>
        browser.execute(() => document.querySelector('pre[aria-hidden="true"]')!.scrollTop === 200),
      "the coloured layer did not follow the scroll",
    );
  });

  it("remembers word wrap across a restart", async () => {
    const wrapButton = () => browser.$('//button[normalize-space(.)="自动换行"]');
    expect(await wrapButton().getAttribute("aria-pressed")).toBe("false");
    await wrapButton().click();
    await until(
      async () => (await wrapButton().getAttribute("aria-pressed")) === "true",
      "word wrap did not switch on",
    );
    expect(await browser.$(jsonArea).getAttribute("wrap")).toBe("soft");

    // The draft trails the last edit (the theme) by about a second: stopping before it is
    // written would leave nothing to offer.
    const draft = join(dataHome, "com.quorvane.resume", "draft.json");
    await until(
      async () => existsSync(draft) && readFileSync(draft, "utf8").includes('"teal"'),
      "the edits were never kept in a draft",
    );
    await app.stop();
    await start();
    // The run ended with unsaved edits and without a word: their draft is offered back.
    await answerQuestion(browser, "丢弃", "restore-draft");
    expect(await wrapButton().getAttribute("aria-pressed")).toBe("true");
    expect(
      await browser.execute(
        (css: string) => getComputedStyle(document.querySelector(css)!).whiteSpace,
        jsonArea,
      ),
    ).toBe("pre-wrap");
  });
});

describe("AI exchange through the host clipboard", () => {
  it("copies the prompt and shows the copied state for two seconds", async () => {
    await setClipboard("");
    await clickButton(browser, "复制提示词");
    await browser.$('//button[normalize-space(.)="已复制"]').waitForExist({ timeout: 5_000 });
    expect(await clipboard()).toBe(buildAiPrompt("zh"));
    await browser
      .$('//button[normalize-space(.)="复制提示词"]')
      .waitForExist({ timeout: 4_000, interval: 100 });
  });

  it("pastes JSON: empty, not JSON, then a document, keeping the portrait", async () => {
    const before = await jsonText();
    const avatarUrl = (await shellState(browser))!.document.avatarUrl;

    await setClipboard("");
    await clickButton(browser, "粘贴 JSON");
    await until(async () => (await errorLine()) === "剪贴板为空", "no empty-clipboard line");
    expect(await jsonText()).toBe(before);

    await setClipboard("not json");
    await clickButton(browser, "粘贴 JSON");
    await until(async () => (await jsonText()) === "not json", "the text was not pasted");
    expect(await errorLine()).toMatch(/^JSON 格式错误: /);

    await clickButton(browser, "复制 JSON");
    await until(async () => (await clipboard()) === "not json", "Copy JSON missed invalid text");

    await setClipboard(
      JSON.stringify({ name: "Paste Person", avatarUrl: "/elsewhere.png", aiImport: {} }),
    );
    await clickButton(browser, "粘贴 JSON");
    await until(async () => (await previewText()).includes("Paste Person"), "paste not applied");
    expect(await errorLine()).toBeNull();
    const state = (await shellState(browser))!;
    expect(state.document).toMatchObject({ template: "twoColumn", theme: "blue", avatarUrl });
    const text = await jsonText();
    expect(text).not.toContain("aiImport");
    expect(text).not.toContain("avatarUrl");
    expect(text).toBe(JSON.stringify(JSON.parse(text), null, 2));
  });
});

describe("Manual Edit dialog", () => {
  it("edits a side item and a main entry and the preview follows", async () => {
    await clickButton(browser, "加载示例");
    await answerQuestion(browser, "不保存");
    await waitForShell(
      browser,
      (state) => (state.document as unknown as ResumeData).mainSections.length > 0,
      "the sample did not come back",
    );
    await clickButton(browser, "手动编辑");
    const dialog = browser.$('[role="dialog"]');
    await dialog.waitForDisplayed({ timeout: 15_000 });

    const replaceIn = async (selector: string, text: string) => {
      const field = dialog.$(selector);
      await field.click();
      await browser.keys(["Control", "a"]);
      await browser.keys(text);
    };
    await replaceIn('input[placeholder="内容"]', "side-item-edit");
    await replaceIn('input[placeholder="标题"]', "Entry Edit");
    await until(async () => (await previewText()).includes("side-item-edit"), "side item");
    await until(async () => (await previewText()).includes("Entry Edit"), "main entry");

    // Spaces and a new line survive while typing in the description.
    await replaceIn("textarea", "managed the team");
    await browser.keys(["Enter"]);
    expect(await dialog.$("textarea").getValue()).toBe("managed the team\n");
    await browser.keys("delivered"); // no doubled letters: the driver drops a repeated key
    await until(async () => (await previewText()).includes("managed the team"), "description");
    const entry = (await shellState(browser))!.document as unknown as ResumeData;
    expect(entry.mainSections[0].entries[0].description).toEqual(["managed the team", "delivered"]);

    await browser.keys(["Escape"]);
    await waitUntilGone(browser, '[role="dialog"]', 5_000);
    expect(await jsonText()).toContain('"value": "side-item-edit"');
  });
});
