// Light, dark or follow-the-system: the stored mode, its resolution and the D key.

export type ColorMode = "dark" | "light" | "system";
export type ResolvedScheme = "dark" | "light";

export const colorModeKey = "theme";
export const defaultColorMode: ColorMode = "system";
export const darkQuery = "(prefers-color-scheme: dark)";
/** Blocks every transition while the root's class flips, so nothing animates the switch. */
export const transitionBlockerCss =
  "*,*::before,*::after{-webkit-transition:none!important;transition:none!important}";

export function isColorMode(value: unknown): value is ColorMode {
  return value === "dark" || value === "light" || value === "system";
}

export function modeFromStored(value: string | null | undefined): ColorMode {
  return isColorMode(value) ? value : defaultColorMode;
}

export function resolveScheme(mode: ColorMode, systemIsDark: boolean): ResolvedScheme {
  if (mode === "system") return systemIsDark ? "dark" : "light";
  return mode;
}

/** The D key always leaves "system" for the fixed opposite of what shows now. */
export function toggledMode(mode: ColorMode, systemIsDark: boolean): ResolvedScheme {
  return resolveScheme(mode, systemIsDark) === "dark" ? "light" : "dark";
}

interface ElementLike {
  isContentEditable?: boolean;
  closest?: (selector: string) => unknown;
}

const editableSelector = 'input, textarea, select, [contenteditable="true"]';

/** Typing targets: content-editable elements and anything in an input, text area or select. */
export function isEditableTarget(target: unknown): boolean {
  if (!target || typeof target !== "object") return false;
  const element = target as ElementLike;
  if (element.isContentEditable === true) return true;
  return typeof element.closest === "function" && element.closest(editableSelector) != null;
}

export interface KeyLike {
  key: string;
  repeat: boolean;
  metaKey: boolean;
  ctrlKey: boolean;
  altKey: boolean;
  target: unknown;
}

/** Whether a key-down switches the scheme: D or Shift+D, no repeat, no modifier, no typing. */
export function isSchemeToggleKey(event: KeyLike): boolean {
  if (event.repeat || event.metaKey || event.ctrlKey || event.altKey) return false;
  if (isEditableTarget(event.target)) return false;
  return event.key.toLowerCase() === "d";
}
