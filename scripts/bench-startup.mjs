#!/usr/bin/env node
/* global process, console, setTimeout, fetch, window, document, performance */
// Start-up and repaint benchmark of the real application. Prints figures, fails on nothing.
//
//   node scripts/bench-startup.mjs [runs]        (default 5; VITALOOM_BINARY picks the binary)
//
// Each run starts the executable with a fresh profile on a private Xvfb display through
// WebKit's WebDriver server and measures:
//   - start-up: from the process's start (its start time in /proc) to the frame in which the
//     Chinese sample stood in the preview with the page count it kept from then on;
//   - template change and theme change: from the change of the document to the second
//     animation frame after it (the repainted preview), several times per run;
//   - peak memory: the sum of the peak resident sizes (VmHWM) of the application's process and
//     every process below it (the web engine's), read at the end of the run.
// Figures are medians over the runs. The change figures include the wait for two frames, so
// on a loaded machine they follow its frame rate; the render-and-commit part is shown too.

import { spawn, execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { remote } from "webdriverio";

const runs = Number(process.argv[2] ?? 5);
const binary = resolve(process.env.VITALOOM_BINARY ?? "build/vitaloom");
if (!existsSync(binary)) {
  console.error(`${binary} is missing: build first (or set VITALOOM_BINARY)`);
  process.exit(1);
}

const children = [];
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

function freePort() {
  return new Promise((done, fail) => {
    const server = createServer();
    server.once("error", fail);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

function startXvfb() {
  return new Promise((done, fail) => {
    const xvfb = spawn(
      "Xvfb",
      ["-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
      {
        stdio: ["ignore", "ignore", "pipe", "pipe"],
      },
    );
    children.push(xvfb);
    let output = "";
    xvfb.stdio[3].on("data", (chunk) => {
      output += chunk;
      if (output.includes("\n")) done(`:${output.trim()}`);
    });
    xvfb.once("exit", (code) => fail(new Error(`Xvfb exited with ${code}`)));
  });
}

async function waitForDriver(port) {
  for (let tries = 0; tries < 150; tries += 1) {
    try {
      if ((await fetch(`http://127.0.0.1:${port}/status`)).ok) return;
    } catch {
      // not listening yet
    }
    await sleep(100);
  }
  throw new Error("WebKitWebDriver did not start");
}

// Process tree and clock from /proc.
const clockTicks = Number(execFileSync("getconf", ["CLK_TCK"], { encoding: "utf8" }));
const bootTimeMs = Number(/^btime (\d+)$/m.exec(readFileSync("/proc/stat", "utf8"))[1]) * 1000;

function stat(pid) {
  try {
    const text = readFileSync(`/proc/${pid}/stat`, "utf8");
    const fields = text.slice(text.lastIndexOf(")") + 2).split(" ");
    return {
      ppid: Number(fields[1]),
      start: Number(fields[19]),
      name: text.slice(text.indexOf("(") + 1, text.lastIndexOf(")")),
    };
  } catch {
    return undefined;
  }
}

function descendants(root) {
  const all = readdirSync("/proc")
    .filter((entry) => /^\d+$/.test(entry))
    .map(Number);
  const parents = new Map(all.map((pid) => [pid, stat(pid)?.ppid]));
  const found = [root];
  for (let index = 0; index < found.length; index += 1) {
    for (const [pid, ppid] of parents) if (ppid === found[index]) found.push(pid);
  }
  return found;
}

function peakKilobytes(pid) {
  try {
    return Number(
      /^VmHWM:\s+(\d+) kB$/m.exec(readFileSync(`/proc/${pid}/status`, "utf8"))?.[1] ?? 0,
    );
  } catch {
    return 0;
  }
}

function appProcess(driverPid) {
  return descendants(driverPid).find((pid) => pid !== driverPid && stat(pid)?.name === "vitaloom");
}

const shell = (browser, script, ...args) => browser.execute(script, ...args);

async function oneRun(port, index) {
  const dataHome = mkdtempSync(join(tmpdir(), "vitaloom-bench-"));
  const browser = await remote({
    hostname: "127.0.0.1",
    port,
    logLevel: "error",
    connectionRetryCount: 0,
    capabilities: {
      "wdio:enforceWebDriverClassic": true,
      "webkitgtk:browserOptions": {
        binary: "/usr/bin/env",
        args: [`XDG_DATA_HOME=${dataHome}`, binary, "--automation"],
      },
    },
  });
  try {
    await browser.setTimeout({ script: 60_000 });
    const app = appProcess(children.at(-1).pid);
    const processStartMs = bootTimeMs + (stat(app).start * 1000) / clockTicks;

    // Settled: sample loaded, fonts in, page count unchanged for a second.
    let settled;
    for (let tries = 0; tries < 300 && !settled; tries += 1) {
      settled = await shell(browser, async () => {
        const hooks = window.__vitaloomShell;
        if (!hooks?.state()?.documentLoaded) return null;
        await document.fonts.ready;
        const last = hooks.paints.at(-1);
        if (!last?.loaded || performance.now() - last.t < 1000) return null;
        return { origin: performance.timeOrigin, t: last.t, pages: last.pages };
      });
      if (!settled) await sleep(100);
    }
    if (!settled) throw new Error("the sample never settled");
    const startupMs = settled.origin + settled.t - processStartMs;

    const templateMs = [];
    const themeMs = [];
    const commitMs = [];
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
      const byTheme = await shell(browser, (key) => window.__vitaloomShell.selectTheme(key), theme);
      templateMs.push(byTemplate.painted);
      themeMs.push(byTheme.painted);
      commitMs.push(byTemplate.commit, byTheme.commit);
    }
    const peakMb = descendants(app).reduce((sum, pid) => sum + peakKilobytes(pid), 0) / 1024;
    const figures = {
      startupMs,
      pages: settled.pages,
      template: median(templateMs),
      theme: median(themeMs),
      commit: median(commitMs),
      peakMb,
    };
    console.log(
      `run ${index + 1}: start-up ${startupMs.toFixed(0)} ms (${settled.pages} pages), ` +
        `template ${figures.template.toFixed(1)} ms, theme ${figures.theme.toFixed(1)} ms ` +
        `(React render and commit ${figures.commit.toFixed(1)} ms), ` +
        `peak memory ${peakMb.toFixed(0)} MB`,
    );
    return figures;
  } finally {
    await browser.deleteSession().catch(() => undefined);
    rmSync(dataHome, { recursive: true, force: true });
  }
}

try {
  const display = await startXvfb();
  children.push(
    spawn("openbox", [], { env: { ...process.env, DISPLAY: display }, stdio: "ignore" }),
  );
  const port = await freePort();
  children.push(
    spawn("WebKitWebDriver", [`--port=${port}`, "--host=127.0.0.1"], {
      env: { ...process.env, DISPLAY: display },
      stdio: "ignore",
    }),
  );
  await waitForDriver(port);

  const results = [];
  for (let index = 0; index < runs; index += 1) results.push(await oneRun(port, index));
  const pick = (key) => median(results.map((result) => result[key]));
  console.log(
    `\nmedian of ${runs} runs: start-up to the painted sample ${pick("startupMs").toFixed(0)} ms, ` +
      `template change ${pick("template").toFixed(1)} ms, theme change ${pick("theme").toFixed(1)} ms ` +
      `(of which React render and commit ${pick("commit").toFixed(1)} ms), ` +
      `peak memory ${pick("peakMb").toFixed(0)} MB (highest ${Math.max(...results.map((r) => r.peakMb)).toFixed(0)} MB)`,
  );
} finally {
  for (const child of children.reverse()) child.kill("SIGTERM");
}
