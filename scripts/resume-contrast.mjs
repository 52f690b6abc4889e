#!/usr/bin/env node
/* global process, console, window, document, getComputedStyle, NodeFilter, requestAnimationFrame */
// Text contrast of the résumé pages, per colour theme. Prints figures, fails on nothing.
//
//   node scripts/resume-contrast.mjs            (VITALOOM_BINARY picks the binary)
//
// The pages keep the colours of the person's printed design, so they are left out of the
// interface's accessibility checks; this reports what they give. On a private Xvfb display,
// through WebKit's WebDriver server, the application shows each sample (Chinese, English) in
// each template and theme; for every piece of text on the preview's sheets it takes the text
// colour and the colour painted behind it (background colours of the element and its
// ancestors, composited, with their opacity), read back through a canvas so any CSS colour
// form counts, and the WCAG contrast ratio of the two. Text over a background image or
// gradient, or in the very colour of the background found (so painted over something the
// walk does not see), is counted apart as "background unknown".
// Per theme: the lowest ratio and where, and how many pieces fall below 4.5:1 (3:1 for large
// text: 24 px, or 18.66 px bold).

import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { startAppSession, startDriverDisplay } from "./bench/harness.mjs";

const binary = resolve(process.env.VITALOOM_BINARY ?? "build/vitaloom");
if (!existsSync(binary)) {
  console.error(`${binary} is missing: build first (or set VITALOOM_BINARY)`);
  process.exit(1);
}

// The identifiers as the executable itself lists them.
const help = execFileSync(binary, ["--help"], { encoding: "utf8" });
const listed = (option) => {
  const match = new RegExp(`${option} ID[^:]*:([^-]+?)(?:\\n\\s*--|$)`, "s").exec(help);
  return match ? match[1].replace(/\s+/g, " ").trim().split(", ") : [];
};
const templates = listed("--template");
const themes = listed("--theme");
if (templates.length !== 10 || themes.length === 0) {
  console.error(`could not read the template and theme lists from --help`);
  process.exit(1);
}

const children = [];
/** Runs in the page: every piece of text on the preview's sheets with its contrast. */
function measurePages() {
  const canvas = document.createElement("canvas");
  canvas.width = canvas.height = 1;
  const paint = canvas.getContext("2d", { willReadFrequently: true });
  const rgba = (colour) => {
    paint.clearRect(0, 0, 1, 1);
    paint.fillStyle = "#000";
    paint.fillStyle = colour;
    paint.fillRect(0, 0, 1, 1);
    const [r, g, b, a] = paint.getImageData(0, 0, 1, 1).data;
    return [r, g, b, a / 255];
  };
  const over = (top, bottom) =>
    [0, 1, 2].map((i) => top[i] * top[3] + bottom[i] * (1 - top[3])).concat(1);
  const luminance = (colour) => {
    const [r, g, b] = [0, 1, 2].map((i) => {
      const c = colour[i] / 255;
      return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const figures = [];
  const root = document.querySelector(".resume-editor-preview .resume-page-stack");
  if (!root) return figures;
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const text = node.textContent?.trim() ?? "";
    const element = node.parentElement;
    if (!text || !element) continue;
    const style = getComputedStyle(element);
    const box = element.getBoundingClientRect();
    if (style.visibility === "hidden" || box.width < 1 || box.height < 1) continue;
    // The painted layers behind the text, nearest first, down to the first opaque one.
    const layers = [];
    let image = false;
    let opacity = 1;
    const x = box.left + box.width / 2;
    const y = box.top + box.height / 2;
    const under = (other) => {
      const r = other.getBoundingClientRect();
      return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom;
    };
    let opaque = false;
    const paintOf = (own) => {
      if (own.backgroundImage !== "none") image = true;
      const colour = rgba(own.backgroundColor);
      if (colour[3] > 0) layers.push(colour);
      if (colour[3] >= 1) opaque = true;
    };
    for (let at = element; at && at !== document.body && !opaque; at = at.parentElement) {
      const own = getComputedStyle(at);
      opacity *= Number(own.opacity);
      paintOf(own);
      // A band drawn by a positioned element beside the text's own branch (a side panel's
      // colour) lies between this element and its parent.
      for (const other of at.parentElement?.children ?? []) {
        if (opaque || other === at) continue;
        const style = getComputedStyle(other);
        if ((style.position === "absolute" || style.position === "fixed") && under(other)) {
          paintOf(style);
        }
      }
    }
    let back = [255, 255, 255, 1];
    for (const layer of layers.reverse()) back = over(layer, back);
    const ink = rgba(style.color);
    const fore = over([ink[0], ink[1], ink[2], ink[3] * opacity], back);
    const [light, dark] = [luminance(fore), luminance(back)].sort((a, b) => b - a);
    const size = parseFloat(style.fontSize);
    const weight = Number(style.fontWeight) || 400;
    const ratio = (light + 0.05) / (dark + 0.05);
    // Text in the very colour of the background found was painted over something this
    // walk does not see (a band drawn elsewhere in the sheet): its background is unknown.
    if (ratio < 1.01) image = true;
    figures.push({
      text: text.slice(0, 32),
      ratio,
      large: size >= 24 || (size >= 18.66 && weight >= 700),
      image,
      size,
    });
  }
  return figures;
}

async function main() {
  const port = await startDriverDisplay(children);
  const dataHome = mkdtempSync(join(tmpdir(), "vitaloom-contrast-"));
  const browser = await startAppSession(port, binary, dataHome);
  try {
    await browser.setTimeout({ script: 60_000 });
    const state = () =>
      browser.execute(() => window.__vitaloomShell?.state() ?? null).catch(() => null);
    await browser.waitUntil(async () => (await state())?.documentLoaded === true, {
      timeout: 60_000,
    });
    const perTheme = new Map(themes.map((theme) => [theme, []]));
    for (const lang of ["zh", "en"]) {
      if ((await state()).lang !== lang) {
        await browser.$('[data-testid="language-select"]').click();
        const option = browser.$('//*[@role="option"][normalize-space(.)="English"]');
        await option.waitForDisplayed({ timeout: 10_000 });
        await option.click();
        // The template and theme changes count as unsaved: the switch asks first.
        const dontSave = browser.$(
          '//*[@data-question="unsaved-changes"]//button[normalize-space(.)="不保存"]',
        );
        await dontSave.waitForDisplayed({ timeout: 10_000 });
        await dontSave.click();
        await browser.waitUntil(
          async () => (await state())?.lang === lang && /Mo Di/.test((await state()).document.name),
          { timeout: 30_000 },
        );
      }
      for (const template of templates) {
        for (const theme of themes) {
          await browser.execute(
            (t, c) => {
              window.__vitaloomShell.selectTemplate(t);
              window.__vitaloomShell.selectTheme(c);
            },
            template,
            theme,
          );
          await browser.waitUntil(async () => {
            const s = await state();
            return s?.document.template === template && s.document.theme === theme;
          });
          // Two frames: the sheets have been laid out and painted in the new colours.
          await browser.executeAsync((done) =>
            requestAnimationFrame(() => requestAnimationFrame(() => done())),
          );
          const figures = await browser.execute(measurePages);
          for (const figure of figures) perTheme.get(theme).push({ ...figure, template, lang });
        }
      }
    }

    console.log(
      `Text contrast on the résumé pages (the samples in zh and en, all ${templates.length} templates)`,
    );
    console.log(
      "theme     pieces  lowest  where (template, lang, text, px)" +
        " ".repeat(26) +
        "below min  bg unknown",
    );
    for (const [theme, figures] of perTheme) {
      const plain = figures.filter((figure) => !figure.image);
      const lowest = plain.reduce(
        (low, figure) => (figure.ratio < low.ratio ? figure : low),
        plain[0],
      );
      const below = plain.filter((figure) => figure.ratio < (figure.large ? 3 : 4.5)).length;
      const where = `${lowest.template}, ${lowest.lang}, "${lowest.text}", ${lowest.size}`;
      console.log(
        `${theme.padEnd(9)} ${String(figures.length).padStart(6)}  ${lowest.ratio.toFixed(2).padStart(5)}:1  ${where.padEnd(58)} ${String(below).padStart(6)}  ${String(figures.length - plain.length).padStart(9)}`,
      );
    }
    console.log("\nLowest ratio per template and theme:");
    console.log(`${"".padEnd(15)}${themes.map((theme) => theme.padStart(8)).join("")}`);
    for (const template of templates) {
      const row = themes.map((theme) => {
        const ratios = perTheme
          .get(theme)
          .filter((figure) => figure.template === template && !figure.image)
          .map((figure) => figure.ratio);
        return (ratios.length ? Math.min(...ratios).toFixed(2) : "-").padStart(8);
      });
      console.log(`${template.padEnd(15)}${row.join("")}`);
    }
    // Where the lowest figures come from, to tell which part of the design they are.
    console.log("\nPieces below the minimum, by template and text (all themes):");
    const counts = new Map();
    for (const [theme, figures] of perTheme) {
      for (const figure of figures) {
        if (figure.image || figure.ratio >= (figure.large ? 3 : 4.5)) continue;
        const key = `${figure.template}: "${figure.text}" (${figure.size}px)`;
        const entry = counts.get(key) ?? { themes: new Set(), low: Infinity };
        entry.themes.add(theme);
        entry.low = Math.min(entry.low, figure.ratio);
        counts.set(key, entry);
      }
    }
    for (const [key, entry] of [...counts].sort((a, b) => a[1].low - b[1].low).slice(0, 40)) {
      console.log(`  ${entry.low.toFixed(2)}:1  ${key}  [${[...entry.themes].join(" ")}]`);
    }
    if (counts.size > 40) console.log(`  … and ${counts.size - 40} more`);
  } finally {
    await browser.deleteSession().catch(() => undefined);
    rmSync(dataHome, { recursive: true, force: true });
  }
}

try {
  await main();
} finally {
  for (const child of children.reverse()) child.kill("SIGTERM");
}
