/* global window, document, performance, setTimeout, location, URL, getComputedStyle, Node, HTMLTextAreaElement, CSSFontFaceRule */
// The start screen's capture, shared by `scripts/make-start-screen.mjs` (which writes it) and
// the end-to-end test that checks the committed one still matches the build: the settled
// first window of a fresh start, its markup normalised so that it is the same from run to run
// and stands for nothing live (no element ids, no blob: addresses).

import { fileURLToPath } from "node:url";

export const startScreenFile = fileURLToPath(
  new URL("../web/editor/start-screen/start-screen.json", import.meta.url),
);
export const regenerateCommand =
  "scripts/build && node scripts/make-start-screen.mjs && scripts/build";

/** Waits until the shell has settled with the sample (page count still for a second). */
export async function waitForSettledStart(browser) {
  for (let tries = 0; tries < 300; tries += 1) {
    const settled = await browser.execute(async () => {
      const hooks = window.__vitaloomShell;
      if (!hooks?.state()?.documentLoaded) return false;
      await document.fonts.ready;
      const last = hooks.paints.at(-1);
      // A second after the last change on screen, the shell's taking over included.
      const shown = hooks.startScreen?.()?.takenOver ?? 0;
      return Boolean(last?.loaded) && performance.now() - Math.max(last.t, shown) >= 1000;
    });
    if (settled) return;
    await new Promise((done) => setTimeout(done, 100));
  }
  throw new Error("the sample never settled");
}

/** The settled window as the start screen shows it (run in the page). */
function captureInPage() {
  const root = document.getElementById("root");
  const copy = root.cloneNode(true);
  // Form fields keep their live values as markup.
  const liveAreas = root.querySelectorAll("textarea");
  copy.querySelectorAll("textarea").forEach((area, index) => {
    area.textContent = liveAreas[index].value;
  });
  const liveInputs = root.querySelectorAll("input");
  copy.querySelectorAll("input").forEach((input, index) => {
    input.setAttribute("value", liveInputs[index].value);
  });
  // The update status changes by itself a moment after start (its first check), so what it
  // shows depends on when the window is captured: it is left out and comes with the shell.
  copy.querySelectorAll("[data-testid=update-status]").forEach((element) => element.remove());
  const avatar = window.__vitaloomShell.state().document.avatarUrl;
  const references = [
    "id",
    "for",
    "aria-controls",
    "aria-labelledby",
    "aria-describedby",
    "aria-activedescendant",
    "data-portrait-pending",
  ];
  for (const element of copy.querySelectorAll("*")) {
    // The shell's ids stay the shell's: the copy answers to none of them.
    for (const name of references) element.removeAttribute(name);
    // The portrait as the page holds it for this run → the sample's own file.
    if (element.getAttribute("src")?.startsWith("blob:")) element.setAttribute("src", avatar);
    const style = element.getAttribute("style");
    if (style?.includes("blob:")) {
      element.setAttribute("style", style.replace(/blob:[^"')]+/g, avatar));
    }
  }
  // The faces the window is set in: loaded faces (the page may have loaded more, for other
  // templates) of a family and weight some text of the window is set in, whose character
  // range holds some of that text.
  const unquote = (family) => family.trim().replace(/^["']|["']$/g, "");
  const textByFont = new Map();
  const note = (element, text) => {
    if (text.trim() === "") return;
    const style = getComputedStyle(element);
    for (const family of style.fontFamily.split(",")) {
      const key = `${unquote(family)}|${style.fontWeight}`;
      textByFont.set(key, (textByFont.get(key) ?? "") + text);
    }
  };
  for (const element of root.querySelectorAll("*")) {
    if (element instanceof HTMLTextAreaElement) note(element, element.value);
    for (const child of element.childNodes) {
      if (child.nodeType === Node.TEXT_NODE) note(element, child.textContent ?? "");
    }
  }
  const spans = (range) =>
    range.split(",").map((part) => {
      const [from, to] = part.trim().replace(/^U\+/i, "").split("-");
      return [Number.parseInt(from, 16), Number.parseInt(to ?? from, 16)];
    });
  const holdsSome = (range, text) =>
    [...text].some((character) => {
      const code = character.codePointAt(0);
      return spans(range).some(([from, to]) => from <= code && code <= to);
    });
  const weightFits = (faceWeight, weight) => {
    const [low, high = low] = faceWeight.split(" ").map(Number);
    return low <= Number(weight) && Number(weight) <= high;
  };
  const loadedFaces = [...document.fonts].filter((face) => face.status === "loaded");
  const usedFaces = loadedFaces.filter((face) => {
    const family = unquote(face.family);
    return [...textByFont].some(([key, text]) => {
      const [keyFamily, weight] = key.split("|");
      if (keyFamily !== family || !holdsSome(face.unicodeRange, text)) return false;
      // The weight asked for, or the nearest the family has loaded for that text.
      if (weightFits(face.weight, weight)) return true;
      const others = loadedFaces.filter(
        (other) => unquote(other.family) === family && holdsSome(other.unicodeRange, text),
      );
      if (others.some((other) => weightFits(other.weight, weight))) return false;
      const distance = (other) => Math.abs(Number(other.weight.split(" ")[0]) - Number(weight));
      return distance(face) === Math.min(...others.map(distance));
    });
  });
  const loaded = new Set(
    usedFaces.map((face) => `${face.family}|${face.weight}|${face.style}|${face.unicodeRange}`),
  );
  const faces = new Set();
  // The same faces as the page's font set names them.
  const faceKeys = usedFaces.map(
    (face) => `${face.family.replace(/^["']|["']$/g, "")}|${face.weight}|${face.unicodeRange}`,
  );
  for (const sheet of document.styleSheets) {
    let rules;
    try {
      rules = sheet.cssRules;
    } catch {
      continue;
    }
    for (const rule of rules) {
      if (!(rule instanceof CSSFontFaceRule)) continue;
      const family = rule.style.getPropertyValue("font-family").replace(/^["']|["']$/g, "");
      const weight = rule.style.getPropertyValue("font-weight") || "normal";
      const style = rule.style.getPropertyValue("font-style") || "normal";
      const range = rule.style.getPropertyValue("unicode-range") || "U+0-10FFFF";
      const match = [...loaded].some((key) => {
        const [f, w, s, r] = key.split("|");
        const sameWeight = w === weight || (w === "400" && weight === "normal");
        return (
          f === family &&
          sameWeight &&
          s === style &&
          r.replace(/\s/g, "") === range.replace(/\s/g, "")
        );
      });
      const url = /url\("?([^")]+\.woff2)"?\)/.exec(rule.style.getPropertyValue("src"))?.[1];
      if (match && url) {
        faces.add(new URL(url, location.href).pathname);
      }
    }
  }
  return {
    window: { width: window.innerWidth, height: window.innerHeight },
    faces: [...faces].sort(),
    faceKeys: faceKeys.sort(),
    themeRules: document.getElementById("resume-theme-rules")?.textContent ?? "",
    markup: copy.innerHTML,
  };
}

/** The settled window's capture, once the start has settled. */
export async function captureStartWindow(browser) {
  await waitForSettledStart(browser);
  return browser.execute(captureInPage);
}
