import { hostObject, requireHost } from "./host-object";
import { currentWindow, type HostWindow } from "./window";

export type { HostWindow } from "./window";

export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface FileDialogOptions {
  multiple?: boolean;
  filters?: DialogFilter[];
  defaultPath?: string;
}

export const HTTPS_ONLY_MESSAGE = "仅支持 https 链接";

export function isHost(): boolean {
  return hostObject() !== undefined;
}

/** True when the application runs under test automation (test-only page hooks apply). */
export function isAutomation(): boolean {
  return hostObject()?.automation === true;
}

/** Runs a native command. Host failures reject with the host's error string. */
export function invokeCommand<T = unknown>(
  name: string,
  args: Record<string, unknown> = {},
): Promise<T> {
  return requireHost().invoke(name, args) as Promise<T>;
}

function showDialog(kind: "open" | "save", options?: FileDialogOptions): Promise<string | null> {
  const frozen = Object.freeze(options && typeof options === "object" ? { ...options } : {});
  return requireHost().invoke(`dialog.${kind}`, { options: frozen }) as Promise<string | null>;
}

export function openFileDialog(options?: FileDialogOptions): Promise<string | null> {
  return showDialog("open", options);
}

export function saveFileDialog(options?: FileDialogOptions): Promise<string | null> {
  return showDialog("save", options);
}

export async function readClipboardText(): Promise<string> {
  if (isHost()) {
    const clipboard = await import("./clipboard");
    return clipboard.readText();
  }
  return navigator.clipboard.readText();
}

export async function writeClipboardText(text: string): Promise<void> {
  if (isHost()) {
    const clipboard = await import("./clipboard");
    return clipboard.writeText(text);
  }
  return navigator.clipboard.writeText(text);
}

/** Opens a web address in the default browser; only https addresses are accepted. */
export async function openExternalUrl(url: string): Promise<void> {
  const trimmed = url.trim();
  if (!trimmed.startsWith("https://")) throw new Error(HTTPS_ONLY_MESSAGE);
  if (isHost()) {
    await invokeCommand("open_external_url", { url: trimmed });
    return;
  }
  window.open(trimmed, "_blank", "noopener,noreferrer");
}

export function loadHostWindow(): Promise<HostWindow> {
  return Promise.resolve().then(currentWindow);
}

/**
 * The page's own window at once (null outside the host), so that the window's buttons in the
 * menu bar are there from the shell's first render.
 */
export function hostWindowNow(): HostWindow | null {
  return isHost() ? currentWindow() : null;
}
