// axe-core in the running application: injects the engine into the page and runs it on the
// interface, leaving out the résumé pages (the person's printed design keeps its own colours).

import axe from "axe-core";
import type { Browser } from "./harness";

/** The résumé pages: the live preview's sheets and the gallery's miniatures. */
export const resumePages = [".resume-editor-preview .resume-page-stack", ".resume-thumbnail-frame"];

export interface Finding {
  rule: string;
  impact: string;
  help: string;
  nodes: string[];
}

async function inject(browser: Browser): Promise<void> {
  const present = await browser.execute(() => "axe" in window);
  if (!present) await browser.execute(axe.source);
}

/**
 * Runs axe on the document (or `include`), without `exclude`, and returns its violations of
 * serious or critical impact.
 */
export async function seriousViolations(
  browser: Browser,
  exclude: string[] = resumePages,
): Promise<Finding[]> {
  await inject(browser);
  const found = (await browser.executeAsync(
    (excluded: string[], done: (result: unknown) => void) => {
      const engine = (window as unknown as { axe: typeof axe }).axe;
      const present = excluded.filter((css) => document.querySelector(css) !== null);
      engine
        .run({ include: [document], exclude: present.map((css) => [css]) } as never, {
          resultTypes: ["violations"],
        })
        .then(
          (results) =>
            done(
              results.violations
                .filter((v) => v.impact === "serious" || v.impact === "critical")
                .map((v) => ({
                  rule: v.id,
                  impact: v.impact,
                  help: v.help,
                  nodes: v.nodes.map((node) => `${node.target.join(" ")}: ${node.failureSummary}`),
                })),
            ),
          (error: unknown) =>
            done([{ rule: "axe failed", impact: "critical", help: String(error), nodes: [] }]),
        );
    },
    exclude,
  )) as Finding[];
  return found;
}

export interface ContrastFigure {
  text: string;
  ratio: number;
  /** Large text (at least 24 px, or 18.66 px bold) needs 3:1 instead of 4.5:1. */
  large: boolean;
}

/**
 * Contrast of every piece of text inside `scope`, against the background that the nearest
 * painted ancestor gives it; colours are read back through a canvas, so any CSS colour form
 * counts. For places where axe cannot tell the background (a dialog over its overlay).
 */
export function textContrast(browser: Browser, scope: string): Promise<ContrastFigure[]> {
  return browser.execute((css: string) => {
    const canvas = document.createElement("canvas");
    canvas.width = canvas.height = 1;
    const paint = canvas.getContext("2d", { willReadFrequently: true })!;
    const rgba = (colour: string): [number, number, number, number] => {
      paint.clearRect(0, 0, 1, 1);
      paint.fillStyle = "#000";
      paint.fillStyle = colour;
      paint.fillRect(0, 0, 1, 1);
      const [r, g, b, a] = paint.getImageData(0, 0, 1, 1).data;
      return [r!, g!, b!, a! / 255];
    };
    const over = (top: number[], bottom: number[]) =>
      [0, 1, 2].map((i) => top[i]! * top[3]! + bottom[i]! * (1 - top[3]!)).concat(1);
    const background = (element: Element): number[] => {
      const layers: number[][] = [];
      for (let node: Element | null = element; node; node = node.parentElement) {
        const colour = rgba(getComputedStyle(node).backgroundColor);
        if (colour[3] > 0) layers.push(colour);
        if (colour[3] >= 1) break;
      }
      let result = [255, 255, 255, 1];
      for (const layer of layers.reverse()) result = over(layer, result);
      return result;
    };
    const luminance = (colour: number[]) => {
      const [r, g, b] = [0, 1, 2].map((i) => {
        const c = colour[i]! / 255;
        return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
      });
      return 0.2126 * r! + 0.7152 * g! + 0.0722 * b!;
    };
    const figures: { text: string; ratio: number; large: boolean }[] = [];
    const root = document.querySelector(css);
    if (!root) return figures;
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const text = node.textContent?.trim() ?? "";
      const element = node.parentElement;
      if (!text || !element) continue;
      const style = getComputedStyle(element);
      const box = element.getBoundingClientRect();
      if (style.visibility === "hidden" || box.width < 1 || box.height < 1) continue;
      if (element.closest("[aria-hidden=true], .sr-only")) continue;
      const back = background(element);
      const fore = over(rgba(style.color), back);
      const [light, dark] = [luminance(fore), luminance(back)].sort((a, b) => b - a);
      const size = parseFloat(style.fontSize);
      const weight = Number(style.fontWeight) || 400;
      figures.push({
        text: text.slice(0, 40),
        ratio: Math.round(((light! + 0.05) / (dark! + 0.05)) * 100) / 100,
        large: size >= 24 || (size >= 18.66 && weight >= 700),
      });
    }
    return figures;
  }, scope);
}

/** The lowest contrast ratio that axe finds for text inside `scope` (for the notes). */
export async function lowestContrast(browser: Browser, scope: string): Promise<number | null> {
  await inject(browser);
  return (await browser.executeAsync((css: string, done: (result: unknown) => void) => {
    const engine = (window as unknown as { axe: typeof axe }).axe;
    engine
      .run({ include: [[css]] } as never, {
        runOnly: { type: "rule", values: ["color-contrast"] },
        resultTypes: ["violations", "passes"],
      })
      .then(
        (results) => {
          const ratios = [...results.violations, ...results.passes]
            .flatMap((rule) => rule.nodes)
            .flatMap((node) => [...node.any, ...node.all, ...node.none])
            .map((check) => (check.data as { contrastRatio?: number } | null)?.contrastRatio)
            .filter((ratio): ratio is number => typeof ratio === "number" && ratio > 0);
          done(ratios.length ? Math.min(...ratios) : null);
        },
        () => done(null),
      );
  }, scope)) as number | null;
}
