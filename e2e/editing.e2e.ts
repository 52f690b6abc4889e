// Editing that forgives, in the running application: one history for every change, the
// shortcuts, the question before unsaved changes would be lost (on all six roads, with each
// answer) and the draft that brings a killed run's document back.

import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { normalizeResume } from "../web/document/normalize";
import type { ResumeData } from "../web/document/resume-model";
import { serializeResume } from "../web/document/serialize";
import { hostInvoke, startApp, type Browser, type RunningApp } from "./harness";
import {
  answerQuestion,
  choose,
  chooseMenuItem,
  clickButton,
  questionShown,
  shellState,
  text,
  waitForShell,
  waitUntilGone,
} from "./shell-support";

const jsonArea = 'textarea[aria-label="简历 JSON"]';
const draftFile = (dataHome: string) => join(dataHome, "com.quorvane.resume", "draft.json");

let app: RunningApp;
let browser: Browser;
let dataHome: string;

/** Starts a run on the shared profile, without a draft left by an earlier run of this file. */
async function start(options: { keepDraft?: boolean } = {}): Promise<void> {
  if (!options.keepDraft) rmSync(draftFile(dataHome), { force: true });
  app = await startApp({ dataHome });
  browser = app.browser;
  await waitForShell(browser, (s) => s.documentLoaded, "the sample did not load");
  await browser.$(jsonArea).waitForExist({ timeout: 10_000 });
}

async function until(check: () => Promise<boolean> | boolean, message: string, timeout = 20_000) {
  await browser.waitUntil(async () => await check(), { timeout, timeoutMsg: message });
}

async function liveDocument(): Promise<ResumeData> {
  return (await shellState(browser))!.document as unknown as ResumeData;
}

/**
 * The live document's file form. WebDriver hands objects over without their key order, so
 * the normaliser puts the keys back (the documents here hold no empty groups).
 */
async function liveFileForm(): Promise<string> {
  return serializeResume(normalizeResume(await liveDocument()));
}

async function jsonText(): Promise<string> {
  return browser.execute(
    (css: string) => (document.querySelector(css) as HTMLTextAreaElement).value,
    jsonArea,
  );
}

/** Puts the caret of the JSON text right after `anchor` and types `keys`. */
async function typeAfter(anchor: string, keys: string | string[]) {
  const placed = await browser.execute(
    (css: string, after: string) => {
      const area = document.querySelector(css) as HTMLTextAreaElement;
      const at = area.value.indexOf(after);
      if (at < 0) return false;
      area.focus();
      area.setSelectionRange(at + after.length, at + after.length);
      return true;
    },
    jsonArea,
    anchor,
  );
  expect(placed, `"${anchor}" is not in the JSON text`).toBe(true);
  await browser.keys(keys);
}

/** Presses a shortcut with the focus where it is. */
async function press(...keys: string[]) {
  await browser.keys(keys);
}

const footerUnsaved = () => text(browser, "[data-testid=footer-unsaved]");
const footerPath = () => text(browser, "[data-testid=footer-path]");

/** The process of this run, found by its own dialog-script path. */
function appPids(run: RunningApp): string[] {
  try {
    return execFileSync("pgrep", ["-f", "--", join(run.dir, "dialogs.json")], { encoding: "utf8" })
      .trim()
      .split("\n")
      .filter(Boolean);
  } catch {
    return [];
  }
}

async function waitForExit(run: RunningApp) {
  await until(() => appPids(run).length === 0, "the application is still running");
}

/** Ends the run and waits for its process, so no late draft write lands after it. */
async function stop(): Promise<void> {
  if (!app) return;
  const run = app;
  await run.stop();
  const deadline = Date.now() + 20_000;
  while (appPids(run).length > 0 && Date.now() < deadline) {
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}

/** The window manager's close (Alt+F4 in openbox), as a person would close the window. */
async function closeWindowFromSystem(run: RunningApp) {
  run.x("xdotool", "windowactivate", "--sync", await run.windowId());
  run.x("xdotool", "key", "alt+F4");
}

beforeAll(() => {
  dataHome = mkdtempSync(join(tmpdir(), "vitaloom-editing-profile-"));
});

afterAll(() => {
  rmSync(dataHome, { recursive: true, force: true });
});

describe("one history for the document", () => {
  beforeAll(() => start());
  afterAll(stop);

  it("undoes and redoes a form edit, a JSON edit and a Paste JSON, from anywhere", async () => {
    const sample = await liveDocument();
    const groupTitle = sample.leftSections[0]!.title;

    await clickButton(browser, "手动编辑");
    const dialog = browser.$('[role="dialog"]');
    await dialog.waitForDisplayed({ timeout: 20_000 });
    const field = dialog.$('input[placeholder="分组标题"]');
    await field.click();
    await browser.keys(["End"]);
    // One keystroke: on a busy machine two could arrive more than a pause apart and make two
    // steps, and this case is about where the undo goes, not about grouping.
    await browser.keys("K");
    await until(
      async () => (await liveDocument()).leftSections[0]!.title === `${groupTitle}K`,
      "the form edit did not apply",
    );
    // Undo inside the form field undoes the document, not only the field.
    await press("Control", "z");
    await until(
      async () => (await liveDocument()).leftSections[0]!.title === groupTitle,
      "Ctrl+Z in the form did not undo",
    );
    expect(await field.getValue()).toBe(groupTitle);
    await press("Control", "y");
    await until(
      async () => (await liveDocument()).leftSections[0]!.title === `${groupTitle}K`,
      "Ctrl+Y in the form did not redo",
    );
    await browser.keys(["Escape"]);
    await waitUntilGone(browser, '[role="dialog"]', 20_000);

    await typeAfter(`"name": "${sample.name}`, "Q");
    await until(async () => (await liveDocument()).name === `${sample.name}Q`, "JSON edit");
    const typedText = await jsonText();

    await hostInvoke(browser, "clipboard.write_text", {
      text: JSON.stringify({ ...sample, name: "Pasted Person", avatarUrl: undefined }),
    });
    await clickButton(browser, "粘贴 JSON");
    await until(async () => (await liveDocument()).name === "Pasted Person", "Paste JSON");

    // Back through all three with the focus in the JSON text, whose own undo stays out of it.
    await browser.$(jsonArea).click();
    await press("Control", "z");
    await until(async () => (await liveDocument()).name === `${sample.name}Q`, "undo paste");
    expect(await jsonText()).toBe(typedText);
    await press("Control", "z");
    await until(async () => (await liveDocument()).name === sample.name, "undo JSON edit");
    // The caret stays where the undone letter was, not at the end of the text.
    const caret = await browser.execute(
      (css: string) => (document.querySelector(css) as HTMLTextAreaElement).selectionStart,
      jsonArea,
    );
    const typedAt = `"name": "${sample.name}`;
    expect(caret).toBe((await jsonText()).indexOf(typedAt) + typedAt.length);
    await press("Control", "z");
    await until(
      async () => (await liveDocument()).leftSections[0]!.title === groupTitle,
      "undo form edit",
    );
    expect(await liveFileForm()).toBe(serializeResume(normalizeResume(sample)));
    expect(await footerUnsaved()).toBe("");

    // Forward again: Ctrl+Shift+Z, Ctrl+Y and the Edit menu.
    await press("Control", "Shift", "z");
    await until(
      async () => (await liveDocument()).leftSections[0]!.title === `${groupTitle}K`,
      "redo form edit",
    );
    expect(await footerUnsaved()).toBe("未保存的更改");
    await press("Control", "y");
    await until(async () => (await liveDocument()).name === `${sample.name}Q`, "redo JSON");
    await chooseMenuItem(browser, "编辑", "重做Ctrl+Shift+Z");
    await until(async () => (await liveDocument()).name === "Pasted Person", "redo paste");
    await chooseMenuItem(browser, "编辑", "撤销Ctrl+Z");
    await until(async () => (await liveDocument()).name === `${sample.name}Q`, "menu undo");
  });

  it("brings back a group, an item and an entry removed in the form editor", async () => {
    const states = [await liveFileForm()];
    const sample = await liveDocument();
    await clickButton(browser, "手动编辑");
    const dialog = browser.$('[role="dialog"]');
    await dialog.waitForDisplayed({ timeout: 20_000 });
    // The first 删除 of a record is its own (a group's title row comes before its items).
    const removeIn = (record: string) =>
      dialog.$(`[data-record="${record}"]`).$('button[aria-label="删除"]');

    await removeIn("side-item:0:1").click();
    await until(
      async () =>
        (await liveDocument()).leftSections[0]!.items.length ===
        sample.leftSections[0]!.items.length - 1,
      "the item was not removed",
    );
    states.push(await liveFileForm());
    await removeIn("main-entry:0:0").click();
    await until(
      async () =>
        (await liveDocument()).mainSections[0]!.entries.length ===
        sample.mainSections[0]!.entries.length - 1,
      "the entry was not removed",
    );
    states.push(await liveFileForm());
    await removeIn("side-group:0").click();
    await until(
      async () => (await liveDocument()).leftSections.length === sample.leftSections.length - 1,
      "the group was not removed",
    );

    // Each undo brings back the last removal whole, in its place, in the form too.
    for (const state of states.reverse()) {
      await press("Control", "z");
      await until(async () => (await liveFileForm()) === state, "undo of a removal");
    }
    const title = dialog.$('[data-record="side-group:0"]').$('input[placeholder="分组标题"]');
    expect(await title.getValue()).toBe(sample.leftSections[0]!.title);
    expect(await dialog.$$('[data-testid="side-item"]').length).toBe(
      sample.leftSections.reduce((count, group) => count + group.items.length, 0),
    );
    await browser.keys(["Escape"]);
    await waitUntilGone(browser, '[role="dialog"]', 20_000);
  });

  it("groups typing into words and pauses, and a new edit drops the redo steps", async () => {
    const name = (await liveDocument()).name;
    // Words without doubled letters: the driver drops a key pressed twice in a row.
    await typeAfter(`"name": "${name}`, " alpha beta");
    await until(async () => (await liveDocument()).name === `${name} alpha beta`, "typing");
    await new Promise((resolve) => setTimeout(resolve, 1_500));
    await browser.keys("!?");
    await until(async () => (await liveDocument()).name === `${name} alpha beta!?`, "typing");

    const steps: string[] = [];
    for (let step = 0; step < 3; step += 1) {
      const before = (await liveDocument()).name;
      await press("Control", "z");
      await until(async () => (await liveDocument()).name !== before, "undo did nothing");
      steps.push((await liveDocument()).name);
    }
    expect(steps).toEqual([`${name} alpha beta`, `${name} alpha `, name]);

    await choose(browser, "theme-select", "Teal");
    await until(async () => (await liveDocument()).theme === "teal", "theme");
    const edited = await liveFileForm();
    await press("Control", "y"); // nothing left to redo
    await new Promise((resolve) => setTimeout(resolve, 300));
    expect(await liveFileForm()).toBe(edited);
    await press("Control", "z");
    await until(async () => (await liveDocument()).theme !== "teal", "undo theme");
  });

  it("takes back a keystroke that Ctrl+Z follows at once", async () => {
    await choose(browser, "theme-select", "Teal");
    await until(async () => (await liveDocument()).theme === "teal", "theme");
    const before = await liveFileForm();
    const name = (await liveDocument()).name;
    // One action: the letter and the shortcut come before the text is handed over.
    await typeAfter(`"name": "${name}`, ["W", "Control", "z"]);
    await new Promise((resolve) => setTimeout(resolve, 1_000));
    expect(await liveFileForm()).toBe(before);
    expect(await jsonText()).not.toContain(`${name}W`);
    await press("Control", "y");
    await until(async () => (await liveDocument()).name === `${name}W`, "redo of the keystroke");
  });

  it("shows the shortcuts in the menus", async () => {
    await browser.$('//button[normalize-space(.)="文件"]').click();
    const items = await browser.execute(() =>
      [...document.querySelectorAll('[data-slot="menubar-content"] [role="menuitem"]')].map(
        (item) => item.textContent,
      ),
    );
    await browser.keys("Escape");
    expect(items).toEqual([
      "新建Ctrl+N",
      "打开Ctrl+O",
      "保存Ctrl+S",
      "另存为…Ctrl+Shift+S",
      "导出 PDFCtrl+E",
      "Save as JSON Resume…",
      "退出Ctrl+Q",
    ]);
  });

  it("runs every shortcut with the focus inside an editor", async () => {
    await browser.$(jsonArea).click();
    const asked = () => app.dialogRequests();
    const first = join(app.dir, "first.json");
    const second = join(app.dir, "second.json");

    app.answerDialogs([first]);
    await press("Control", "s");
    await until(async () => (await footerPath()) === first, "Ctrl+S did not save");
    expect(readFileSync(first, "utf8")).toBe(await liveFileForm());
    expect(await footerUnsaved()).toBe("");

    app.answerDialogs([second]);
    await press("Control", "Shift", "s");
    await until(async () => (await footerPath()) === second, "Ctrl+Shift+S did not save");
    expect(asked().at(-1)).toMatchObject({ kind: "save", defaultPath: "first.json" });
    expect(readFileSync(second, "utf8")).toBe(readFileSync(first, "utf8"));

    const count = asked().length;
    app.answerDialogs([null]);
    await press("Control", "o");
    await until(() => asked().length === count + 1, "Ctrl+O showed no dialog");
    expect(asked().at(-1)).toMatchObject({ kind: "open" });

    app.answerDialogs([null]);
    await press("Control", "e");
    await until(() => asked().length === count + 2, "Ctrl+E showed no dialog");
    expect(asked().at(-1)).toMatchObject({
      kind: "save",
      filters: [{ name: "PDF", extensions: ["pdf"] }],
    });

    // Nothing unsaved: New replaces at once, and Undo brings the document back.
    const before = await liveFileForm();
    await browser.$(jsonArea).click();
    await press("Control", "n");
    await until(async () => (await liveDocument()).name === "", "Ctrl+N did not start anew");
    expect(await questionShown(browser)).toBe(false);
    await press("Control", "z");
    await until(async () => (await liveFileForm()) === before, "undo of New");
    expect(await footerPath()).toBe(second);
  });
});

describe("the question before unsaved changes are lost", () => {
  beforeAll(() => start());
  afterAll(stop);

  const other = () => join(app.dir, "other.json");

  /** Leaves an unsaved change: a theme other than the current one. */
  async function makeUnsavedChange() {
    const theme = (await liveDocument()).theme === "rose" ? "Amber" : "Rose";
    await choose(browser, "theme-select", theme);
    await until(async () => (await footerUnsaved()) !== "", "no unsaved sign");
  }

  /** The Chinese interface, for the captions below (a switch may ask first). */
  async function inChinese() {
    if ((await shellState(browser))!.lang === "zh") return;
    await choose(browser, "language-select", "中文");
    if (await questionShown(browser)) await answerQuestion(browser, "Don't Save");
    await until(async () => (await shellState(browser))!.lang === "zh", "no Chinese");
  }

  interface Road {
    name: string;
    trigger: () => Promise<void>;
    /** Dialog answers the action itself needs after the question (Open's file). */
    answers: (string | null)[];
    happened: (before: ResumeData) => Promise<boolean>;
  }

  const roads: Road[] = [
    {
      name: "New",
      trigger: () => chooseMenuItem(browser, "文件", "新建Ctrl+N"),
      answers: [],
      happened: async () => (await liveDocument()).name === "",
    },
    {
      name: "Open",
      trigger: () => clickButton(browser, "打开"),
      answers: [join(tmpdir(), "vitaloom-editing-open.json")],
      happened: async () => (await liveDocument()).name === "Opened Person",
    },
    {
      name: "Load Sample",
      trigger: () => clickButton(browser, "加载示例"),
      answers: [],
      happened: async () => (await liveDocument()).theme === "blue",
    },
    {
      name: "the language switch",
      trigger: async () => {
        const lang = (await shellState(browser))!.lang;
        await choose(browser, "language-select", lang === "zh" ? "English" : "中文");
      },
      answers: [],
      happened: async (before) => (await liveDocument()).name !== before.name,
    },
  ];

  beforeAll(() => {
    writeFileSync(
      join(tmpdir(), "vitaloom-editing-open.json"),
      JSON.stringify({ name: "Opened Person", theme: "teal" }),
    );
  });

  const caption = async (zh: string, en: string) =>
    (await shellState(browser))!.lang === "zh" ? zh : en;

  for (const road of roads) {
    it(`${road.name}: Cancel keeps everything, Don't Save drops, Save writes the file first`, async () => {
      // The documents before each road must differ from the one the road brings.
      await inChinese();
      await clickButton(browser, "加载示例");
      if (await questionShown(browser)) await answerQuestion(browser, "不保存");
      await until(async () => (await liveDocument()).theme === "blue", "no sample");

      // Cancel
      await makeUnsavedChange();
      let before = await liveDocument();
      const asked = app.dialogRequests().length;
      await road.trigger();
      await until(() => questionShown(browser), `${road.name} did not ask`);
      expect(await text(browser, "[data-question=unsaved-changes] h2")).toBe(
        await caption("是否保存对简历的更改？", "Save changes to your résumé?"),
      );
      await answerQuestion(browser, await caption("取消", "Cancel"));
      await new Promise((resolve) => setTimeout(resolve, 500));
      expect(await liveDocument()).toEqual(before);
      expect(await footerUnsaved()).toBe("未保存的更改");
      expect(app.dialogRequests()).toHaveLength(asked);

      // Don't Save
      app.answerDialogs([...road.answers]);
      await road.trigger();
      await answerQuestion(browser, await caption("不保存", "Don't Save"));
      await until(() => road.happened(before), `${road.name} did not go ahead`);
      expect(app.dialogRequests()).toHaveLength(asked + road.answers.length);

      // Save: the save dialog first, the file byte for byte, then the road itself.
      await inChinese();
      await clickButton(browser, "加载示例");
      if (await questionShown(browser)) await answerQuestion(browser, "不保存");
      await makeUnsavedChange();
      before = await liveDocument();
      const expected = await liveFileForm();
      rmSync(other(), { force: true });
      app.answerDialogs([other(), ...road.answers]);
      await road.trigger();
      await answerQuestion(browser, "保存");
      await until(() => road.happened(before), `${road.name} did not go ahead after saving`);
      expect(readFileSync(other(), "utf8")).toBe(expected);
    }, 180_000);
  }

  it("Save that is cancelled in its dialog keeps the document and does not go ahead", async () => {
    await inChinese();
    await makeUnsavedChange();
    const before = await liveDocument();
    app.answerDialogs([null]);
    await chooseMenuItem(browser, "文件", "新建Ctrl+N");
    await answerQuestion(browser, "保存");
    await new Promise((resolve) => setTimeout(resolve, 500));
    expect(await liveDocument()).toEqual(before);
  });

  it("nothing asks when nothing would be lost", async () => {
    await inChinese();
    const file = join(app.dir, "clean.json");
    app.answerDialogs([file]);
    await press("Control", "s");
    await until(async () => (await footerPath()) === file, "no save");
    await clickButton(browser, "加载示例");
    await new Promise((resolve) => setTimeout(resolve, 500));
    expect(await questionShown(browser)).toBe(false);
    await until(async () => (await footerPath()) === "未保存到文件", "Load Sample did not run");
  });

  it("Exit and the window's close: Cancel keeps the window and the document", async () => {
    await inChinese();
    await makeUnsavedChange();
    const before = await liveDocument();
    for (const close of [
      () => press("Control", "q"),
      () => chooseMenuItem(browser, "文件", "退出Ctrl+Q"),
      () => browser.$('button[aria-label="关闭"]').click(),
      () => closeWindowFromSystem(app),
    ]) {
      await close();
      await answerQuestion(browser, "取消");
      expect(appPids(app)).not.toEqual([]);
      expect(await liveDocument()).toEqual(before);
    }
  });
});

describe("Exit and the window's close end the run as answered", () => {
  afterEach(stop);

  it.each([
    ["Ctrl+Q", "保存"],
    ["Ctrl+Q", "不保存"],
    ["the window manager's close", "保存"],
    ["the window manager's close", "不保存"],
  ])(
    "%s, answered %s",
    async (road, answer) => {
      await start();
      await choose(browser, "theme-select", "Indigo");
      await until(async () => (await footerUnsaved()) === "未保存的更改", "no unsaved sign");
      const expected = await liveFileForm();
      const file = join(app.dir, "at-exit.json");
      app.answerDialogs([file]);
      if (road === "Ctrl+Q") await press("Control", "q");
      else await closeWindowFromSystem(app);
      await answerQuestion(browser, answer).catch(() => undefined); // the session ends with it
      await waitForExit(app);
      if (answer === "保存") expect(readFileSync(file, "utf8")).toBe(expected);
      else expect(existsSync(file)).toBe(false);
      // A clean exit leaves no draft behind.
      expect(existsSync(draftFile(dataHome))).toBe(false);
    },
    120_000,
  );
});

describe("draft recovery", () => {
  afterEach(stop);

  it("offers a killed run's document back and restores it exactly", async () => {
    await start();
    await choose(browser, "theme-select", "Emerald");
    await typeAfter('"name": "', "Restored ");
    await until(async () => (await liveDocument()).name.startsWith("Restored "), "no edit");
    const edited = await liveFileForm();
    const editedAt = Date.now();
    await until(
      () =>
        existsSync(draftFile(dataHome)) &&
        readFileSync(draftFile(dataHome), "utf8").includes("Restored "),
      "no draft within 2 s",
      2_500,
    );
    expect(Date.now() - editedAt).toBeLessThan(2_500);

    for (const pid of appPids(app)) process.kill(Number(pid), "SIGKILL");
    await waitForExit(app);
    await app.stop();

    await start({ keepDraft: true });
    await until(() => questionShown(browser, "restore-draft"), "the draft was not offered");
    expect(await text(browser, "[data-question=restore-draft] h2")).toBe("恢复上次未保存的简历？");
    await answerQuestion(browser, "恢复", "restore-draft");
    await until(async () => (await liveFileForm()) === edited, "the draft did not come back");
    expect(await footerUnsaved()).toBe("未保存的更改");

    // Killed again, and this time the draft is discarded: the sample stays.
    await new Promise((resolve) => setTimeout(resolve, 1_500));
    for (const pid of appPids(app)) process.kill(Number(pid), "SIGKILL");
    await waitForExit(app);
    await app.stop();
    await start({ keepDraft: true });
    await answerQuestion(browser, "丢弃", "restore-draft");
    expect(await liveFileForm()).not.toBe(edited);
    await until(() => !existsSync(draftFile(dataHome)), "the discarded draft stayed");
  }, 240_000);
});
