import { describe, expect, it } from "vitest";
import { prepareTemplateFaces, templateFaces, type IdleClock } from "./template-faces";

/** An idle clock whose idle moments the test hands out one by one. */
function manualIdle() {
  const waiting: (() => void)[] = [];
  const clock: IdleClock = {
    whenIdle(step) {
      waiting.push(step);
      return () => {
        const index = waiting.indexOf(step);
        if (index >= 0) waiting.splice(index, 1);
      };
    },
  };
  return {
    clock,
    waiting: () => waiting.length,
    idle: () => waiting.shift()?.(),
  };
}

/** A face loader whose loads the test settles; a font in `failing` rejects. */
function manualFonts(failing: readonly string[] = []) {
  const calls: { font: string; text: string | undefined }[] = [];
  let settle: (() => void) | null = null;
  return {
    calls,
    inFlight: () => settle !== null,
    finish: async () => {
      settle?.();
      settle = null;
      // Lets the load's continuation run.
      await Promise.resolve();
      await Promise.resolve();
    },
    fonts: {
      load(font: string, text?: string) {
        calls.push({ font, text });
        return new Promise<void>((resolve, reject) => {
          settle = failing.includes(font) ? () => reject(new Error("no face")) : resolve;
        });
      },
    },
  };
}

describe("prepareTemplateFaces", () => {
  it("loads every face once, one at a time, each in an idle moment, for the current text", async () => {
    const idle = manualIdle();
    const loader = manualFonts([templateFaces[1]!]);
    let text = "first";
    prepareTemplateFaces(() => text, loader.fonts, idle.clock);
    expect(loader.calls).toHaveLength(0);
    for (let index = 0; index < templateFaces.length; index += 1) {
      expect(idle.waiting()).toBe(1);
      idle.idle();
      expect(loader.calls).toHaveLength(index + 1);
      // No other load is asked for, nor another idle moment waited for, while one runs.
      expect(idle.waiting()).toBe(0);
      if (index === 1) text = "later";
      await loader.finish();
    }
    expect(idle.waiting()).toBe(0);
    expect(loader.calls.map((call) => call.font)).toEqual(templateFaces);
    expect(loader.calls[1]!.text).toBe("first");
    expect(loader.calls[2]!.text).toBe("later");
  });

  it("stops when cancelled, waiting or loading", async () => {
    const idle = manualIdle();
    const loader = manualFonts();
    const cancel = prepareTemplateFaces(() => "", loader.fonts, idle.clock);
    idle.idle();
    cancel();
    await loader.finish();
    expect(idle.waiting()).toBe(0);
    expect(loader.calls).toHaveLength(1);

    const waitingIdle = manualIdle();
    const waitingLoader = manualFonts();
    prepareTemplateFaces(() => "", waitingLoader.fonts, waitingIdle.clock)();
    expect(waitingIdle.waiting()).toBe(0);
    expect(waitingLoader.calls).toHaveLength(0);
  });
});
