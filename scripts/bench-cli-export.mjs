#!/usr/bin/env node
/* global process, console */
// Command-line export benchmark. Prints figures, fails on nothing.
//
//   node scripts/bench-cli-export.mjs [runs]      (default 5; VITALOOM_BINARY picks the binary)
//
// On a private Xvfb display, in the same run and taking turns, it times from process start to
// exit:
//   - `vitaloom export` of the Chinese sample (two pages, Two Column) to a PDF;
//   - the engine alone: scripts/bench/bare-print.c, a bare GTK + WebKitGTK program (built here
//     with cc) that loads the same page (the built page served over local HTTP, where it shows
//     the same sample in the same template), waits for its two sheets and prints them with the
//     same A4 settings;
//   - headless Chromium's --print-to-pdf of the same address, when Debian's chromium is
//     installed (it is not installed by scripts/setup; nothing is downloaded).
// Figures are medians over the runs, with the ratio to the engine alone.

import { execFileSync, spawn, spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join, normalize, resolve } from "node:path";
import { median, startXvfb } from "./bench/harness.mjs";

const runs = Number(process.argv[2] ?? 5);
const root = resolve(import.meta.dirname, "..");
const binary = resolve(process.env.VITALOOM_BINARY ?? join(root, "build/vitaloom"));
const webRoot = join(root, "build/web");
if (!existsSync(binary) || !existsSync(join(webRoot, "index.html"))) {
  console.error(`${binary} or build/web is missing: build first (scripts/build)`);
  process.exit(1);
}
const sample = join(root, "web/public/resume/resume.zh.json");
const scratch = mkdtempSync(join(tmpdir(), "vitaloom-bench-cli-"));
const children = [];

function cleanUp() {
  for (const child of children) child.kill();
  rmSync(scratch, { recursive: true, force: true });
}

const types = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".css": "text/css",
  ".json": "application/json",
  ".svg": "image/svg+xml",
  ".jpg": "image/jpeg",
  ".woff2": "font/woff2",
  ".ttf": "font/ttf",
};

/** Serves the built page as it is embedded in the executable. */
function servePage() {
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(request.url.split("?")[0]));
    const file = join(webRoot, path === "/" ? "index.html" : path);
    if (!file.startsWith(webRoot) || !existsSync(file) || statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": types[extname(file)] ?? "application/octet-stream" });
    response.end(readFileSync(file));
  });
  return new Promise((done) =>
    server.listen(0, "127.0.0.1", () =>
      done({ server, url: `http://127.0.0.1:${server.address().port}/` }),
    ),
  );
}

function buildBarePrinter() {
  const source = join(root, "scripts/bench/bare-print.c");
  const program = join(scratch, "bare-print");
  const flags = execFileSync("pkg-config", ["--cflags", "--libs", "webkit2gtk-4.1"], {
    encoding: "utf8",
  });
  execFileSync("cc", ["-O2", "-o", program, source, ...flags.trim().split(/\s+/)]);
  return program;
}

function pages(file) {
  try {
    return Number(
      /^Pages:\s+(\d+)/m.exec(execFileSync("pdfinfo", [file], { encoding: "utf8" }))?.[1],
    );
  } catch {
    return 0;
  }
}

/**
 * Runs a command to its end; resolves with the milliseconds from start to exit. Not spawnSync:
 * this process serves the page the bare program and Chromium load.
 */
function timed(command, args, env) {
  return new Promise((done, fail) => {
    const started = process.hrtime.bigint();
    const child = spawn(command, args, {
      env,
      stdio: ["ignore", "ignore", "pipe"],
      timeout: 180_000,
    });
    let stderr = "";
    child.stderr.on("data", (chunk) => (stderr += chunk.toString()));
    child.once("error", fail);
    child.once("exit", (code) => {
      const ms = Number(process.hrtime.bigint() - started) / 1e6;
      if (code === 0) done(ms);
      else fail(new Error(`${command} exited with ${code}: ${stderr.trim()}`));
    });
  });
}

function chromiumBinary() {
  for (const name of ["chromium", "chromium-browser"]) {
    const found = spawnSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" });
    if (found.status === 0) return found.stdout.trim();
  }
  return null;
}

process.on("exit", cleanUp);
const display = await startXvfb(children);
const env = {
  ...process.env,
  DISPLAY: display,
  NO_AT_BRIDGE: "1",
  XDG_DATA_HOME: join(scratch, "data"),
  XDG_CACHE_HOME: join(scratch, "cache"),
};
const { server, url } = await servePage();
const bare = buildBarePrinter();
const chromium = chromiumBinary();

const figures = { cli: [], bare: [], chromium: [] };
const pageCounts = { cli: new Set(), bare: new Set(), chromium: new Set() };
// One untimed round first, so every contender starts with warm file caches.
for (let run = -1; run < runs; run += 1) {
  const cliFile = join(scratch, `cli-${run}.pdf`);
  const cliMs = await timed(
    binary,
    ["export", sample, "-o", cliFile, "--lang", "zh", "--template", "twoColumn"],
    env,
  );
  const bareFile = join(scratch, `bare-${run}.pdf`);
  const bareMs = await timed(bare, [url, bareFile], env);
  let chromiumMs;
  const chromiumFile = join(scratch, `chromium-${run}.pdf`);
  if (chromium) {
    chromiumMs = await timed(
      chromium,
      [
        "--headless",
        "--no-sandbox",
        "--disable-gpu",
        `--user-data-dir=${join(scratch, "chromium-profile")}`,
        "--no-pdf-header-footer",
        "--virtual-time-budget=10000",
        `--print-to-pdf=${chromiumFile}`,
        url,
      ],
      env,
    );
  }
  if (run < 0) continue;
  figures.cli.push(cliMs);
  figures.bare.push(bareMs);
  pageCounts.cli.add(pages(cliFile));
  pageCounts.bare.add(pages(bareFile));
  if (chromium) {
    figures.chromium.push(chromiumMs);
    pageCounts.chromium.add(pages(chromiumFile));
  }
}
server.close();

const bareMedian = median(figures.bare);
const line = (label, values, counts) => {
  const value = median(values);
  console.log(
    `${label.padEnd(44)} ${value.toFixed(0).padStart(6)} ms  ${(value / bareMedian).toFixed(2)}×  pages ${[...counts].join("/")}`,
  );
};
console.log(`Two-page export, process start to exit, median of ${runs} runs (${display}):`);
line("vitaloom export (Chinese sample, Two Column)", figures.cli, pageCounts.cli);
line("bare GTK + WebKitGTK printing the same page", figures.bare, pageCounts.bare);
if (chromium) line("headless Chromium --print-to-pdf", figures.chromium, pageCounts.chromium);
else console.log("headless Chromium: not installed (apt-get install chromium to compare)");
