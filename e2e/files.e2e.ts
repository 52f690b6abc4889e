import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { serializeResume } from "../web/document/serialize";
import { normalizeResume } from "../web/document/normalize";
import { startApp, type Browser, type RunningApp } from "./harness";
import {
  answerQuestion,
  choose,
  chooseMenuItem,
  clickButton,
  shellState,
  text,
  waitForShell,
} from "./shell-support";

let app: RunningApp;

beforeAll(async () => {
  app = await startApp();
  await waitForShell(app.browser, (s) => s.documentLoaded, "the sample never loaded");
});

afterAll(async () => {
  await app?.stop();
});

const jsonFilter = [{ name: "Resume JSON", extensions: ["json"] }];
const footerPath = () => text(app.browser, ".app-footer [data-testid=footer-path]");

/** The error line under the Open and Save buttons ("" when none is shown). */
const errorLine = () =>
  app.browser.execute(
    () =>
      document.querySelector(".resume-editor-controls p[class*='57.7%']")?.textContent?.trim() ??
      "",
  );

/**
 * The live document's file form. WebDriver hands objects over without their key order, so
 * the normaliser puts the keys back in the document's own order (the documents here are
 * loaded ones, which hold their keys in that order).
 */
async function liveFileForm(browser: Browser): Promise<string> {
  const { document } = (await shellState(browser))!;
  return serializeResume(normalizeResume(document));
}

/** Titles and descriptions of the notifications on screen. */
const notices = () =>
  app.browser.execute(() =>
    [...document.querySelectorAll('[role="status"][data-toast-id]')].map(
      (toast) => toast.textContent ?? "",
    ),
  );

async function waitFor<T>(read: () => Promise<T>, check: (value: T) => boolean, message: string) {
  let last: T | undefined;
  await app.browser.waitUntil(
    async () => {
      last = await read();
      return check(last);
    },
    { timeout: 10_000, timeoutMsg: message },
  );
  return last as T;
}

/** Presses Open, the dialog answering with `file` (null: cancelled). */
async function openFile(file: string | null) {
  app.answerDialogs([file]);
  await clickButton(app.browser, "打开");
}

/** A cancelled open clears the error line, so the next failure's line is its own. */
async function clearErrorLine() {
  await openFile(null);
  await waitFor(errorLine, (line) => line === "", "the error line stayed");
}

const showsError = (expected: string | RegExp) =>
  waitFor(
    errorLine,
    (line) => (typeof expected === "string" ? line === expected : expected.test(line)),
    `the error line never showed ${String(expected)}`,
  );

describe("saving", () => {
  it("asks for a file on a fresh start, writes the file form, then saves there without asking", async () => {
    const file = join(app.dir, "saved.json");
    app.answerDialogs([file]);
    const asked = app.dialogRequests().length;
    await clickButton(app.browser, "保存");
    await waitFor(footerPath, (path) => path === file, "the footer never showed the file");
    expect(app.dialogRequests().slice(asked)).toEqual([
      { kind: "save", multiple: false, defaultPath: "resume.zh.json", filters: jsonFilter },
    ]);
    // Byte for byte the file form of the live document, portrait path included.
    const saved = await liveFileForm(app.browser);
    expect(readFileSync(file, "utf8")).toBe(saved);
    expect(saved).toContain('"avatarUrl": "/resume/uifaces-avatar.jpg"');
    expect((await notices()).join("\n")).toContain(`简历保存成功${file}`);
    // "已保存" for three seconds, then back to "保存".
    await waitFor(
      () => app.browser.$("//button[normalize-space(.)='已保存']").isExisting(),
      Boolean,
      "the Save button never showed 已保存",
    );
    await waitFor(
      () => app.browser.$("//button[normalize-space(.)='保存']").isExisting(),
      Boolean,
      "the Save button never went back",
    );

    await choose(app.browser, "theme-select", "Rose");
    await waitForShell(app.browser, (s) => s.document.theme === "rose", "no theme change");
    await chooseMenuItem(app.browser, "文件", "保存");
    await waitFor(
      async () => readFileSync(file, "utf8"),
      (contents) => contents === saved.replace('"theme": "blue"', '"theme": "rose"'),
      "the second save did not write the edited document",
    );
    expect(app.dialogRequests()).toHaveLength(asked + 1);
  });

  it("shows 本地保存失败 with the system's reason for a folder that does not exist", async () => {
    await chooseMenuItem(app.browser, "文件", "新建");
    await waitFor(footerPath, (path) => path === "未保存到文件", "New kept the path");
    const file = join(app.dir, "no such folder", "cv.json");
    app.answerDialogs([file]);
    await clickButton(app.browser, "保存");
    await showsError("本地保存失败: No such file or directory (os error 2)");
    expect(existsSync(join(app.dir, "no such folder"))).toBe(false);
    expect(await footerPath()).toBe("未保存到文件");

    // The next open starts afresh: a cancelled dialog clears the error line.
    await clearErrorLine();
  });
});

describe("opening", () => {
  it("opens a file with its own template, then a save overwrites it without asking", async () => {
    const file = join(app.dir, "opened.json");
    writeFileSync(
      file,
      JSON.stringify({ template: "swissRail", theme: "Teal", name: "Grace Hopper", extra: true }),
    );
    await openFile(file);
    const opened = await waitForShell(
      app.browser,
      (s) => s.document.name === "Grace Hopper",
      "the file did not open",
    );
    expect(opened.document).toMatchObject({ template: "swissRail", theme: "blue", avatarUrl: "" });
    expect(await footerPath()).toBe(file);
    expect((await notices()).join("\n")).toContain(`简历已打开${file}`);
    expect(await text(app.browser, ".resume-editor-preview")).toContain("Grace Hopper");

    const asked = app.dialogRequests().length;
    await clickButton(app.browser, "保存");
    await waitFor(
      async () => readFileSync(file, "utf8"),
      (contents) => !contents.includes("extra"),
      "the save did not overwrite the opened file",
    );
    expect(readFileSync(file, "utf8")).toBe(await liveFileForm(app.browser));
    expect(app.dialogRequests()).toHaveLength(asked);
  });

  it.each([
    [
      "an empty JSON array",
      "[]",
      { name: "", template: "twoColumn", theme: "blue", avatarUrl: "" },
    ],
    [
      "a file with a UTF-8 byte-order mark",
      '\uFEFF{"name": "带标记的简历", "template": "headerBand"}',
      { name: "带标记的简历", template: "headerBand" },
    ],
  ])("opens %s", async (_case, contents, expected) => {
    const file = join(app.dir, `open-${expected.name || "empty"}.json`);
    writeFileSync(file, contents);
    await openFile(file);
    await waitFor(footerPath, (path) => path === file, `${file} did not open`);
    expect((await shellState(app.browser))!.document).toMatchObject(expected);
    expect(await errorLine()).toBe("");
  });

  it.each([
    ["null", "null", "Invalid resume JSON"],
    ["a bare number", "42", "Invalid resume JSON"],
    ["broken JSON", '{"name": ', /JSON/],
    [
      "a document of 1,001 entries",
      JSON.stringify({
        name: "Many",
        mainSections: [
          { title: "Work", entries: Array.from({ length: 1001 }, () => ({ title: "Job" })) },
        ],
      }),
      "条目过多（最多 1,000 条），未载入",
    ],
    [
      "a 2 MB description line",
      JSON.stringify({
        name: "Long",
        mainSections: [{ title: "Work", entries: [{ description: ["word ".repeat(400_000)] }] }],
      }),
      "有一段文字过长（每段最多 10,000 个字符），未载入",
    ],
  ])("refuses %s and keeps the live document", async (_case, contents, message) => {
    await clearErrorLine();
    const before = await shellState(app.browser);
    const path = await footerPath();
    const file = join(app.dir, `bad-${_case.replace(/\W/g, "")}.json`);
    writeFileSync(file, contents);
    await openFile(file);
    await showsError(message);
    expect((await shellState(app.browser))!.document).toEqual(before!.document);
    expect(await footerPath()).toBe(path);
  });

  it("shows 打开简历失败 with the system's reason when the host cannot read the file", async () => {
    await clearErrorLine();
    await openFile(join(app.dir, "does-not-exist.json"));
    await showsError("打开简历失败: No such file or directory (os error 2)");
  });
});

describe("New and Exit", () => {
  it("New keeps the template, resets theme, portrait and path, and leaves the language", async () => {
    await choose(app.browser, "template-select", "瑞士模块");
    await choose(app.browser, "theme-select", "Amber");
    await waitForShell(
      app.browser,
      (s) => s.document.template === "swissModular" && s.document.theme === "amber",
      "template and theme were not applied",
    );
    await chooseMenuItem(app.browser, "文件", "新建");
    await answerQuestion(app.browser, "不保存");
    const fresh = await waitForShell(
      app.browser,
      (s) => s.document.theme === "blue",
      "New did not reset the theme",
    );
    expect(fresh.document).toEqual({
      template: "swissModular",
      theme: "blue",
      avatarUrl: "/resume/uifaces-avatar.jpg",
      name: "",
      gender: "",
      title: "",
      leftSections: [],
      mainSections: [],
    });
    expect(fresh.lang).toBe("zh");
    expect(await footerPath()).toBe("未保存到文件");
  });

  it("Exit closes the window once the unsaved edits are settled", async () => {
    await choose(app.browser, "theme-select", "Red");
    await chooseMenuItem(app.browser, "文件", "退出");
    await answerQuestion(app.browser, "不保存").catch(() => undefined);
    await app.browser.waitUntil(
      () => {
        try {
          app.x("xdotool", "search", "--name", "^Vitaloom$");
          return false;
        } catch {
          return true;
        }
      },
      { timeoutMsg: "the window is still there" },
    );
  });
});
