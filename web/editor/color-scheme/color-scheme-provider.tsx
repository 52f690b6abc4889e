import { useEffect, useState, type ReactNode } from "react";
import {
  colorModeKey,
  darkQuery,
  isSchemeToggleKey,
  modeFromStored,
  resolveScheme,
  toggledMode,
  transitionBlockerCss,
  type ColorMode,
  type ResolvedScheme,
} from "./color-scheme";

function readStoredMode(): ColorMode {
  try {
    return modeFromStored(localStorage.getItem(colorModeKey));
  } catch {
    return modeFromStored(null);
  }
}

function systemIsDark(): boolean {
  return typeof matchMedia === "function" && matchMedia(darkQuery).matches;
}

function showScheme(root: HTMLElement, scheme: ResolvedScheme) {
  root.classList.remove(scheme === "dark" ? "light" : "dark");
  root.classList.add(scheme);
  root.style.colorScheme = scheme;
}

function shownScheme(root: HTMLElement): ResolvedScheme | null {
  const dark = root.classList.contains("dark");
  if (dark === root.classList.contains("light")) return null;
  const scheme = dark ? "dark" : "light";
  return root.style.colorScheme === scheme ? scheme : null;
}

function applyMode(mode: ColorMode) {
  const scheme = resolveScheme(mode, systemIsDark());
  const root = document.documentElement;
  // Nothing changes: no blocker, whose coming and going restyles the whole page twice.
  if (shownScheme(root) === scheme) return;
  const blocker = document.createElement("style");
  blocker.textContent = transitionBlockerCss;
  document.head.appendChild(blocker);
  showScheme(root, scheme);
  // Reading a computed style forces the new colours in before transitions return.
  void window.getComputedStyle(document.body).opacity;
  requestAnimationFrame(() => requestAnimationFrame(() => blocker.remove()));
}

/**
 * Puts the stored mode on the root element before the shell's first render. On the empty
 * page that costs nothing; from the provider's first effect it would restyle the whole
 * shell once more before its first paint. The provider then finds it in place.
 */
export function showStoredColorScheme(): void {
  showScheme(document.documentElement, resolveScheme(readStoredMode(), systemIsDark()));
}

/** Puts "light" or "dark" on the root element; the D key and other windows change the mode. */
export function ColorSchemeProvider({ children }: { children: ReactNode }) {
  const [mode, setMode] = useState<ColorMode>(readStoredMode);

  useEffect(() => {
    applyMode(mode);
    if (mode !== "system" || typeof matchMedia !== "function") return;
    const query = matchMedia(darkQuery);
    const follow = () => applyMode("system");
    query.addEventListener("change", follow);
    return () => query.removeEventListener("change", follow);
  }, [mode]);

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (!isSchemeToggleKey(event)) return;
      setMode((current) => {
        const next = toggledMode(current, systemIsDark());
        try {
          localStorage.setItem(colorModeKey, next);
        } catch {
          // The switch still applies for this run.
        }
        return next;
      });
    };
    const onStorage = (event: StorageEvent) => {
      if (event.storageArea !== localStorage) return;
      if (event.key !== colorModeKey && event.key !== null) return;
      setMode(modeFromStored(event.key === null ? null : event.newValue));
    };
    window.addEventListener("keydown", onKeyDown);
    window.addEventListener("storage", onStorage);
    return () => {
      window.removeEventListener("keydown", onKeyDown);
      window.removeEventListener("storage", onStorage);
    };
  }, []);

  return children;
}
