// What the start screen and the shell that takes its place share on the page: the start
// screen's element, the root attribute that shows it, and the times of its two moments.

/** The element holding the start screen's markup, beside `#root`. */
export const startScreenId = "start-screen";
/** On the root element while the start screen shows (and `#root` is laid out unseen). */
export const startScreenAttribute = "data-start-screen";

export interface StartScreenRecord {
  /** The sheets the start screen shows. */
  pages: number;
  /** The colour scheme and left panel width it showed (the stored ones). */
  scheme?: "light" | "dark";
  leftPanelSize?: number;
  /** performance.now() of its first frame painted with its faces in. */
  painted?: number;
  /** performance.now() of the frame in which the shell took its place. */
  takenOver?: number;
}

type WithRecord = { __vitaloomStart?: StartScreenRecord };

export function startScreenRecord(): StartScreenRecord | undefined {
  return (globalThis as WithRecord).__vitaloomStart;
}

export function setStartScreenRecord(record: StartScreenRecord): void {
  (globalThis as WithRecord).__vitaloomStart = record;
}

/** Whether the start screen is showing in place of the shell. */
export function startScreenShown(root: HTMLElement = document.documentElement): boolean {
  return root.hasAttribute(startScreenAttribute);
}

/** Removes the start screen, showing whatever `#root` holds. */
export function dropStartScreen(root: HTMLElement = document.documentElement): void {
  root.removeAttribute(startScreenAttribute);
  document.getElementById(startScreenId)?.remove();
}

/** The faces the start screen is set in, as its capture listed them. */
export function startFaceKeys(screen: HTMLElement): string[] {
  return (screen.dataset.faces ?? "").split(";").filter(Boolean);
}

/**
 * Whether the faces the start screen is set in (`family|weight|unicode-range` keys, from its
 * capture) are all in. Others the page asks for meanwhile (the shell's own) do not count.
 */
export function facesLoaded(keys: readonly string[], faces: Iterable<FontFace>): boolean {
  const wanted = new Set(keys);
  let seen = 0;
  for (const face of faces) {
    const family = face.family.replace(/^["']|["']$/g, "");
    if (!wanted.has(`${family}|${face.weight}|${face.unicodeRange}`)) continue;
    if (face.status !== "loaded") return false;
    seen += 1;
  }
  return seen >= wanted.size;
}
