#!/usr/bin/env node
// Writes web/editor/ui/start-class-merges.json: the class lists the window merges at start,
// each with tailwind-merge's result for it, so that `cn` finds them made and tailwind-merge
// sets up only after the first frame (web/editor/ui/cn.ts).
//
// The lists are read from the running application: the built executable starts under
// automation on a private Xvfb display, with a fresh profile, and the page reports every list
// it merged until its first frame was shown. Their results are computed here, by the same
// tailwind-merge the page bundles. Run it again after changing the classes of what the
// window shows at start, then rebuild; the end-to-end test of the start says when it is due.
//
// Usage: node scripts/generate-start-class-merges.mjs   (VITALOOM_BINARY picks the binary)

/* global process, console, window */

import { existsSync, mkdtempSync, renameSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { twMerge } from "tailwind-merge";
import { sleep, startAppSession, startDriverDisplay } from "./bench/harness.mjs";

const repoRoot = join(dirname(fileURLToPath(import.meta.url)), "..");
const output = join(repoRoot, "web", "editor", "ui", "start-class-merges.json");
const binary = resolve(process.env.VITALOOM_BINARY ?? join(repoRoot, "build", "vitaloom"));
if (!existsSync(binary)) {
  console.error(`${binary} is missing: build first (or set VITALOOM_BINARY)`);
  process.exit(1);
}

async function startLists(port) {
  const dataHome = mkdtempSync(join(tmpdir(), "vitaloom-merges-"));
  const browser = await startAppSession(port, binary, dataHome);
  try {
    for (let attempt = 0; attempt < 200; attempt++) {
      const lists = await browser.execute(() => {
        const shell = window.__vitaloomShell;
        return shell?.state()?.documentLoaded ? shell.startClassLists() : null;
      });
      if (lists) return lists;
      await sleep(100);
    }
    throw new Error("the start never ended");
  } finally {
    await browser.deleteSession().catch(() => undefined);
    rmSync(dataHome, { recursive: true, force: true });
  }
}

const children = [];
try {
  const port = await startDriverDisplay(children);
  const lists = await startLists(port);
  const merges = Object.fromEntries(
    [...new Set(lists)].sort().map((classes) => [classes, twMerge(classes)]),
  );
  const table = { generatedBy: "scripts/generate-start-class-merges.mjs", merges };
  writeFileSync(`${output}.tmp`, `${JSON.stringify(table, null, 2)}\n`);
  renameSync(`${output}.tmp`, output);
  console.log(`${Object.keys(merges).length} class lists written to ${output}`);
} finally {
  for (const child of children.reverse()) child.kill("SIGTERM");
}
