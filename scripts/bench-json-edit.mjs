#!/usr/bin/env node
// Benchmark: the cost of one keystroke in the JSON editor, for the English sample and for
// a document of about ten pages.
//
//   node scripts/bench-json-edit.mjs            page-side work in jsdom (no layout, no paint)
//   node scripts/bench-json-edit.mjs --app      keystroke → repainted preview in the real
//                                               application (build/vitaloom or VITALOOM_BINARY,
//                                               under a private Xvfb with WebKitWebDriver)
//   node scripts/bench-json-edit.mjs --page     the same, with the page built and served to
//                                               WebKit's MiniBrowser (no host needed)
//
// The jsdom figures split the work into parse + normalise, highlight, and the React update
// of the editor and the preview; they leave out style, layout (the preview's multi-column
// pagination) and paint, which only the --app mode sees.

/* global process, console, URL, structuredClone, performance, setTimeout */
/* global document, HTMLTextAreaElement, Event, InputEvent, requestAnimationFrame */

import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createServer as netServer } from "node:net";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

process.env.NODE_ENV ??= "production";
const repo = fileURLToPath(new URL("..", import.meta.url));
const rounds = Number(process.env.BENCH_ROUNDS ?? 60);

/** The English sample and a copy grown to about ten pages by repeating its main groups. */
function documents() {
  const sample = JSON.parse(readFileSync(join(repo, "web/public/resume/resume.en.json"), "utf8"));
  const large = structuredClone(sample);
  const repeats = Number(process.env.BENCH_REPEAT ?? 6);
  large.mainSections = Array.from({ length: repeats }, (_, copy) =>
    sample.mainSections.map((section) => ({ ...section, title: `${section.title} ${copy + 1}` })),
  ).flat();
  large.leftSections = Array.from({ length: 3 }, () => sample.leftSections).flat();
  return [
    ["English sample", sample],
    [`ten-page document (${repeats}× the main groups)`, large],
  ];
}

function stats(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const pick = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return { median: pick(0.5), p95: pick(0.95), max: sorted.at(-1) };
}

function line(label, values) {
  const { median, p95, max } = stats(values);
  const f = (n) => n.toFixed(2).padStart(7);
  return `  ${label.padEnd(34)} median ${f(median)} ms   p95 ${f(p95)} ms   max ${f(max)} ms`;
}

/** A keystroke: one more character in the name, so the text stays valid. */
function typed(text, round) {
  return text.replace(/"name": "([^"]*)"/, (_, name) => `"name": "${name}${"abc"[round % 3]}"`);
}

async function benchJsdom() {
  const { JSDOM } = await import("jsdom");
  const dom = new JSDOM("<!doctype html><html><body><div id=root></div></body></html>", {
    pretendToBeVisual: true,
  });
  for (const key of ["window", "document", "navigator", "HTMLElement", "Node", "MutationObserver"])
    globalThis[key] ??= dom.window[key];
  globalThis.requestAnimationFrame ??= dom.window.requestAnimationFrame.bind(dom.window);
  globalThis.cancelAnimationFrame ??= dom.window.cancelAnimationFrame.bind(dom.window);
  globalThis.ResizeObserver ??= class {
    observe() {}
    unobserve() {}
    disconnect() {}
  };

  const { createServer } = await import("vite");
  const vite = await createServer({
    root: join(repo, "web"),
    configFile: false,
    logLevel: "error",
    server: { middlewareMode: true, hmr: false },
    appType: "custom",
    define: { __APP_VERSION__: JSON.stringify("bench") },
  });
  try {
    const load = (path) => vite.ssrLoadModule(path);
    const { loadResumeKeepingAvatar, serializeResumeForEditor } = await load("/document/index.ts");
    const { highlightJson } = await load("/editor/json-editor/highlight.ts");
    const { JsonEditor } = await load("/editor/json-editor/json-editor.tsx");
    const { TemplatePages } = await load("/render/template-pages.tsx");
    const { setIconSetLoader } = await load("/render/icons.ts");
    setIconSetLoader(async (set) =>
      JSON.parse(readFileSync(join(repo, `web/public/icons/${set}.json`), "utf8")),
    );
    const { createElement: h } = await import("react");
    const { flushSync } = await import("react-dom");
    const { createRoot } = await import("react-dom/client");
    const act = async (work) => flushSync(work);
    const { workspaceTexts } = await load("/document/texts.ts");

    console.log(`jsdom: page-side work per keystroke, ${rounds} keystrokes each`);
    for (const [label, raw] of documents()) {
      const start = loadResumeKeepingAvatar(raw, "");
      let text = serializeResumeForEditor(start);
      const root = createRoot(document.getElementById("root"));
      const withPreview = process.env.BENCH_PREVIEW !== "0";
      const view = (source, resume) =>
        h(
          "div",
          null,
          h(JsonEditor, {
            jsonSource: source,
            jsonError: null,
            jsonWordWrap: false,
            ui: workspaceTexts.en,
            onJsonChange() {},
            onCopyJson() {},
            onPasteJson() {},
            onToggleWordWrap() {},
          }),
          withPreview ? h(TemplatePages, { data: resume, lang: "en" }) : null,
        );
      await act(async () => root.render(view(text, start)));
      const parse = [];
      const highlight = [];
      const render = [];
      const total = [];
      for (let round = 0; round < rounds; round += 1) {
        text = typed(text, round);
        const t0 = performance.now();
        const resume = loadResumeKeepingAvatar(JSON.parse(text), "");
        const t1 = performance.now();
        highlightJson(text);
        const t2 = performance.now();
        await act(async () => root.render(view(text, resume)));
        const t3 = performance.now();
        parse.push(t1 - t0);
        highlight.push(t2 - t1);
        // The editor highlights again inside its render; subtract nothing, it is a memo hit
        // only when the text is unchanged, which it never is here.
        render.push(t3 - t2);
        total.push(t3 - t0);
      }
      await act(async () => root.unmount());
      console.log(`${label}: ${(text.length / 1024).toFixed(1)} KiB of JSON text`);
      console.log(line("parse + normalise", parse));
      console.log(line("highlight", highlight));
      console.log(line("React render (editor + preview)", render));
      console.log(line("total", total));
    }
  } finally {
    await vite.close();
  }
}

function freePort() {
  return new Promise((done, fail) => {
    const server = netServer();
    server.once("error", fail);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

/** Builds the page into a scratch folder and serves it; resolves to its address. */
async function servePage(dir, children) {
  const { build, preview } = await import("vite");
  const outDir = join(dir, "web");
  process.env.VITALOOM_WEB_OUT = outDir;
  await build({ configFile: join(repo, "vite.config.ts"), logLevel: "error" });
  const server = await preview({
    configFile: join(repo, "vite.config.ts"),
    logLevel: "error",
    preview: { port: await freePort(), strictPort: true, host: "127.0.0.1" },
    build: { outDir },
  });
  children.push({ kill: () => void server.close() });
  return server.resolvedUrls.local[0];
}

/**
 * Keystroke → repainted preview in WebKitGTK: the real application (--app), or the same
 * page served to WebKit's MiniBrowser (--page) when no host executable is at hand.
 */
async function benchApp(mode) {
  const children = [];
  const dir = mkdtempSync(join(tmpdir(), "vitaloom-bench-"));
  try {
    let binary;
    let args = ["--automation"];
    let url;
    if (mode === "app") {
      binary = resolve(process.env.VITALOOM_BINARY ?? join(repo, "build/vitaloom"));
      if (!existsSync(binary)) throw new Error(`no executable at ${binary} (set VITALOOM_BINARY)`);
    } else {
      binary = process.env.MINIBROWSER ?? "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
      url = await servePage(dir, children);
    }
    const display = await new Promise((done, fail) => {
      const xvfb = spawn(
        "Xvfb",
        ["-displayfd", "3", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
        { stdio: ["ignore", "ignore", "ignore", "pipe"] },
      );
      children.push(xvfb);
      xvfb.on("error", fail);
      let out = "";
      xvfb.stdio[3].on("data", (chunk) => {
        out += chunk;
        if (out.includes("\n")) done(`:${out.trim()}`);
      });
    });
    const port = await freePort();
    const env = { ...process.env, DISPLAY: display };
    children.push(spawn("WebKitWebDriver", [`--port=${port}`], { env, stdio: "ignore" }));
    await new Promise((done) => setTimeout(done, 800));
    const { remote } = await import("webdriverio");
    const browser = await remote({
      hostname: "127.0.0.1",
      port,
      logLevel: "error",
      capabilities: {
        "wdio:enforceWebDriverClassic": true,
        "webkitgtk:browserOptions": { binary, args },
      },
    });
    try {
      await browser.setTimeout({ script: 120_000 });
      if (url) await browser.url(url);
      const textArea = await browser.$("textarea[spellcheck=false]");
      await textArea.waitForExist({ timeout: 20_000 });
      await browser.pause(1500); // the sample load replaces the first document
      console.log(
        `${mode === "app" ? "application" : "page in MiniBrowser"}: keystroke → repainted preview, ${rounds} keystrokes each`,
      );
      for (const [label, raw] of documents()) {
        // Install the document through the editor itself, then type into the name.
        const text = JSON.stringify({ ...raw, avatarUrl: undefined }, null, 2);
        const pages = await browser.execute(async (source) => {
          const area = document.querySelector("textarea[spellcheck=false]");
          const setter = Object.getOwnPropertyDescriptor(
            HTMLTextAreaElement.prototype,
            "value",
          ).set;
          setter.call(area, source);
          area.dispatchEvent(new Event("input", { bubbles: true }));
          await new Promise((done) => setTimeout(done, 1500));
          return document.querySelectorAll("section.resume-page").length;
        }, text);
        const times = await browser.execute(async (count) => {
          const area = document.querySelector("textarea[spellcheck=false]");
          const setter = Object.getOwnPropertyDescriptor(
            HTMLTextAreaElement.prototype,
            "value",
          ).set;
          const preview = () => document.querySelector(".resume-page-stack")?.textContent ?? "";
          const results = [];
          for (let round = 0; round < count; round += 1) {
            const next = area.value.replace(
              /"name": "([^"]*)"/,
              (_, n) => `"name": "${n}${"abc"[round % 3]}"`,
            );
            const name = JSON.parse(next).name;
            const t0 = performance.now();
            setter.call(area, next);
            area.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "insertText" }));
            // Wait until the preview holds the new name, then for the frame that paints it
            // (a task queued from the animation frame runs after that frame's paint).
            const t1 = performance.now();
            while (!preview().includes(name)) await new Promise((d) => setTimeout(d, 0));
            const t2 = performance.now();
            await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
            results.push([performance.now() - t0, t1 - t0, t2 - t0]);
            await new Promise((done) => setTimeout(done, 30));
          }
          return results;
        }, rounds);
        console.log(
          `${label}: ${(text.length / 1024).toFixed(1)} KiB of JSON text, ${pages} page sheets`,
        );
        console.log(
          line(
            "input event handled (sync)",
            times.map((t) => t[1]),
          ),
        );
        console.log(
          line(
            "preview holds the new text",
            times.map((t) => t[2]),
          ),
        );
        console.log(
          line(
            "keystroke → repainted preview",
            times.map((t) => t[0]),
          ),
        );
      }
    } finally {
      await browser.deleteSession().catch(() => undefined);
    }
  } finally {
    for (const child of children.reverse()) child.kill();
    rmSync(dir, { recursive: true, force: true });
  }
}

const mode = process.argv.includes("--app")
  ? "app"
  : process.argv.includes("--page")
    ? "page"
    : "jsdom";
await (mode === "jsdom" ? benchJsdom() : benchApp(mode));
