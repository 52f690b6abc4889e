/* global fetch, process, setTimeout */
// What the benchmark and measuring scripts share: a private Xvfb display, WebKit's WebDriver
// server, sessions of the application, free ports, and the process tree with its memory read
// from /proc.

import { execFileSync, spawn } from "node:child_process";
import { readFileSync, readdirSync } from "node:fs";
import { createServer } from "node:net";
import { remote } from "webdriverio";

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

export function freePort() {
  return new Promise((done, fail) => {
    const server = createServer();
    server.once("error", fail);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

/**
 * Starts Xvfb on a display it picks itself and resolves to that display (":N"). The server
 * is pushed on `children` so the caller's clean-up stops it.
 */
export function startXvfb(children, screen = "1280x800x24") {
  return new Promise((done, fail) => {
    const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"], {
      stdio: ["ignore", "ignore", "pipe", "pipe"],
    });
    children.push(xvfb);
    let output = "";
    xvfb.stdio[3].on("data", (chunk) => {
      output += chunk;
      if (output.includes("\n")) done(`:${output.trim()}`);
    });
    xvfb.once("error", fail);
    xvfb.once("exit", (code) => fail(new Error(`Xvfb exited with ${code}`)));
  });
}

/** Waits until a WebKitWebDriver server on `port` answers its status request. */
export async function waitForDriver(port) {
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

export const clockTicks = Number(execFileSync("getconf", ["CLK_TCK"], { encoding: "utf8" })) || 100;

/** A process's parent, start time (in clock ticks after boot), CPU time and name, or undefined. */
export function procStat(pid) {
  try {
    const text = readFileSync(`/proc/${pid}/stat`, "utf8");
    const fields = text.slice(text.lastIndexOf(")") + 2).split(" ");
    return {
      ppid: Number(fields[1]),
      start: Number(fields[19]),
      /** User and system CPU time, in clock ticks. */
      cpuTicks: Number(fields[11]) + Number(fields[12]),
      name: text.slice(text.indexOf("(") + 1, text.lastIndexOf(")")),
    };
  } catch {
    return undefined;
  }
}

/** The process and every process below it. */
export function descendants(root) {
  const all = readdirSync("/proc")
    .filter((entry) => /^\d+$/.test(entry))
    .map(Number);
  const parents = new Map(all.map((pid) => [pid, procStat(pid)?.ppid]));
  const found = [root];
  for (let index = 0; index < found.length; index += 1) {
    for (const [pid, ppid] of parents) if (ppid === found[index]) found.push(pid);
  }
  return found;
}

/**
 * Proportional set size of one process: shared pages count once across their users. With
 * `field` "Pss_Anon", only its anonymous (private heap) part.
 */
export function pssKilobytes(pid, field = "Pss") {
  try {
    const pattern = new RegExp(`^${field}:\\s+(\\d+) kB$`, "m");
    return Number(pattern.exec(readFileSync(`/proc/${pid}/smaps_rollup`, "utf8"))?.[1] ?? 0);
  } catch {
    return 0;
  }
}

/** Summed PSS of a process tree, in MiB. */
export const treePssMb = (root) =>
  descendants(root).reduce((sum, pid) => sum + pssKilobytes(pid), 0) / 1024;

/**
 * The anonymous part of a process tree's PSS, in MiB. The file-backed part (the engine's
 * libraries) is shared with every other process that maps them, so on a busy machine it
 * moves with what else runs; the anonymous part does not.
 */
export const treeAnonMb = (root) =>
  descendants(root).reduce((sum, pid) => sum + pssKilobytes(pid, "Pss_Anon"), 0) / 1024;

/** The boot time, in ms since the epoch: process start times in /proc count from it. */
export const bootTimeMs =
  Number(/^btime (\d+)$/m.exec(readFileSync("/proc/stat", "utf8"))[1]) * 1000;

/**
 * A private display with a window manager and a WebKitWebDriver server on it, ready for
 * sessions; everything started is pushed on `children`. Resolves to the driver's port.
 */
export async function startDriverDisplay(children) {
  const display = await startXvfb(children);
  const env = { ...process.env, DISPLAY: display };
  children.push(spawn("openbox", [], { env, stdio: "ignore" }));
  const port = await freePort();
  children.push(
    spawn("WebKitWebDriver", [`--port=${port}`, "--host=127.0.0.1"], { env, stdio: "ignore" }),
  );
  await waitForDriver(port);
  return port;
}

/**
 * A WebDriver session on the application `binary`, started under automation with its data
 * (the profile) in `dataHome`.
 */
export function startAppSession(port, binary, dataHome) {
  return remote({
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
}
