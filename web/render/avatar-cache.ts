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

export function displayAvatarUrl(
  cache: AvatarCache,
  lang: Lang,
  avatarUrl: string | undefined,
): string {
  if (cache.key === avatarCacheKey(lang, avatarUrl) && cache.dataUrl !== undefined) {
    return cache.dataUrl;
  }
  return avatarUrl ?? "";
}

/** Whether a chosen file may become the portrait (by its MIME type). */
export function isImageFile(file: { readonly type: string } | undefined | null): boolean {
  return !!file && file.type.startsWith("image/");
}
