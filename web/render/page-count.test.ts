import { describe, expect, it, vi } from "vitest";
import { measurePageCount, trackPageCount, type FontLoading } from "./page-count";

const flow = (scrollWidth: number, columnWidthPx: number) => ({
  element: { scrollWidth } as HTMLElement,
  columnWidthPx,
});

function fakeFonts() {
  let resolveReady: () => void = () => undefined;
  const listeners = new Set<() => void>();
  const fonts: FontLoading = {
    ready: new Promise<void>((resolve) => (resolveReady = resolve)),
    addEventListener: (_type, listener) => listeners.add(listener),
    removeEventListener: (_type, listener) => listeners.delete(listener),
  };
  return {
    fonts,
    resolveReady: () => resolveReady(),
    loadingDone: () => listeners.forEach((l) => l()),
    listeners,
  };
}

describe("measurePageCount", () => {
  it("takes the longer flow, skips missing elements and never goes below 1", () => {
    expect(measurePageCount([flow(217 * 2 + 96, 217), flow(464 * 3 + 192, 464)])).toBe(3);
    expect(measurePageCount([{ element: null, columnWidthPx: 217 }, flow(464, 464)])).toBe(1);
    expect(measurePageCount([])).toBe(1);
  });
});

describe("trackPageCount", () => {
  it("measures at once, again when the fonts are ready and after later font loads", async () => {
    let width = 464;
    const { fonts, resolveReady, loadingDone } = fakeFonts();
    const store = vi.fn();
    trackPageCount(() => [flow(width, 464)], store, fonts);
    expect(store).toHaveBeenLastCalledWith(1);
    width = 464 * 2 + 96;
    resolveReady();
    await fonts.ready;
    await Promise.resolve();
    expect(store).toHaveBeenLastCalledWith(2);
    width = 464 * 3 + 192;
    loadingDone();
    expect(store).toHaveBeenLastCalledWith(3);
  });

  it("drops measurements still pending once cancelled", async () => {
    const { fonts, resolveReady, loadingDone, listeners } = fakeFonts();
    const store = vi.fn();
    const cancel = trackPageCount(() => [flow(464, 464)], store, fonts);
    cancel();
    resolveReady();
    await fonts.ready;
    await Promise.resolve();
    loadingDone();
    expect(store).toHaveBeenCalledTimes(1);
    expect(listeners.size).toBe(0);
  });

  it("ignores a failed font wait", async () => {
    const store = vi.fn();
    const fonts: FontLoading = {
      ready: Promise.reject(new Error("no fonts")),
      addEventListener: () => undefined,
      removeEventListener: () => undefined,
    };
    trackPageCount(() => [flow(464, 464)], store, fonts);
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(store).toHaveBeenCalledTimes(1);
  });
});
