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
//   BENCH_COMPARE=/path/to/older/vitaloom node scripts/bench-json-edit.mjs --app [turns]
//                                               runs this build and an older one in turns
//                                               (default 2 each), each with the load average
//
// The jsdom figures split the work into parse + normalise, highlight, and the React update
// of the editor and the preview; they leave out style, layout (the preview's multi-column
// pagination) and paint, which only the --app mode sees.

/* global process, console, URL, structuredClone, performance, setTimeout */
/* global document, HTMLTextAreaElement, Event, InputEvent, requestAnimationFrame */
/* global window, PerformanceObserver, MutationObserver */

import { spawn, spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { loadavg, tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import {
  clockTicks,
  descendants,
  freePort,
  procStat,
  startXvfb,
  waitForDriver,
} from "./bench/harness.mjs";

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
    const { loadResumeKeepingAvatar, serializeResumeForEditor, shareUnchanged } =
      await load("/document/index.ts");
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
      let current = loadResumeKeepingAvatar(raw, "");
      const start = current;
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
        // As the shell does: what the keystroke did not touch stays the same object.
        const resume = (current = shareUnchanged(
          current,
          loadResumeKeepingAvatar(JSON.parse(text), ""),
        ));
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

/** CPU time (ms) of a process's main thread and of all its threads. */
function cpuMs(pid) {
  const ticks = (path) => {
    try {
      const text = readFileSync(path, "utf8");
      const fields = text.slice(text.lastIndexOf(")") + 2).split(" ");
      return Number(fields[11]) + Number(fields[12]);
    } catch {
      return 0;
    }
  };
  const all = ticks(`/proc/${pid}/stat`);
  return {
    main: (ticks(`/proc/${pid}/task/${pid}/stat`) * 1000) / clockTicks,
    all: (all * 1000) / clockTicks,
  };
}

/**
 * `perf record` on the web process while `work` runs; prints where its CPU time went, by
 * thread and by library (the engine ships without symbols: WebCore's style, layout and
 * paint share libwebkit2gtk; script is JavaScriptCore and its JIT code; text shaping is
 * HarfBuzz and FreeType; rasterising is Skia inside libwebkit2gtk and pixman/cairo).
 */
async function profiled(webPid, work) {
  if (!webPid) return work();
  const data = join(tmpdir(), `vitaloom-perf-${process.pid}.data`);
  const recorder = spawn("perf", ["record", "-q", "-F", "499", "-p", String(webPid), "-o", data], {
    stdio: "ignore",
  });
  await new Promise((done) => setTimeout(done, 300));
  try {
    return await work();
  } finally {
    recorder.kill("SIGINT");
    await new Promise((done) => recorder.once("exit", done));
    for (const sort of ["comm", "dso"]) {
      const report = spawnSync(
        "perf",
        ["report", "-i", data, "--stdio", "--sort", sort, "--percent-limit", "2"],
        { encoding: "utf8" },
      ).stdout;
      const rows = report
        .split("\n")
        .filter((row) => /^\s+\d/.test(row))
        .map((row) => row.trim().replace(/\s+/g, " "));
      console.log(`    profile by ${sort === "comm" ? "thread" : "library"}: ${rows.join("; ")}`);
    }
    rmSync(data, { force: true });
  }
}

/** The documents of the application benchmark: the two above and one of 300 short entries. */
function appDocuments() {
  const [sample, large] = documents();
  const base = sample[1];
  const entries = Number(process.env.BENCH_ENTRIES ?? 300);
  const perSection = 25;
  const long = {
    ...structuredClone(base),
    mainSections: Array.from({ length: Math.ceil(entries / perSection) }, (_, section) => ({
      title: `Section ${section + 1}`,
      entries: Array.from(
        { length: Math.min(perSection, entries - section * perSection) },
        (_, index) => ({
          title: `Entry ${section * perSection + index + 1}`,
          subtitle: "Role",
          startDate: "2020.01",
          endDate: "2021.06",
          description: [`Line of entry ${section * perSection + index + 1}.`],
        }),
      ),
    })),
  };
  return [sample, large, [`long document (${entries} entries)`, long]];
}

/**
 * Keystroke → repainted preview in WebKitGTK: the real application (--app), or the same
 * page served to WebKit's MiniBrowser (--page) when no host executable is at hand.
 */
async function benchApp(mode, appBinary) {
  const children = [];
  const dir = mkdtempSync(join(tmpdir(), "vitaloom-bench-"));
  const withProfile = process.argv.includes("--profile");
  try {
    let binary;
    let args = ["--automation"];
    // BENCH_APP_ENV="NAME=value ..." starts the application with those variables (engine
    // settings to compare); env(1) passes them, as the driver gives the app its own.
    const appEnv = (process.env.BENCH_APP_ENV ?? "").split(/\s+/).filter(Boolean);
    let url;
    if (mode === "app") {
      binary = resolve(appBinary ?? process.env.VITALOOM_BINARY ?? join(repo, "build/vitaloom"));
      if (!existsSync(binary)) throw new Error(`no executable at ${binary} (set VITALOOM_BINARY)`);
      if (appEnv.length > 0) {
        args = [...appEnv, binary, ...args];
        binary = "/usr/bin/env";
      }
    } else {
      binary = process.env.MINIBROWSER ?? "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
      url = await servePage(dir, children);
    }
    const display = await startXvfb(children, "1600x1000x24");
    const port = await freePort();
    const env = { ...process.env, DISPLAY: display };
    const driver = spawn("WebKitWebDriver", [`--port=${port}`], { env, stdio: "ignore" });
    children.push(driver);
    await waitForDriver(port);
    const { remote } = await import("webdriverio");
    const browser = await remote({
      hostname: "127.0.0.1",
      port,
      logLevel: "error",
      // Opening a long document in an unimproved build can block the page for minutes.
      connectionRetryTimeout: 1_200_000,
      connectionRetryCount: 0,
      capabilities: {
        "wdio:enforceWebDriverClassic": true,
        "webkitgtk:browserOptions": { binary, args },
      },
    });
    const webPid = descendants(driver.pid).find((pid) =>
      procStat(pid)?.name.startsWith("WebKitWebProces"),
    );
    try {
      await browser.setTimeout({ script: 600_000 });
      if (url) await browser.url(url);
      const textArea = await browser.$("textarea[spellcheck=false]");
      await textArea.waitForExist({ timeout: 60_000 });
      await browser.pause(1500); // the sample load replaces the first document
      // The floor of every "repainted" figure: two animation frames of an idle page.
      const floor = await browser.execute(async (count) => {
        const times = [];
        for (let round = 0; round < count; round += 1) {
          const t0 = performance.now();
          await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
          times.push(performance.now() - t0);
          await new Promise((done) => setTimeout(done, 30));
        }
        return times;
      }, 20);
      const longTasks = await browser.execute(() =>
        (globalThis.PerformanceObserver?.supportedEntryTypes ?? []).includes("longtask"),
      );
      console.log(
        `${mode === "app" ? "application" : "page in MiniBrowser"}: keystroke → repainted preview, ${rounds} keystrokes each`,
      );
      console.log(line("same-run floor: an idle frame", floor));
      const only = process.env.BENCH_DOCS?.split(",").map(Number);
      for (const [label, raw] of appDocuments().filter(
        (_, index) => !only || only.includes(index),
      )) {
        // Install the document through the editor itself, then type into the name. Opening
        // it is watched for long main-thread tasks, as is the typing.
        const text = JSON.stringify({ ...raw, avatarUrl: undefined }, null, 2);
        const marker = raw.mainSections[0]?.title ?? raw.name;
        const opened = await browser.execute(
          async (source, useObserver, markerText) => {
            const watch = (() => {
              // Long tasks: the engine's own entries where it has them, otherwise the gaps
              // of a timer chain (a task of n ms delays the next tick by about n ms).
              const found = [];
              if (useObserver) {
                const observer = new PerformanceObserver((list) =>
                  found.push(...list.getEntries().map((entry) => entry.duration)),
                );
                observer.observe({ type: "longtask" });
                return { stop: () => (observer.disconnect(), found) };
              }
              let last = performance.now();
              let live = true;
              const tick = () => {
                const now = performance.now();
                if (now - last > 50) found.push(now - last);
                last = now;
                if (live) setTimeout(tick, 0);
              };
              setTimeout(tick, 0);
              return { stop: () => ((live = false), found) };
            })();
            window.__benchWatch = watch;
            const area = document.querySelector("textarea[spellcheck=false]");
            const setter = Object.getOwnPropertyDescriptor(
              HTMLTextAreaElement.prototype,
              "value",
            ).set;
            const t0 = performance.now();
            area.focus();
            setter.call(area, source);
            area.dispatchEvent(new Event("input", { bubbles: true }));
            // Settled: the first sheet shows the new document and the page count has not
            // changed for a second (and ten looks).
            const firstSheet = () =>
              document.querySelector(".resume-editor-preview .resume-page")?.textContent ?? "";
            const pages = () =>
              document.querySelectorAll(".resume-editor-preview .resume-page").length;
            while (!firstSheet().includes(markerText) && performance.now() - t0 < 600_000) {
              await new Promise((done) => setTimeout(done, 50));
            }
            let count = pages();
            let since = performance.now();
            let settledAt = since;
            let looks = 0;
            while (
              (performance.now() - since < 1000 || looks < 10) &&
              performance.now() - t0 < 600_000
            ) {
              await new Promise((done) => setTimeout(done, 50));
              looks += 1;
              if (pages() !== count) {
                count = pages();
                since = settledAt = performance.now();
                looks = 0;
              }
            }
            return { pages: count, ms: settledAt - t0, tasks: watch.stop() };
          },
          text,
          longTasks,
          marker,
        );
        const typing = () =>
          browser.execute(
            async (count, useObserver) => {
              const area = document.querySelector("textarea[spellcheck=false]");
              const setter = Object.getOwnPropertyDescriptor(
                HTMLTextAreaElement.prototype,
                "value",
              ).set;
              // The first sheet's text: the preview is scrolled to the top.
              const preview = () =>
                document.querySelector(".resume-editor-preview .resume-page")?.textContent ?? "";
              const found = [];
              let observer;
              if (useObserver) {
                observer = new PerformanceObserver((list) =>
                  found.push(...list.getEntries().map((entry) => entry.duration)),
                );
                observer.observe({ type: "longtask" });
              }
              const results = [];
              for (let round = 0; round < count; round += 1) {
                const next = area.value.replace(
                  /"name": "([^"]*)"/,
                  (_, n) => `"name": "${n}${"abc"[round % 3]}"`,
                );
                const name = JSON.parse(next).name;
                const t0 = performance.now();
                setter.call(area, next);
                area.dispatchEvent(
                  new InputEvent("input", { bubbles: true, inputType: "insertText" }),
                );
                // Wait until the preview holds the new name, then for the frame that paints it
                // (a task queued from the animation frame runs after that frame's paint). The
                // preview is read when it changes (not polled, which would load the page with
                // the benchmark's own work); a light timer chain finds the longest stretch.
                const t1 = performance.now();
                let last = t1;
                let longest = 0;
                let shown = false;
                const target = document.querySelector(".resume-editor-preview");
                await new Promise((done) => {
                  const seen = new MutationObserver(() => {
                    if (!preview().includes(name)) return;
                    seen.disconnect();
                    shown = true;
                    done();
                  });
                  seen.observe(target, { subtree: true, childList: true, characterData: true });
                  const tick = () => {
                    const now = performance.now();
                    longest = Math.max(longest, now - last);
                    last = now;
                    if (!shown) setTimeout(tick, 0);
                  };
                  setTimeout(tick, 0);
                });
                const t2 = performance.now();
                await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
                const t3 = performance.now();
                longest = Math.max(longest, t3 - last);
                results.push([t3 - t0, t1 - t0, t2 - t0, Math.max(longest, t1 - t0)]);
                await new Promise((done) => setTimeout(done, 30));
              }
              observer?.disconnect();
              return { results, tasks: found };
            },
            rounds,
            longTasks,
          );
        const cpuBefore = webPid ? cpuMs(webPid) : undefined;
        const typed = await (withProfile ? profiled(webPid, typing) : typing());
        const cpuAfter = webPid ? cpuMs(webPid) : undefined;
        console.log(
          `${label}: ${(text.length / 1024).toFixed(1)} KiB of JSON text, ${opened.pages} page sheets ` +
            `(settled ${opened.ms.toFixed(0)} ms after the text went in; longest task while opening ` +
            `${Math.max(0, ...opened.tasks).toFixed(0)} ms)`,
        );
        const rows = typed.results;
        if (cpuBefore && cpuAfter) {
          // CPU time does not grow with the machine's load the way wall-clock time does.
          const per = (key) => ((cpuAfter[key] - cpuBefore[key]) / rows.length).toFixed(1);
          console.log(
            `  CPU per keystroke (with the waits' own polling): web process main thread ${per("main")} ms, all its threads ${per("all")} ms`,
          );
        }
        console.log(
          line(
            "input event handled (sync)",
            rows.map((t) => t[1]),
          ),
        );
        console.log(
          line(
            "preview holds the new text",
            rows.map((t) => t[2]),
          ),
        );
        console.log(
          line(
            "keystroke → repainted preview",
            rows.map((t) => t[0]),
          ),
        );
        console.log(
          line(
            longTasks ? "longest task per keystroke" : "longest blocked stretch per keystroke",
            longTasks ? rows.map((t) => t[3]) : rows.map((t) => t[3]),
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
const compared = process.env.BENCH_COMPARE ? resolve(process.env.BENCH_COMPARE) : undefined;
if (mode === "app" && compared) {
  // The same figures for two builds, taking turns, so both meet the same machine.
  const turns = Number(process.argv.find((arg) => /^\d+$/.test(arg)) ?? 2);
  const current = resolve(process.env.VITALOOM_BINARY ?? join(repo, "build/vitaloom"));
  for (let turn = 1; turn <= turns; turn += 1) {
    for (const [label, binary] of [
      ["this build", current],
      ["older build", compared],
    ]) {
      const load = loadavg()
        .map((value) => value.toFixed(2))
        .join(" ");
      console.log(`\n== turn ${turn}, ${label} (${binary}), load average ${load}`);
      await benchApp(mode, binary);
    }
  }
} else {
  if (mode !== "jsdom")
    console.log(
      `load average ${loadavg()
        .map((v) => v.toFixed(2))
        .join(" ")}`,
    );
  await (mode === "jsdom" ? benchJsdom() : benchApp(mode));
}
