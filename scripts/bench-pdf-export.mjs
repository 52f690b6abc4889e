#!/usr/bin/env node
/* global process, console */
// PDF export benchmark. Prints figures, fails on nothing.
//
//   xvfb-run -a node scripts/bench-pdf-export.mjs [runs]   (default 9; needs a display)
//
// 1. Exports both samples in all ten templates with `vitaloom export` and prints, per
//    template and sample, the pages, the engine's own print size and the finished PDF's size.
// 2. Times the finishing step alone (build/pdf_finish_bench: text layer repair, font
//    subsetting, links, metadata, writing) on the engine's prints of the two-page samples in
//    Two Column, `runs` times each, and prints the median and the fastest run.

import { execFileSync, spawnSync } from "node:child_process";
import {
  existsSync,
  mkdirSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  renameSync,
  rmSync,
  statSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

const runs = Number(process.argv[2] ?? 9);
const root = resolve(import.meta.dirname, "..");
const binary = join(root, "build/vitaloom");
const finishBench = join(root, "build/pdf_finish_bench");
if (!existsSync(binary) || !existsSync(finishBench)) {
  console.error("build/vitaloom or build/pdf_finish_bench is missing: build first (scripts/build)");
  process.exit(1);
}
if (!process.env.DISPLAY) {
  console.error("No display: run it as `xvfb-run -a node scripts/bench-pdf-export.mjs`.");
  process.exit(1);
}

const catalogue = readFileSync(join(root, "web/document/template-catalogue.ts"), "utf8");
const templates = [...catalogue.matchAll(/\{ id: "(\w+)"/g)].map((match) => match[1]);
const scratch = mkdtempSync(join(tmpdir(), "vitaloom-bench-pdf-"));
const prints = join(scratch, "prints");
const kept = join(scratch, "kept");
mkdirSync(kept);

const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;
const pages = (file) =>
  /^Pages:\s+(\d+)/m.exec(execFileSync("pdfinfo", [file], { encoding: "utf8" }))?.[1] ?? "?";

try {
  console.log("template        sample  pages  engine print  finished PDF");
  for (const lang of ["en", "zh"]) {
    const sample = join(root, `web/public/resume/resume.${lang}.json`);
    for (const template of templates) {
      const output = join(scratch, `${template}-${lang}.pdf`);
      // The command line prints to a hidden file beside the output: the copy is the one file
      // in the folder, whatever its name.
      rmSync(prints, { recursive: true, force: true });
      mkdirSync(prints);
      const run = spawnSync(
        binary,
        ["export", sample, "-o", output, "--template", template, "--lang", lang],
        { env: { ...process.env, VITALOOM_KEEP_PRINT: prints }, encoding: "utf8" },
      );
      if (run.status !== 0) {
        console.log(`${template.padEnd(16)}${lang.padEnd(8)}failed: ${run.stderr.trim()}`);
        continue;
      }
      const [copy] = readdirSync(prints);
      const print = join(kept, `${template}-${lang}.pdf`);
      renameSync(join(prints, copy), print);
      const printed = statSync(print).size;
      console.log(
        `${template.padEnd(16)}${lang.padEnd(8)}${pages(output).padStart(5)}  ` +
          `${kb(printed).padStart(12)}  ${kb(statSync(output).size).padStart(12)}`,
      );
    }
  }

  console.log(`\nfinishing step alone, ${runs} runs (goal: at most 250 ms for two pages)`);
  for (const lang of ["en", "zh"]) {
    const print = join(kept, `twoColumn-${lang}.pdf`);
    if (!existsSync(print)) continue;
    const [median, fastest] = execFileSync(finishBench, [print, String(runs)], {
      encoding: "utf8",
    })
      .trim()
      .split(" ")
      .map(Number);
    console.log(
      `twoColumn ${lang} (${pages(print)} pages): median ${median.toFixed(1)} ms, ` +
        `fastest ${fastest.toFixed(1)} ms`,
    );
  }
} finally {
  rmSync(scratch, { recursive: true, force: true });
}
