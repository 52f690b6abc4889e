// What the application survives: two PDF exports at the same moment, and the loss of the
// page's web process (a crash, the memory limit, a kill) while a document is being edited.

import { execFileSync } from "node:child_process";
import { existsSync, readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { normalizeResume } from "../web/document/normalize";
import type { ResumeData } from "../web/document/resume-model";
import { serializeResume } from "../web/document/serialize";
import { hostInvoke, startApp, type Browser, type RunningApp } from "./harness";
import { pdfText, squeezeSpace } from "./pdf-text";
import { choose, clickButton, shellState, waitForShell } from "./shell-support";

const jsonArea = 'textarea[aria-label="简历 JSON"]';

let app: RunningApp | undefined;
afterEach(async () => {
  if (!app) return;
  // A session that WebDriver ended on its own leaves the application to us.
  const pid = appPid(app);
  await app.stop();
  if (pid !== null && appPid(app) === pid) process.kill(pid, "SIGTERM");
  app = undefined;
});

async function waitFor(check: () => boolean, timeout: number): Promise<void> {
  const deadline = Date.now() + timeout;
  while (!check()) {
    if (Date.now() > deadline) throw new Error("timed out");
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
}

async function start(): Promise<Browser> {
  app = await startApp();
  const browser = app.browser;
  await waitForShell(browser, (s) => s.documentLoaded, "the sample did not load");
  await browser.$(jsonArea).waitForExist({ timeout: 20_000 });
  return browser;
}

async function liveFileForm(browser: Browser): Promise<string> {
  const state = await shellState(browser);
  return serializeResume(normalizeResume(state!.document as unknown as ResumeData));
}

/** The application's own process, found by its run's private dialog-script path. */
function appPid(run: RunningApp): number | null {
  try {
    const found = execFileSync("pgrep", ["-f", "--", join(run.dir, "dialogs.json")], {
      encoding: "utf8",
    });
    const pids = found.trim().split("\n").filter(Boolean).map(Number);
    return pids.at(-1) ?? null;
  } catch {
    return null;
  }
}

/** The page's web processes: the engine's children of the application process. */
function webProcesses(pid: number): number[] {
  try {
    return execFileSync("pgrep", ["-P", String(pid), "WebKitWebProces"], { encoding: "utf8" })
      .trim()
      .split("\n")
      .filter(Boolean)
      .map(Number);
  } catch {
    return [];
  }
}

describe("two exports at the same moment", () => {
  it("print one after the other into two complete PDFs, and the application stays", async () => {
    const browser = await start();
    const name = (await shellState(browser))!.document.name;
    const targets = [join(app!.dir, "first.pdf"), join(app!.dir, "second.pdf")];
    const outcomes = await browser.executeAsync(
      (paths: string[], done: (result: unknown) => void) => {
        const host = (
          window as unknown as Record<
            string,
            { invoke: (n: string, a: unknown) => Promise<unknown> }
          >
        ).__VITALOOM_HOST__;
        document.documentElement.classList.add("resume-export-mode");
        void Promise.allSettled(
          paths.map((path) => host.invoke("export_resume_pdf", { path })),
        ).then((settled) => {
          document.documentElement.classList.remove("resume-export-mode");
          done(settled.map((one) => one.status));
        });
      },
      targets,
    );
    expect(outcomes).toEqual(["fulfilled", "fulfilled"]);
    for (const target of targets) {
      expect(statSync(target).size).toBeGreaterThan(1000);
      expect(squeezeSpace(pdfText(target))).toContain(name);
    }
    expect(execFileSync("pdfinfo", [targets[0]!], { encoding: "utf8" })).toMatch(/Pages:\s+[1-9]/);
    expect(appPid(app!)).not.toBeNull();
  }, 180_000);
});

describe("losing the page's web process", () => {
  it("loads the page again with the person's document, in the same window", async () => {
    const browser = await start();
    await choose(browser, "theme-select", "Emerald");
    await browser.execute((css: string) => {
      const area = document.querySelector(css) as HTMLTextAreaElement;
      const at = area.value.indexOf('"name": "') + '"name": "'.length;
      area.focus();
      area.setSelectionRange(at, at);
    }, jsonArea);
    await browser.keys("Kept ");
    await browser.waitUntil(
      async () => (await shellState(browser))!.document.name.startsWith("Kept "),
      { timeout: 20_000, timeoutMsg: "the edit did not apply" },
    );
    const edited = await liveFileForm(browser);
    // The host's copy trails the page by at most half a second.
    await new Promise((resolve) => setTimeout(resolve, 1_500));

    const pid = appPid(app!);
    expect(pid).not.toBeNull();
    const before = webProcesses(pid!);
    expect(before.length).toBeGreaterThan(0);
    for (const child of before) process.kill(child, "SIGKILL");

    // WebDriver ends its session with the page's process, so the rest is seen from outside,
    // as the person would: the window stays, a new page process runs, and Ctrl+S saves the
    // document that was being edited.
    const saved = join(app!.dir, "saved.json");
    app!.answerDialogs([saved]);
    await waitFor(() => webProcesses(pid!).some((child) => !before.includes(child)), 30_000);
    expect(appPid(app!)).toBe(pid);
    const window = app!.x("xdotool", "search", "--onlyvisible", "--name", "^Vitaloom$").trim();
    for (let attempt = 0; attempt < 20 && !existsSync(saved); attempt += 1) {
      // The reloaded page needs a moment before it takes keys.
      await new Promise((resolve) => setTimeout(resolve, 2_000));
      app!.x("xdotool", "windowactivate", "--sync", window.split("\n").at(-1)!);
      app!.x("xdotool", "key", "--clearmodifiers", "ctrl+s");
      await waitFor(() => existsSync(saved), 3_000).catch(() => undefined);
    }
    expect(existsSync(saved), "Ctrl+S after the reload saved nothing").toBe(true);
    expect(readFileSync(saved, "utf8")).toBe(edited);
    expect(appPid(app!)).toBe(pid);
  }, 240_000);
});

describe("a document past the limits", () => {
  it("is refused by Paste JSON with its reason, and the editor keeps its text", async () => {
    const browser = await start();
    const before = await liveFileForm(browser);
    const editorText = () =>
      browser.execute(
        (css: string) => (document.querySelector(css) as HTMLTextAreaElement).value,
        jsonArea,
      );
    const textBefore = await editorText();
    const tooMany = JSON.stringify({
      name: "Many",
      mainSections: [
        { title: "Work", entries: Array.from({ length: 1001 }, () => ({ title: "Job" })) },
      ],
    });
    await hostInvoke(browser, "clipboard.write_text", { text: tooMany });
    await clickButton(browser, "粘贴 JSON");
    await browser.waitUntil(
      async () =>
        (await browser.execute(
          () => document.querySelector('p[role="alert"]')?.textContent ?? "",
        )) === "条目过多（最多 1,000 条），未载入",
      { timeout: 20_000, timeoutMsg: "no reason shown" },
    );
    expect(await editorText()).toBe(textBefore);
    expect(await liveFileForm(browser)).toBe(before);
  }, 120_000);
});
