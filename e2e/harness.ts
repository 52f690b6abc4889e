import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { inject } from "vitest";
import { remote } from "webdriverio";

export type Browser = WebdriverIO.Browser;

export interface RunningApp {
  browser: Browser;
  /** Folder private to this run (profile data, scratch files). */
  dir: string;
  /** Queues answers for the next native dialogs: a path, or null for "cancelled". */
  answerDialogs(answers: (string | null)[]): void;
  /** What each native dialog was asked, in order. */
  dialogRequests(): Record<string, unknown>[];
  /** Runs an X tool against the app's display. */
  x(command: string, ...args: string[]): string;
  /**
   * The X window of this run's application (found by its process, not by its title: a window
   * of an earlier run that is still closing carries the same title on the shared display).
   */
  windowId(): Promise<string>;
  stop(): Promise<void>;
}

/** The executable under test: build/vitaloom, or VITALOOM_BINARY when set. */
export function appBinary(): string {
  return resolve(process.env.VITALOOM_BINARY ?? "build/vitaloom");
}

export interface StartOptions {
  /**
   * The folder that holds the application's profile (local storage and the like). Each run
   * gets a fresh one in its own folder unless a test passes the same folder to two runs.
   */
  dataHome?: string;
  /** More command-line options for the application (test facilities, see README). */
  args?: string[];
}

/** Starts the application under WebKit's WebDriver server and waits for the page. */
export async function startApp(options: StartOptions = {}): Promise<RunningApp> {
  const dir = mkdtempSync(join(tmpdir(), "vitaloom-e2e-"));
  const dataHome = options.dataHome ?? join(dir, "data");
  const dialogScript = join(dir, "dialogs.json");
  writeFileSync(dialogScript, "[]");
  const display = inject("display");
  const browser = await remote({
    hostname: "127.0.0.1",
    port: inject("webdriverPort"),
    logLevel: "warn",
    connectionRetryCount: 0,
    capabilities: {
      "wdio:enforceWebDriverClassic": true,
      "webkitgtk:browserOptions": {
        // The driver passes no environment of its own, so env(1) sets the profile folder.
        binary: "/usr/bin/env",
        args: [
          `XDG_DATA_HOME=${dataHome}`,
          appBinary(),
          "--automation",
          `--dialog-script=${dialogScript}`,
          ...(options.args ?? []),
        ],
      },
    } as WebdriverIO.Capabilities,
  });
  await browser.setTimeout({ pageLoad: 3_000, script: 30_000 });
  // On a busy machine the first load can outlast the driver's page-load timeout, which
  // fails the query itself: ask again until the page is there.
  await browser.waitUntil(
    async () =>
      (await browser.execute(() => document.readyState).catch(() => "loading")) === "complete",
    { timeout: 30_000, interval: 250 },
  );

  const x = (command: string, ...args: string[]) =>
    execFileSync(command, args, { env: { ...process.env, DISPLAY: display }, encoding: "utf8" });
  const lines = (run: () => string) => {
    try {
      return run().trim().split("\n").filter(Boolean);
    } catch {
      return []; // the tools exit with 1 when they find nothing
    }
  };
  const windowId = async () => {
    for (let attempt = 0; attempt < 50; attempt += 1) {
      // The process that holds this run's dialog script on its command line is the app.
      const pids = lines(() =>
        execFileSync("pgrep", ["-f", "--", dialogScript], { encoding: "utf8" }),
      );
      for (const pid of pids) {
        const windows = lines(() => x("xdotool", "search", "--onlyvisible", "--pid", pid));
        if (windows.length > 0) return windows.at(-1)!;
      }
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    throw new Error("the application's window was not found");
  };

  return {
    browser,
    dir,
    windowId,
    answerDialogs: (answers) => writeFileSync(dialogScript, JSON.stringify(answers)),
    dialogRequests: () => {
      try {
        return readFileSync(`${dialogScript}.log`, "utf8")
          .split("\n")
          .filter(Boolean)
          .map((line) => JSON.parse(line) as Record<string, unknown>);
      } catch {
        return [];
      }
    },
    x,
    stop: async () => {
      await browser.deleteSession().catch(() => undefined);
      rmSync(dir, { recursive: true, force: true });
    },
  };
}

/**
 * Calls a host request through the page's bridge object. Host failures come back as
 * `{failure, failureType}` (a result holding an `error` key would read as a WebDriver error).
 */
export interface HostOutcome {
  value?: unknown;
  failure?: unknown;
  failureType?: string;
}

export async function hostInvoke(
  browser: Browser,
  name: string,
  args: Record<string, unknown> = {},
): Promise<HostOutcome> {
  return browser.executeAsync(
    (
      requestName: string,
      requestArgs: Record<string, unknown>,
      done: (result: unknown) => void,
    ) => {
      const host = (
        window as unknown as Record<string, { invoke: (n: string, a: unknown) => Promise<unknown> }>
      ).__VITALOOM_HOST__;
      host.invoke(requestName, requestArgs).then(
        (value) => done({ value }),
        (failure: unknown) => done({ failure, failureType: typeof failure }),
      );
    },
    name,
    args,
  ) as Promise<HostOutcome>;
}
