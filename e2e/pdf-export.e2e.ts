import { execFileSync } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { hostInvoke, startApp, type Browser, type RunningApp } from "./harness";

let app: RunningApp;

beforeAll(async () => {
  app = await startApp();
});

afterAll(async () => {
  await app?.stop();
});

const sheetColours = [
  [210, 60, 60],
  [60, 180, 75],
  [60, 100, 210],
] as const;

/**
 * Replaces the page with `count` A4 sheets (1122 px tall), coloured in turn, each labelled.
 * They sit in the preview's container, the only part of the page the print rules show.
 */
async function showSheets(browser: Browser, count: number) {
  await browser.execute(
    (sheets: number, colours: (readonly number[])[]) => {
      document.getElementById("pdf-test-style")?.remove();
      const style = document.createElement("style");
      style.id = "pdf-test-style";
      style.textContent = `
        @page { size: A4; margin: 0 }
        html, body { margin: 0 !important; padding: 0 !important; background: #fff !important; }
        .pdf-test-sheet { height: 1122px; width: 794px; break-after: page; overflow: hidden;
          font: 48px sans-serif; color: #000; }
        .pdf-test-sheet:last-child { break-after: auto; }`;
      document.head.append(style);
      const preview = document.createElement("div");
      preview.className = "resume-editor-preview";
      document.body.replaceChildren(preview);
      preview.replaceChildren(
        ...Array.from({ length: sheets }, (_, index) => {
          const sheet = document.createElement("div");
          sheet.className = "pdf-test-sheet";
          const [r, g, b] = colours[index % colours.length]!;
          sheet.style.background = `rgb(${r}, ${g}, ${b})`;
          sheet.textContent = `Vitaloom sheet ${index + 1} of ${sheets}`;
          return sheet;
        }),
      );
    },
    count,
    sheetColours.map((colour) => [...colour]),
  );
}

function pdfInfo(file: string): { pages: number; pageSize: string } {
  const text = execFileSync("pdfinfo", [file], { encoding: "utf8" });
  return {
    pages: Number(/^Pages:\s+(\d+)$/m.exec(text)?.[1]),
    pageSize: /^Page size:\s+(.*?)(?:\s+\(.*\))?$/m.exec(text)?.[1] ?? "",
  };
}

/** Renders one page at 20 dpi and returns the colour of the pixel at (fx, fy) of its size. */
function pixelAt(file: string, page: number, fx: number, fy: number): number[] {
  const ppm = execFileSync("pdftoppm", [
    "-r",
    "20",
    "-f",
    String(page),
    "-l",
    String(page),
    "-singlefile",
    file,
  ]);
  // P6 header: magic, width, height, max value, each followed by white space.
  const header = /^P6\s+(\d+)\s+(\d+)\s+(\d+)\s/.exec(ppm.subarray(0, 64).toString("latin1"));
  if (!header) throw new Error("pdftoppm did not produce a PPM image");
  const [width, height] = [Number(header[1]), Number(header[2])];
  const offset = header[0].length + 3 * (Math.floor(fy * height) * width + Math.floor(fx * width));
  return [...ppm.subarray(offset, offset + 3)];
}

function expectColour(actual: number[], expected: readonly number[]) {
  actual.forEach((channel, index) => expect(Math.abs(channel - expected[index]!)).toBeLessThan(16));
}

describe("export_resume_pdf", () => {
  it("prints each sheet onto one A4 page with its background and selectable text", async () => {
    await showSheets(app.browser, 3);
    const file = join(app.dir, "Ada Lovelace 简历.pdf");
    expect(await hostInvoke(app.browser, "export_resume_pdf", { path: file })).toEqual({
      value: null,
    });

    const info = pdfInfo(file);
    expect(info.pages).toBe(3);
    expect(info.pageSize).toMatch(/^595(\.\d+)? x 84[12](\.\d+)? pts$/);
    for (let page = 1; page <= 3; page += 1) {
      const text = execFileSync("pdftotext", ["-f", String(page), "-l", String(page), file, "-"], {
        encoding: "utf8",
      });
      expect(text).toContain(`Vitaloom sheet ${page} of 3`);
      // The background reaches the page's corners: no margin, header or footer.
      for (const [fx, fy] of [
        [0.5, 0.75],
        [0.02, 0.01],
        [0.98, 0.99],
      ] as const) {
        expectColour(pixelAt(file, page, fx, fy), sheetColours[page - 1]!);
      }
    }
  });

  it("fails with the engine's message as a plain string and writes nothing", async () => {
    await showSheets(app.browser, 1);
    const file = join(app.dir, "no such folder", "out.pdf");
    const outcome = await hostInvoke(app.browser, "export_resume_pdf", { path: file });
    expect(outcome.failureType).toBe("string");
    // The engine's own message, e.g. Error opening file “…/out.pdf”: No such file or directory
    expect(String(outcome.failure)).toMatch(/No such file or directory/);
    expect(existsSync(file)).toBe(false);
    expect(existsSync(join(app.dir, "no such folder"))).toBe(false);
  });

  it("refuses a missing or non-string path", async () => {
    for (const args of [{}, { path: 7 }]) {
      const outcome = await hostInvoke(app.browser, "export_resume_pdf", args);
      expect(outcome.failureType).toBe("string");
      expect(String(outcome.failure)).toContain("export_resume_pdf");
    }
  });

  it("keeps the window answering while an export is pending", async () => {
    await showSheets(app.browser, 30);
    const file = join(app.dir, "long.pdf");
    const seen = (await app.browser.executeAsync((path: string, done: (v: unknown) => void) => {
      const host = (
        window as unknown as Record<string, { invoke: (n: string, a: unknown) => Promise<unknown> }>
      ).__VITALOOM_HOST__!;
      const order: string[] = [];
      let ticks = 0;
      const timer = setInterval(() => (ticks += 1), 1);
      const exported = host.invoke("export_resume_pdf", { path }).then(() => {
        order.push(`export after ${ticks} ticks`);
      });
      // Another host request made while the export is pending is answered too.
      const other = host.invoke("window.is_maximized", {}).then(() => order.push("other"));
      void Promise.all([exported, other]).then(() => {
        clearInterval(timer);
        done({ order, ticks });
      });
    }, file)) as { order: string[]; ticks: number };
    expect(seen.order[0]).toBe("other");
    expect(seen.ticks).toBeGreaterThan(0);
    expect(pdfInfo(file).pages).toBe(30);
    console.log(`pending export: ${JSON.stringify(seen)}`);
  });

  it("reports how long printing takes", async () => {
    for (const count of [2, 10, 50]) {
      await showSheets(app.browser, count);
      const file = join(app.dir, `timing-${count}.pdf`);
      const started = performance.now();
      expect(await hostInvoke(app.browser, "export_resume_pdf", { path: file })).toEqual({
        value: null,
      });
      const elapsed = performance.now() - started;
      expect(pdfInfo(file).pages).toBe(count);
      console.log(`${count} pages: ${elapsed.toFixed(0)} ms, ${readFileSync(file).length} bytes`);
    }
  });
});
