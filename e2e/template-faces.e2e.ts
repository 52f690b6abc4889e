import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { templateCatalogue } from "../web/document/template-catalogue";
import { startApp, type Browser, type RunningApp } from "./harness";
import { waitForShell } from "./shell-support";

// Once the start has settled, the other templates' faces are loaded in idle moments: a
// template shown for the first time then sets its text in its own faces at once, instead of
// loading them and laying out, fitting and painting once more.

let app: RunningApp;

beforeAll(async () => {
  app = await startApp();
  await waitForShell(app.browser, (s) => s.documentLoaded, "the sample never loaded");
});

afterAll(async () => {
  await app?.stop();
});

/** The faces that are loading or loaded, as family, weight, style and range. */
function usedFaces(browser: Browser): Promise<string[]> {
  return browser.execute(() =>
    [...document.fonts]
      .filter((face) => face.status !== "unloaded")
      .map((face) => `${face.family} ${face.weight} ${face.style} ${face.unicodeRange}`)
      .sort(),
  );
}

/** The used faces once they stopped changing for a while (the idle loads are one by one). */
async function settledFaces(browser: Browser): Promise<string[]> {
  let last = await usedFaces(browser);
  let stableSince = Date.now();
  const start = Date.now();
  while (Date.now() - stableSince < 2_000 && Date.now() - start < 30_000) {
    await new Promise((resolve) => setTimeout(resolve, 250));
    const now = await usedFaces(browser);
    if (now.join("\n") !== last.join("\n")) {
      last = now;
      stableSince = Date.now();
    }
  }
  return last;
}

describe("the templates' faces", () => {
  it("are in before any template is shown for the first time", async () => {
    const prepared = await settledFaces(app.browser);
    for (const { id } of templateCatalogue) {
      await app.browser.execute(
        (template: string) =>
          (
            window as unknown as {
              __vitaloomShell: { selectTemplate(id: string): Promise<unknown> };
            }
          ).__vitaloomShell.selectTemplate(template),
        id,
      );
      await new Promise((resolve) => setTimeout(resolve, 500));
      const added = (await usedFaces(app.browser)).filter((face) => !prepared.includes(face));
      expect({ template: id, added }).toEqual({ template: id, added: [] });
    }
  });
});
