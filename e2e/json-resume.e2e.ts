import { readFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { serializeJsonResume, vitaloomToJsonResume } from "../web/document/json-resume-export";
import { jsonResumeToVitaloom } from "../web/document/json-resume-import";
import { normalizeResume } from "../web/document/normalize";
import { normalizeTemplateId } from "../web/document/template-catalogue";
import type { JsonRecord } from "../web/document/json-resume-shared";
import { startApp, type RunningApp } from "./harness";
import { chooseMenuItem, clickButton, shellState, waitForShell } from "./shell-support";

const fixturePath = join(import.meta.dirname, "../web/document/testdata/json-resume.json");
const fixture = JSON.parse(readFileSync(fixturePath, "utf8")) as JsonRecord;

let app: RunningApp;

beforeAll(async () => {
  app = await startApp();
  await waitForShell(app.browser, (s) => s.documentLoaded, "the sample never loaded");
});

afterAll(async () => {
  await app?.stop();
});

const pageText = () =>
  app.browser.execute(() => document.querySelector(".resume-editor-preview")?.textContent ?? "");

const notices = () =>
  app.browser.execute(() =>
    [...document.querySelectorAll('[role="status"][data-toast-id]')].map(
      (toast) => toast.textContent ?? "",
    ),
  );

describe("JSON Resume", () => {
  it("opening a JSON Resume file shows the converted document and says so", async () => {
    const template = normalizeTemplateId((await shellState(app.browser))!.document.template);
    app.answerDialogs([fixturePath]);
    await clickButton(app.browser, "打开");
    await waitForShell(
      app.browser,
      (s) => s.document.name === "Ada Lovelace",
      "the JSON Resume file was not converted",
    );
    const expected = jsonResumeToVitaloom(fixture, { lang: "zh", template });
    const live = (await shellState(app.browser))!.document;
    // WebDriver hands objects over without their key order: compare the normalised forms.
    expect(normalizeResume(live)).toEqual(expected);
    await app.browser.waitUntil(async () => (await pageText()).includes("Note G computes"), {
      timeout: 10_000,
      timeoutMsg: "the preview never showed the converted entries",
    });
    const text = await pageText();
    for (const shown of ["Ada Lovelace", "工作经历", "Analytical Engine Project", "1842.10"]) {
      expect(text).toContain(shown);
    }
    const notice = (await notices()).join("\n");
    expect(notice).toContain("已从 JSON Resume 转换");
    expect(notice).toContain(fixturePath);
    // Save asks for a new file: the JSON Resume file is never overwritten.
    expect(
      await app.browser.execute(
        () => document.querySelector(".app-footer [data-testid=footer-path]")?.textContent,
      ),
    ).toBe("未保存到文件");
  });

  it("Save as JSON Resume… says what is left out and writes the reverse mapping", async () => {
    const target = join(app.dir, "exported-resume.json");
    await chooseMenuItem(app.browser, "文件", "Save as JSON Resume…");
    const dialog = app.browser.$(".resume-json-resume-dialog");
    await dialog.waitForDisplayed({ timeout: 5_000 });
    expect(await dialog.getText()).toContain("模板和配色");
    app.answerDialogs([target]);
    await clickButton(app.browser, "保存…");
    await app.browser.waitUntil(
      async () => (await notices()).join("\n").includes("JSON Resume 保存成功"),
      { timeout: 10_000, timeoutMsg: "no notice of the saved JSON Resume file" },
    );
    const live = (await shellState(app.browser))!.document;
    const expected = serializeJsonResume(vitaloomToJsonResume(normalizeResume(live)).resume);
    expect(readFileSync(target, "utf8")).toBe(expected);
    const written = JSON.parse(expected) as JsonRecord;
    expect(written.basics).toMatchObject({ name: "Ada Lovelace", email: "ada@example.org" });
  });
});
