// The faces the templates set their text in, loaded while the window is idle after start.
// A template shown for the first time would otherwise lay its text out in fallback faces,
// load its own, then lay out, fit the name and paint once more.

import type { ResumeData } from "../document";

/**
 * Every family and weight the templates' style sheets use (the Chinese face comes in the
 * two weights loaded at start, to which every other weight maps).
 */
export const templateFaces: readonly string[] = [
  "400 16px Inter",
  "500 16px Inter",
  "700 16px Inter",
  "600 16px Inter",
  "800 16px Inter",
  "900 16px Inter",
  "200 16px Inter",
  '400 16px "JetBrains Mono"',
  '500 16px "JetBrains Mono"',
  '600 16px "JetBrains Mono"',
];

export interface FaceLoader {
  load(font: string, text?: string): Promise<unknown>;
}

export interface IdleClock {
  /** Calls `step` once the page has been idle for a moment; returns its cancel. */
  whenIdle(step: () => void): () => void;
}

/** The document's text, which picks the character ranges of each face to load. */
export function documentText(document: ResumeData): string {
  return JSON.stringify(document, (key, value: unknown) =>
    key === "avatarUrl" ? undefined : value,
  );
}

/**
 * Loads the templates' faces for the text `text()` returns, one face per idle moment, so
 * the work never stands in the way of typing. Returns the cancel.
 */
export function prepareTemplateFaces(
  text: () => string,
  fonts: FaceLoader,
  clock: IdleClock,
): () => void {
  let cancelled = false;
  let cancelWait = () => {};
  const step = (index: number) => {
    if (cancelled || index >= templateFaces.length) return;
    cancelWait = clock.whenIdle(() => {
      if (cancelled) return;
      fonts.load(templateFaces[index]!, text()).then(
        () => step(index + 1),
        () => step(index + 1),
      );
    });
  };
  step(0);
  return () => {
    cancelled = true;
    cancelWait();
  };
}

/** How long the page must have let a timer run on time before a step counts as idle. */
const quietMs = 50;
/** Lateness of that timer that still counts as idle. */
const lateToleranceMs = 10;

/**
 * Idle moments of the page: the engine's idle callback where there is one; otherwise a
 * timer that fired on time (a busy page makes it late, and it tries again).
 */
export function pageIdleClock(): IdleClock {
  return {
    whenIdle(step) {
      if (typeof globalThis.requestIdleCallback === "function") {
        const handle = globalThis.requestIdleCallback(step);
        return () => globalThis.cancelIdleCallback(handle);
      }
      let timer = 0;
      const wait = () => {
        const armed = performance.now();
        timer = globalThis.setTimeout(() => {
          if (performance.now() - armed > quietMs + lateToleranceMs) wait();
          else step();
        }, quietMs) as unknown as number;
      };
      wait();
      return () => globalThis.clearTimeout(timer);
    },
  };
}
