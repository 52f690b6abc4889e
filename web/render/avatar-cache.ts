// The per-template-instance avatar cache: a portrait just picked is shown at once, keyed so
// that a change of language or of the document's own portrait hides it again.

import type { Lang } from "../document";

export interface AvatarCache {
  readonly key: string;
  readonly dataUrl: string | undefined;
}

export const emptyAvatarCache: AvatarCache = { key: "", dataUrl: undefined };

export function avatarCacheKey(lang: Lang, avatarUrl: string | undefined): string {
  return `${lang}\u0000${avatarUrl ?? ""}`;
}

/**
 * Whether a portrait address may be shown: the page's own files, `data:` and `blob:` URLs.
 * A résumé is outside input, and loading an image from anywhere else would tell that host
 * that the file was opened, so such an address stays in the document but is not loaded.
 * The engine's own parser decides (it drops surrounding white space, reads the scheme in
 * any case and resolves relative forms against the page), so no spelling slips through.
 */
export function isLoadableAvatarUrl(url: string, pageUrl: string): boolean {
  let parsed: URL;
  let page: URL;
  try {
    page = new URL(pageUrl);
    parsed = new URL(url, page);
  } catch {
    return false;
  }
  if (parsed.protocol === "data:" || parsed.protocol === "blob:") return true;
  return parsed.protocol === page.protocol && parsed.host === page.host && parsed.host !== "";
}

/** The address to show: a portrait just picked, else the document's own if it may load. */
export function displayAvatarUrl(
  cache: AvatarCache,
  lang: Lang,
  avatarUrl: string | undefined,
  pageUrl: string,
): string {
  if (cache.key === avatarCacheKey(lang, avatarUrl) && cache.dataUrl !== undefined) {
    return cache.dataUrl;
  }
  const url = avatarUrl ?? "";
  return url.trim() !== "" && isLoadableAvatarUrl(url, pageUrl) ? url : "";
}

/** Whether a chosen file may become the portrait (by its MIME type). */
export function isImageFile(file: { readonly type: string } | undefined | null): boolean {
  return !!file && file.type.startsWith("image/");
}
