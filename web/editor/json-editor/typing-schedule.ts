// How the JSON text area's keystrokes reach the rest of the page without making typing wait:
// the text area keeps its own text, the coloured layer follows in the next animation frame,
// and the shell (parsing, the document, the preview) gets the latest text once that frame has
// been painted. A burst of keystrokes is delivered once, as its last text.

/** The timers the schedule uses; the page's own by default, fakes in unit tests. */
export interface FrameClock {
  requestAnimationFrame(callback: () => void): number;
  cancelAnimationFrame(handle: number): void;
  setTimeout(callback: () => void, ms: number): number;
  clearTimeout(handle: number): void;
}

export function pageClock(): FrameClock {
  return {
    requestAnimationFrame: (callback) => globalThis.requestAnimationFrame(callback),
    cancelAnimationFrame: (handle) => globalThis.cancelAnimationFrame(handle),
    setTimeout: (callback, ms) => globalThis.setTimeout(callback, ms) as unknown as number,
    clearTimeout: (handle) => globalThis.clearTimeout(handle),
  };
}

// A window that is not painted runs no animation frames; the text still arrives.
const frameFallbackMs = 250;

export interface LatestValueSchedule<T> {
  /** Keeps `value` as the one to deliver, replacing any earlier one not delivered yet. */
  push(value: T): void;
  /** Delivers the waiting value now, if there is one. */
  flush(): void;
  /** Drops the waiting value. */
  cancel(): void;
  pending(): boolean;
}

/**
 * Delivers the latest pushed value once per burst: in the next animation frame
 * (`when: "frame"`, for work the frame must show) or right after it was painted
 * (`when: "afterPaint"`, for work that may follow the frame).
 */
export function latestValueSchedule<T>(
  deliver: (value: T) => void,
  when: "frame" | "afterPaint",
  clock: FrameClock = pageClock(),
): LatestValueSchedule<T> {
  let waiting: { value: T } | null = null;
  let frame = 0;
  let timer = 0;
  let fallback = 0;
  const clear = () => {
    clock.cancelAnimationFrame(frame);
    clock.clearTimeout(timer);
    clock.clearTimeout(fallback);
    frame = timer = fallback = 0;
  };
  const flush = () => {
    clear();
    if (!waiting) return;
    const { value } = waiting;
    waiting = null;
    deliver(value);
  };
  return {
    push(value) {
      const scheduled = waiting !== null;
      waiting = { value };
      if (scheduled) return;
      frame = clock.requestAnimationFrame(() => {
        frame = 0;
        // A task queued from the frame runs after the frame has been painted.
        if (when === "frame") flush();
        else timer = clock.setTimeout(flush, 0);
      });
      fallback = clock.setTimeout(flush, frameFallbackMs);
    },
    flush,
    cancel() {
      clear();
      waiting = null;
    },
    pending: () => waiting !== null,
  };
}
