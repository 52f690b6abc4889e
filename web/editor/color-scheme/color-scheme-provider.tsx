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
} from "./color-scheme";
import { readStoredMode, showScheme, shownScheme, systemIsDark } from "./stored-scheme";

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
