// The keys of the nine colour themes, as documents store them. Their colours live with the
// pages that paint them; the model only needs to know which keys exist.

export const themeKeys = [
  "neutral",
  "blue",
  "cyan",
  "indigo",
  "emerald",
  "teal",
  "red",
  "rose",
  "amber",
] as const;

export type ThemeKey = (typeof themeKeys)[number];

export const defaultThemeKey: ThemeKey = "blue";

const knownKeys: ReadonlySet<unknown> = new Set(themeKeys);

export function isThemeKey(value: unknown): value is ThemeKey {
  return knownKeys.has(value);
}
