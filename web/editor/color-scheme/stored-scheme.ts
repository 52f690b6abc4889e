// The stored colour scheme shown on the root element, without React: the shell's provider and
// the start screen's script (which runs before any of the page's modules) both use it.

import {
  colorModeKey,
  darkQuery,
  modeFromStored,
  resolveScheme,
  type ColorMode,
  type ResolvedScheme,
} from "./color-scheme";

export function readStoredMode(): ColorMode {
  try {
    return modeFromStored(localStorage.getItem(colorModeKey));
  } catch {
    return modeFromStored(null);
  }
}

export function systemIsDark(): boolean {
  return typeof matchMedia === "function" && matchMedia(darkQuery).matches;
}

export function showScheme(root: HTMLElement, scheme: ResolvedScheme) {
  root.classList.remove(scheme === "dark" ? "light" : "dark");
  root.classList.add(scheme);
  root.style.colorScheme = scheme;
}

export function shownScheme(root: HTMLElement): ResolvedScheme | null {
  const dark = root.classList.contains("dark");
  if (dark === root.classList.contains("light")) return null;
  const scheme = dark ? "dark" : "light";
  return root.style.colorScheme === scheme ? scheme : null;
}

/**
 * Puts the stored mode on the root element before the shell's first render. On the empty
 * page that costs nothing; from the provider's first effect it would restyle the whole
 * shell once more before its first paint. The provider then finds it in place.
 */
export function showStoredColorScheme(): void {
  showScheme(document.documentElement, resolveScheme(readStoredMode(), systemIsDark()));
}
