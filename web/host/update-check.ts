// The update check: fetch the maker's manifest, compare its version with ours, and describe
// the outcome for the status line. Nothing is downloaded here; a newer version only offers
// its https download page, which the default browser opens.

import { isAutomation, openExternalUrl } from "./bridge";
import type { Lang } from "../document/texts";

/** Name of the build setting that holds the update host (quoted in the "not configured" error). */
export const updateHostSettingName = "VITALOOM_UPDATE_HOST";

// Set by the page build; absent where the build settings are not applied (unit tests).
declare const __VITALOOM_UPDATE_HOST__: string | undefined;

const builtInUpdateHost =
  typeof __VITALOOM_UPDATE_HOST__ === "string" ? __VITALOOM_UPDATE_HOST__ : "";

export const manifestPath = "/resume/latest.json";
export const invalidManifestMessage = "更新清单格式无效";
export const unknownErrorMessage = "未知错误";
export const downloadFailedTitle = "无法打开下载链接";
export const downloadFailedDuration = 4000;
/** Delay of the one automatic check after the workspace appears. */
export const firstCheckDelayMs = 1500;

export interface UpdateManifest {
  version: string;
  downloadUrl: string;
}

export type UpdateStatus =
  | { state: "idle" }
  // A build without an update host: a normal state, not a failure.
  | { state: "off" }
  | { state: "checking" }
  | { state: "available"; version: string; downloadUrl: string }
  | { state: "up-to-date" }
  | { state: "error"; message: string };

/** The label of the "off" state, in the interface language. */
export const updateCheckOffLabel: Readonly<Record<Lang, string>> = {
  zh: "未启用更新检查",
  en: "Update check off",
};

/** The manifest address for an update host, or undefined when no host is set. */
export function manifestUrl(host: string): string | undefined {
  const origin = host.trim().replace(/\/$/, "");
  return origin === "" ? undefined : origin + manifestPath;
}

/** A version text → its numeric pieces; NaN marks a piece that is not a number. */
function versionPieces(version: string): number[] {
  return version
    .trim()
    .replace(/^[vV]/, "")
    .split(".")
    .map((piece) => {
      const trimmed = piece.trim();
      if (trimmed === "") return 0;
      return /^\d+$/.test(trimmed) ? Number(trimmed) : Number.NaN;
    });
}

/** True when `candidate` is a newer version than `current`. */
export function isNewerVersion(candidate: string, current: string): boolean {
  const offered = versionPieces(candidate);
  const running = versionPieces(current);
  for (let index = 0; index < Math.max(offered.length, running.length); index += 1) {
    const a = offered[index] ?? 0;
    const b = running[index] ?? 0;
    // A piece that is not a number ends the comparison without an update.
    if (Number.isNaN(a) || Number.isNaN(b)) return false;
    if (a !== b) return a > b;
  }
  return false;
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** Reads the two fields used from a parsed manifest; fails with "更新清单格式无效". */
export function parseManifest(value: unknown): UpdateManifest {
  const download = isRecord(value) ? value.download : undefined;
  const url = isRecord(download) ? download.url : undefined;
  if (
    !isRecord(value) ||
    typeof value.version !== "string" ||
    typeof url !== "string" ||
    !url.startsWith("https://")
  ) {
    throw new Error(invalidManifestMessage);
  }
  return { version: value.version, downloadUrl: url };
}

/**
 * The status-line label of a status: Chinese in both interface languages, except the "off"
 * state, which follows the language.
 */
export function updateStatusLabel(status: UpdateStatus, lang: Lang = "zh"): string {
  switch (status.state) {
    case "off":
      return updateCheckOffLabel[lang];
    case "idle":
      return "检查更新";
    case "checking":
      return "正在检查更新";
    case "available":
      return `发现 v${status.version}`;
    case "up-to-date":
      return "已是最新版本";
    case "error":
      return "更新检查失败";
  }
}

/** Tooltip of the status-line button: the error message, else the label. */
export function updateStatusTooltip(status: UpdateStatus, lang: Lang = "zh"): string {
  return status.state === "error" ? status.message : updateStatusLabel(status, lang);
}

/**
 * The message of a failure, or "未知错误" when it has none. Host failures arrive as plain
 * strings in the system's own words: those are the reason too.
 */
export function failureMessage(error: unknown): string {
  if (error instanceof Error && error.message) return error.message;
  if (typeof error === "string" && error.trim() !== "") return error;
  return unknownErrorMessage;
}

// Tests against a local server may point the check elsewhere; only under automation.
let hostOverride: string | undefined;

/** Test hook: replaces the built-in update host. Ignored outside automation. */
export function setUpdateHostForTesting(host: string | undefined): void {
  if (isAutomation()) hostOverride = host;
}

/** The update host in effect: the build setting, or a test override under automation. */
export function currentUpdateHost(): string {
  return hostOverride !== undefined && isAutomation() ? hostOverride : builtInUpdateHost;
}

type Fetch = (url: string, init: RequestInit) => Promise<Pick<Response, "ok" | "status" | "text">>;

export interface UpdateCheckOptions {
  host?: string;
  currentVersion?: string;
  fetch?: Fetch;
  now?: () => number;
}

/**
 * Runs one check and reports each status it passes through: "checking", then the outcome.
 * Without an update host it reports "off" and sends nothing. Never rejects. Concurrent
 * checks are allowed; the one that finishes last reports last.
 */
export async function checkForUpdates(
  onStatus: (status: UpdateStatus) => void,
  options: UpdateCheckOptions = {},
): Promise<UpdateStatus> {
  const report = (status: UpdateStatus) => {
    onStatus(status);
    return status;
  };
  const address = manifestUrl(options.host ?? currentUpdateHost());
  if (address === undefined) return report({ state: "off" });
  report({ state: "checking" });
  try {
    const now = options.now ?? Date.now;
    // The time stamp and no-store keep every answer fresh, whatever caches lie between.
    const url = `${address}${address.includes("?") ? "&" : "?"}t=${now()}`;
    const request: Fetch = options.fetch ?? ((target, init) => fetch(target, init));
    const response = await request(url, { cache: "no-store" });
    if (!response.ok) throw new Error(`HTTP ${response.status}`);
    const manifest = parseManifest(JSON.parse(await response.text()));
    const current = options.currentVersion ?? __APP_VERSION__;
    return report(
      isNewerVersion(manifest.version, current)
        ? { state: "available", ...manifest }
        : { state: "up-to-date" },
    );
  } catch (error) {
    return report({ state: "error", message: failureMessage(error) });
  }
}

export interface DownloadFailure {
  title: string;
  description: string;
  duration: number;
}

/**
 * Opens the download page of an available update. Resolves with the notification to show
 * when the link cannot be opened, or undefined when it opened (or nothing was available).
 */
export async function openUpdateDownload(
  status: UpdateStatus,
  open: (url: string) => Promise<void> = openExternalUrl,
): Promise<DownloadFailure | undefined> {
  if (status.state !== "available") return undefined;
  try {
    await open(status.downloadUrl);
    return undefined;
  } catch (error) {
    return {
      title: downloadFailedTitle,
      description: failureMessage(error),
      duration: downloadFailedDuration,
    };
  }
}
