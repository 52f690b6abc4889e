#!/usr/bin/env node
/* global process, console, setTimeout, window, document, performance */
/* global requestAnimationFrame, HTMLTextAreaElement, Event */
// Start-up, repaint and memory benchmark of the real application, each figure with a
// baseline taken in the same run. Prints figures, fails on nothing.
//
//   node scripts/bench-startup.mjs [runs]        (default 5; VITALOOM_BINARY picks the binary)
//   BENCH_COMPARE=/path/to/older/vitaloom node scripts/bench-startup.mjs [runs]
//                                               also runs an older build in every run, taking
//                                               turns, and prints its figures beside these
//
// Each run starts the executable twice with a fresh profile on a private Xvfb display through
// WebKit's WebDriver server: once on a minimal static page (`--static-page`, honoured only with
// `--automation`: the same GTK window and web engine with nothing of the application), once as
// the application. It measures:
//   - start-up: from the process's start (its start time in /proc) to the frame in which the
//     Chinese sample stood in the preview with the page count it kept from then on; the
//     baseline is the static page's first contentful paint; with the page's own milestones
//     on the way (its `vitaloom:start:*` marks), so the page's part can be told apart;
//   - memory after start: the summed proportional set size (PSS, /proc/PID/smaps_rollup) of
//     the process and every process below it (the web engine's), read once the start settled;
//     PSS shares each shared page among its users, so the sum counts it once; also its
//     anonymous part alone, which other processes mapping the same libraries do not move;
//   - template and theme changes: from the change of the document to the painted frame once
//     the preview stopped changing (it follows the shell in renders of its own), several
//     times per run, and the same changes once more with every template met before; the
//     baseline is two animation frames of the idle page;
//   - memory with a 1,000-entry document pasted into the JSON text, and its growth.
// Figures are medians over the runs; the ratios are taken run by run.

import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, join, resolve } from "node:path";
import { remote } from "webdriverio";
import {
  bootTimeMs,
  clockTicks,
  descendants,
  median,
  procStat,
  sleep,
  startDriverDisplay,
  treeAnonMb,
  treePssMb,
} from "./bench/harness.mjs";

const runs = Number(process.argv[2] ?? 5);
// BENCH_MEMORY_LATER=1 also reads the anonymous part 10 and 30 seconds after the start settled
// (the window left idle, which delays the changes that follow) and after the changes: a saving
// that is real stays, one that only moved the reading does not.
const memoryLater = process.env.BENCH_MEMORY_LATER === "1";
const laterSeconds = [10, 30];
const binary = resolve(process.env.VITALOOM_BINARY ?? "build/vitaloom");
if (!existsSync(binary)) {
  console.error(`${binary} is missing: build first (or set VITALOOM_BINARY)`);
  process.exit(1);
}
// An older build to compare with under the same load: each run starts both, taking turns.
const compared = process.env.BENCH_COMPARE ? resolve(process.env.BENCH_COMPARE) : undefined;
if (compared && !existsSync(compared)) {
  console.error(`${compared} (BENCH_COMPARE) is missing`);
  process.exit(1);
}

// The page's start milestones (web/editor/start-marks.ts): User Timing marks with this prefix.
const startMarkPrefix = "vitaloom:start:";

const children = [];
// CPU time grows far less with the machine's load than wall-clock time does.
const treeCpuMs = (root) =>
  (descendants(root).reduce((sum, pid) => sum + (procStat(pid)?.cpuTicks ?? 0), 0) * 1000) /
  clockTicks;

/** The application below the driver, found by the name of its executable (as the kernel keeps
 * it: 15 characters at most), so that a compared build may carry another name. */
function appProcess(driverPid, executable = binary) {
  const name = basename(executable).slice(0, 15);
  return descendants(driverPid).find((pid) => pid !== driverPid && procStat(pid)?.name === name);
}

const shell = (browser, script, ...args) => browser.execute(script, ...args);

function session(port, dataHome, extra = [], executable = binary) {
  return remote({
    hostname: "127.0.0.1",
    port,
    logLevel: "error",
    connectionRetryCount: 0,
    connectionRetryTimeout: 600_000,
    capabilities: {
      "wdio:enforceWebDriverClassic": true,
      "webkitgtk:browserOptions": {
        binary: "/usr/bin/env",
        args: [`XDG_DATA_HOME=${dataHome}`, executable, "--automation", ...extra],
      },
    },
  });
}

/** The baseline: the same executable showing a minimal static page. */
async function staticRun(port) {
  const dataHome = mkdtempSync(join(tmpdir(), "vitaloom-bench-"));
  const browser = await session(port, dataHome, ["--static-page"]);
  try {
    await browser.setTimeout({ script: 60_000 });
    const app = appProcess(children.at(-1).pid);
    const processStartMs = bootTimeMs + (procStat(app).start * 1000) / clockTicks;
    const painted = await shell(browser, async () => {
      const paint = () =>
        performance.getEntriesByName("first-contentful-paint")[0] ??
        performance.getEntriesByName("first-paint")[0];
      for (let tries = 0; tries < 100 && !paint(); tries += 1) {
        await new Promise((done) => setTimeout(done, 50));
      }
      return { origin: performance.timeOrigin, t: paint()?.startTime ?? performance.now() };
    });
    // A second later, as the application's figure is read a second after it settled.
    await sleep(1000);
    const cpuMs = treeCpuMs(app);
    return {
      startupMs: painted.origin + painted.t - processStartMs,
      pageMs: painted.t,
      cpuMs,
      pssMb: treePssMb(app),
      anonMb: treeAnonMb(app),
    };
  } finally {
    await browser.deleteSession().catch(() => undefined);
    rmSync(dataHome, { recursive: true, force: true });
  }
}

/** A document of `count` short dated entries, as JSON text for the editor. */
function entriesDocument(count) {
  const sample = JSON.parse(readFileSync("web/public/resume/resume.zh.json", "utf8"));
  const perSection = 25;
  return JSON.stringify(
    {
      ...sample,
      avatarUrl: undefined,
      mainSections: Array.from({ length: Math.ceil(count / perSection) }, (_, section) => ({
        title: `Section ${section + 1}`,
        entries: Array.from(
          { length: Math.min(perSection, count - section * perSection) },
          (_, index) => ({
            title: `Entry ${section * perSection + index + 1}`,
            subtitle: "Role",
            startDate: "2020.01",
            endDate: "2021.06",
            description: [`Line of entry ${section * perSection + index + 1}.`],
          }),
        ),
      })),
    },
    null,
    2,
  );
}

async function appRun(port, index, baseline, executable, label) {
  const dataHome = mkdtempSync(join(tmpdir(), "vitaloom-bench-"));
  const browser = await session(port, dataHome, [], executable);
  try {
    await browser.setTimeout({ script: 60_000 });
    const app = appProcess(children.at(-1).pid, executable);
    const processStartMs = bootTimeMs + (procStat(app).start * 1000) / clockTicks;

    // Settled: sample loaded, fonts in, page count unchanged for a second.
    let settled;
    for (let tries = 0; tries < 300 && !settled; tries += 1) {
      settled = await shell(
        browser,
        async (prefix) => {
          const hooks = window.__vitaloomShell;
          if (!hooks?.state()?.documentLoaded) return null;
          await document.fonts.ready;
          const last = hooks.paints.at(-1);
          if (!last?.loaded || performance.now() - last.t < 1000) return null;
          const marks = Object.fromEntries(
            performance
              .getEntriesByType("mark")
              .filter((mark) => mark.name.startsWith(prefix))
              .map((mark) => [mark.name.slice(prefix.length), mark.startTime]),
          );
          return { origin: performance.timeOrigin, t: last.t, pages: last.pages, marks };
        },
        startMarkPrefix,
      );
      if (!settled) await sleep(100);
    }
    if (!settled) throw new Error("the sample never settled");
    const startupMs = settled.origin + settled.t - processStartMs;
    // Read a second after the start settled, so this includes that idle second.
    const cpuMs = treeCpuMs(app);
    const pssMb = treePssMb(app);
    const anonMb = treeAnonMb(app);
    // Whether the memory after start stays where it was read or is only on its way down (or
    // up): the anonymous part again later with the window left idle.
    const laterAnonMb = [];
    if (memoryLater) {
      const readAt = Date.now();
      for (const seconds of laterSeconds) {
        await sleep(readAt + (seconds - 1) * 1000 - Date.now());
        laterAnonMb.push(treeAnonMb(app));
      }
    }
    const idleFrames = await shell(browser, async () => {
      const times = [];
      for (let round = 0; round < 10; round += 1) {
        const t0 = performance.now();
        await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
        times.push(performance.now() - t0);
      }
      return times.sort((a, b) => a - b)[5];
    });

    const templateMs = [];
    const themeMs = [];
    const commitMs = [];
    // The same changes twice: first each template's first showing in this run (its
    // portrait still to be prepared), then again with everything met once ("warm").
    const warmTemplateMs = [];
    const warmThemeMs = [];
    for (const pass of [0, 1]) {
      for (const [template, theme] of [
        ["headerBand", "red"],
        ["swissRail", "teal"],
        ["twoColumn", "indigo"],
        ["timelineDeck", "amber"],
        ["twoColumn", "blue"],
      ]) {
        const byTemplate = await shell(
          browser,
          (id) => window.__vitaloomShell.selectTemplate(id),
          template,
        );
        const byTheme = await shell(
          browser,
          (key) => window.__vitaloomShell.selectTheme(key),
          theme,
        );
        (pass === 0 ? templateMs : warmTemplateMs).push(byTemplate.painted);
        (pass === 0 ? themeMs : warmThemeMs).push(byTheme.painted);
        if (pass === 0) commitMs.push(byTemplate.commit, byTheme.commit);
      }
    }
    // What the template and theme changes left behind, a second after the last of them.
    let changedAnonMb = 0;
    if (memoryLater) {
      await sleep(1000);
      changedAnonMb = treeAnonMb(app);
    }
    // A long document, pasted into the JSON text, and the memory it takes.
    const entries = Number(process.env.BENCH_MEMORY_ENTRIES ?? 1000);
    // BENCH_MEMORY_ENTRIES=0 leaves the long document out (a shorter run).
    if (entries > 0) {
      await shell(
        browser,
        async (text, marker) => {
          const area = document.querySelector("textarea[spellcheck=false]");
          Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value").set.call(
            area,
            text,
          );
          area.dispatchEvent(new Event("input", { bubbles: true }));
          const first = () =>
            document.querySelector(".resume-editor-preview .resume-page")?.textContent ?? "";
          const start = performance.now();
          while (!first().includes(marker) && performance.now() - start < 300_000) {
            await new Promise((done) => setTimeout(done, 100));
          }
        },
        entriesDocument(entries),
        `Entry ${entries}`,
      );
      await sleep(2000);
    }
    const longPssMb = entries > 0 ? treePssMb(app) : 0;
    const figures = {
      startupMs,
      pageMs: settled.t,
      phases: settled.marks,
      baselineStartupMs: baseline.startupMs,
      baselinePageMs: baseline.pageMs,
      cpuMs,
      baselineCpuMs: baseline.cpuMs,
      pages: settled.pages,
      template: median(templateMs),
      theme: median(themeMs),
      warmTemplate: median(warmTemplateMs),
      warmTheme: median(warmThemeMs),
      commit: median(commitMs),
      idleFrames,
      pssMb,
      baselinePssMb: baseline.pssMb,
      anonMb,
      baselineAnonMb: baseline.anonMb,
      longPssMb,
      laterAnonMb,
      changedAnonMb,
    };
    console.log(
      `run ${index + 1}${label}: start-up ${startupMs.toFixed(0)} ms (${settled.pages} pages; static page ` +
        `${baseline.startupMs.toFixed(0)} ms, ×${(startupMs / baseline.startupMs).toFixed(2)}; ` +
        `from the page's navigation ${settled.t.toFixed(0)} ms, static page ${baseline.pageMs.toFixed(0)} ms; ` +
        `CPU ${cpuMs.toFixed(0)} ms, static page ${baseline.cpuMs.toFixed(0)} ms), ` +
        `template ${figures.template.toFixed(1)} ms, theme ${figures.theme.toFixed(1)} ms ` +
        `(again: ${figures.warmTemplate.toFixed(1)} ms, ${figures.warmTheme.toFixed(1)} ms) ` +
        `(React render and commit ${figures.commit.toFixed(1)} ms; two idle frames ${idleFrames.toFixed(1)} ms), ` +
        `memory ${pssMb.toFixed(0)} MiB PSS (static page ${baseline.pssMb.toFixed(0)} MiB, ` +
        `×${(pssMb / baseline.pssMb).toFixed(2)}; anonymous part ${anonMb.toFixed(0)} MiB, static page ` +
        `${baseline.anonMb.toFixed(0)} MiB), ` +
        (memoryLater
          ? `anonymous part later ${laterSeconds.map((seconds, at) => `${laterAnonMb[at].toFixed(1)} MiB at ${seconds} s`).join(", ")}, ` +
            `after the changes ${changedAnonMb.toFixed(1)} MiB, `
          : "") +
        `with ${entries} entries ${longPssMb.toFixed(0)} MiB; ` +
        `load average ${readFileSync("/proc/loadavg", "utf8").split(" ")[0]}`,
    );
    return figures;
  } finally {
    await browser.deleteSession().catch(() => undefined);
    rmSync(dataHome, { recursive: true, force: true });
  }
}

/** One run: the static page, then the build (and the compared one, in turns). */
async function oneRun(port, index) {
  const baseline = await staticRun(port);
  if (!compared) return { current: await appRun(port, index, baseline, binary, "") };
  const order = index % 2 === 0 ? ["compared", "current"] : ["current", "compared"];
  const figures = {};
  for (const which of order) {
    figures[which] = await appRun(
      port,
      index,
      baseline,
      which === "current" ? binary : compared,
      which === "current" ? " (this build)" : " (compared build)",
    );
  }
  return figures;
}

function summary(results, title) {
  const pick = (key) => median(results.map((result) => result[key]));
  const ratio = (a, b) => median(results.map((result) => result[a] / result[b]));
  const entries = Number(process.env.BENCH_MEMORY_ENTRIES ?? 1000);
  console.log(`\n${title}: medians of ${results.length} runs (ratios run by run):`);
  console.log(
    `  start → sample painted with its final page count  ${pick("startupMs").toFixed(0)} ms; ` +
      `static page ${pick("baselineStartupMs").toFixed(0)} ms; ratio ×${ratio("startupMs", "baselineStartupMs").toFixed(2)}`,
  );
  console.log(
    `  of which from the page's navigation                ${pick("pageMs").toFixed(0)} ms; ` +
      `static page ${pick("baselinePageMs").toFixed(0)} ms`,
  );
  // Where the page's part goes: each milestone's median time after the navigation.
  const phaseNames = [...new Set(results.flatMap((result) => Object.keys(result.phases)))];
  const phases = phaseNames
    .map((name) => ({
      name,
      ms: median(results.map((result) => result.phases[name]).filter((ms) => ms !== undefined)),
    }))
    .sort((a, b) => a.ms - b.ms);
  console.log(
    `    milestones after the navigation                   ` +
      [
        ...phases.map(({ name, ms }) => `${name} ${ms.toFixed(0)}`),
        `final frame ${pick("pageMs").toFixed(0)}`,
      ].join("; ") +
      " ms",
  );
  console.log(
    `  CPU time of the process tree by then               ${pick("cpuMs").toFixed(0)} ms; ` +
      `static page ${pick("baselineCpuMs").toFixed(0)} ms; ratio ×${ratio("cpuMs", "baselineCpuMs").toFixed(2)}`,
  );
  console.log(
    `  template change → repainted preview                ${pick("template").toFixed(1)} ms; ` +
      `two idle frames ${pick("idleFrames").toFixed(1)} ms`,
  );
  console.log(
    `  theme change → repainted preview                   ${pick("theme").toFixed(1)} ms ` +
      `(React render and commit of either change ${pick("commit").toFixed(1)} ms)`,
  );
  console.log(
    `  the same changes again (each template met before)  template ${pick("warmTemplate").toFixed(1)} ms; ` +
      `theme ${pick("warmTheme").toFixed(1)} ms`,
  );
  console.log(
    `  memory after start (PSS of the process tree)       ${pick("pssMb").toFixed(0)} MiB; ` +
      `static page ${pick("baselinePssMb").toFixed(0)} MiB; ratio ×${ratio("pssMb", "baselinePssMb").toFixed(2)}`,
  );
  console.log(
    `  of which anonymous (not shared with other processes) ${pick("anonMb").toFixed(0)} MiB; ` +
      `static page ${pick("baselineAnonMb").toFixed(0)} MiB`,
  );
  if (memoryLater) {
    const later = laterSeconds
      .map(
        (seconds, at) =>
          `${median(results.map((r) => r.laterAnonMb[at])).toFixed(1)} MiB at ${seconds} s`,
      )
      .join("; ");
    console.log(
      `  anonymous part later (seconds after start settled)  ${later}; ` +
        `after the template and theme changes ${pick("changedAnonMb").toFixed(1)} MiB`,
    );
  }
  if (entries > 0) {
    console.log(
      `  memory with ${entries} entries                          ${pick("longPssMb").toFixed(0)} MiB ` +
        `(growth ${median(results.map((r) => r.longPssMb - r.pssMb)).toFixed(0)} MiB)`,
    );
  }
}

try {
  const port = await startDriverDisplay(children);

  const results = [];
  for (let index = 0; index < runs; index += 1) results.push(await oneRun(port, index));
  console.log(`\nload average at the end: ${readFileSync("/proc/loadavg", "utf8").trim()}`);
  summary(
    results.map((result) => result.current),
    compared ? `this build (${binary})` : "figures",
  );
  if (compared) {
    summary(
      results.map((result) => result.compared),
      `compared build (${compared})`,
    );
  }
} finally {
  for (const child of children.reverse()) child.kill("SIGTERM");
}
