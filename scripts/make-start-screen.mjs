#!/usr/bin/env node
/* global process, console */
// Writes the start screen (web/editor/start-screen/start-screen.json) from the built program:
// starts build/vitaloom with a fresh profile on a private Xvfb display through WebKit's
// WebDriver server, waits until the Chinese sample has settled, and captures the window.
// Build again afterwards so that the page carries the new capture.
//
//   node scripts/make-start-screen.mjs        (VITALOOM_BINARY picks the binary)

import { existsSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { remote } from "webdriverio";
import { startDriverDisplay } from "./bench/harness.mjs";
import { captureStartWindow, startScreenFile } from "./start-screen-capture.mjs";

const binary = resolve(process.env.VITALOOM_BINARY ?? "build/vitaloom");
if (!existsSync(binary)) {
  console.error(`${binary} is missing: build first (or set VITALOOM_BINARY)`);
  process.exit(1);
}

const children = [];
const dataHome = mkdtempSync(join(tmpdir(), "vitaloom-start-screen-"));
try {
  const port = await startDriverDisplay(children);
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
    const capture = await captureStartWindow(browser);
    writeFileSync(startScreenFile, `${JSON.stringify(capture, null, 2)}\n`);
    console.log(
      `wrote ${startScreenFile}: ${capture.markup.length} characters of markup, ` +
        `${capture.faces.length} faces, window ${capture.window.width} × ${capture.window.height}`,
    );
  } finally {
    await browser.deleteSession().catch(() => undefined);
  }
} finally {
  for (const child of children.reverse()) child.kill("SIGTERM");
  rmSync(dataHome, { recursive: true, force: true });
}
