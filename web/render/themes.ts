// The nine colour themes. Each theme has one accent; templates pick where it goes.

import { defaultThemeKey, isThemeKey, type ThemeKey } from "../document/theme-keys";

export { defaultThemeKey, isThemeKey, themeKeys, type ThemeKey } from "../document/theme-keys";

export interface ThemeSpec {
  /** Display name, English in both interface languages. */
  readonly name: string;
  readonly primary: string;
  readonly border: string;
  readonly bg: string;
  /** The accent at alpha 0.1, a light tint over the white page. */
  readonly bgLight: string;
  readonly text: string;
  readonly mute: string;
}

const slate800 = "oklch(27.9% .041 260.031)";
const slate600 = "oklch(44.6% .043 257.281)";

function withAlpha(hex: string, alpha: number): string {
  const value = Number.parseInt(hex.slice(1), 16);
  return `rgba(${(value >> 16) & 255}, ${(value >> 8) & 255}, ${value & 255}, ${alpha})`;
}

function theme(name: string, accent: string, text: string, mute: string): ThemeSpec {
  return {
    name,
    primary: accent,
    border: accent,
    bg: accent,
    bgLight: withAlpha(accent, 0.1),
    text,
    mute,
  };
}

/** Keyed by theme key; selectors list them in the order of `themeKeys`. */
export const themeTable: Readonly<Record<ThemeKey, ThemeSpec>> = {
  neutral: theme("Black", "#1f2937", slate800, slate600),
  blue: theme("Blue", "#2563EB", slate800, slate600),
  cyan: theme("Cyan", "#0891b2", "oklch(39.8% .07 227.392)", "oklch(52% .105 223.128)"),
  indigo: theme("Indigo", "#4f46e5", "oklch(35.9% .144 278.697)", "oklch(45.7% .24 277.023)"),
  emerald: theme("Emerald", "#059669", "oklch(37.8% .077 168.94)", "oklch(50.8% .118 165.612)"),
  teal: theme("Teal", "#0f766e", "oklch(38.6% .063 188.416)", "oklch(51.1% .096 186.391)"),
  red: theme("Red", "#DC2626", "oklch(39.6% .141 25.723)", "oklch(50.5% .213 27.518)"),
  rose: theme("Rose", "#e11d48", "oklch(41% .159 10.272)", "oklch(51.4% .222 16.935)"),
  amber: theme("Amber", "#d97706", "oklch(41.4% .112 45.904)", "oklch(55.5% .163 48.998)"),
};

/** The theme of a document; a key outside the table is treated as the default. */
export function themeSpecFor(key: unknown): ThemeSpec {
  return themeTable[isThemeKey(key) ? key : defaultThemeKey];
}
