import { readFileSync } from "node:fs";
import { join } from "node:path";
import { normalizeResume, type Lang, type MainEntry, type ResumeData } from "../web/document";
import type { RenderMeasurements } from "../web/testing/automation-hooks";
import { startApp, type RunningApp } from "./harness";

// What the template end-to-end files share: starting the app with its test-only render hooks
// (window.__vitaloomTest), calling them, and building documents.

/** Starts the app and waits until the page has installed its render hooks. */
export async function startRenderApp(): Promise<RunningApp> {
  const app = await startApp();
  await app.browser.waitUntil(() =>
    app.browser.execute(
      () =>
        typeof (window as unknown as { __vitaloomTest?: { renderResume?: unknown } }).__vitaloomTest
          ?.renderResume === "function",
    ),
  );
  return app;
}

type Hooks = Record<string, (...args: unknown[]) => Promise<RenderMeasurements>>;

/** Calls a render hook of the page; a rejection comes back as `{ failure }`. */
export function callHook(
  app: RunningApp,
  name: string,
  ...args: unknown[]
): Promise<RenderMeasurements> {
  return app.browser.executeAsync(
    (hookName: string, hookArgs: unknown[], done: (value: unknown) => void) => {
      const hooks = (window as unknown as { __vitaloomTest: Hooks }).__vitaloomTest;
      hooks[hookName](...hookArgs).then(done, (failure: unknown) =>
        done({ failure: String(failure) }),
      );
    },
    name,
    args,
  ) as Promise<RenderMeasurements>;
}

/** Renders a document with a template (the hook's default, Two Column, without one). */
export function renderResume(
  app: RunningApp,
  data: ResumeData,
  lang: Lang,
  template?: string,
): Promise<RenderMeasurements> {
  return template === undefined
    ? callHook(app, "renderResume", data, lang)
    : callHook(app, "renderResume", data, lang, template);
}

/** A bundled sample résumé, normalised as the editor loads it. */
export function sample(lang: Lang): ResumeData {
  return normalizeResume(
    JSON.parse(
      readFileSync(join(__dirname, `../web/public/resume/resume.${lang}.json`), "utf8"),
    ) as unknown,
  );
}

export const entry = (fields: Partial<MainEntry>): MainEntry => ({
  title: "",
  subtitle: "",
  startDate: "",
  endDate: "",
  date: "",
  description: [],
  ...fields,
});

/** An empty Two Column document in blue with the given fields. */
export function doc(fields: Partial<ResumeData> = {}): ResumeData {
  return {
    template: "twoColumn",
    theme: "blue",
    avatarUrl: "",
    name: "",
    gender: "",
    title: "",
    leftSections: [],
    mainSections: [],
    ...fields,
  };
}

/** A main section of dated entries with a subtitle and three lines each. */
export function jobs(count: number, title = "Experience"): ResumeData["mainSections"][number] {
  return {
    title,
    entries: Array.from({ length: count }, (_, index) =>
      entry({
        title: `Job ${index + 1}`,
        subtitle: "Engineer",
        startDate: `20${10 + (index % 10)}.01`,
        endDate: "Present",
        description: [
          `Line A of job ${index + 1}: built and ran the rendering pipeline for a large product`,
          `Line B of job ${index + 1}: led a team of five and reviewed every change`,
          `Line C of job ${index + 1}: cut page load time in half across the board`,
        ],
      }),
    ),
  };
}
