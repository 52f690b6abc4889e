// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from "vitest";
import { publishShellProbe, type ShellProbe } from "../shell-probe";
import { shellReady } from "./take-over";

const window = (json: string, pages: number, text = "墨翟") => `
  <header><button></button></header>
  <textarea spellcheck="false">${json}</textarea>
  <div class="resume-editor-preview">${`<div class="resume-page">${text}</div>`.repeat(pages)}</div>`;

function probe(fields: Partial<ShellProbe>): void {
  publishShellProbe({ documentLoaded: true, activeView: "editor", ...fields } as ShellProbe);
}

let fontsStatus = "loaded";
beforeEach(() => {
  fontsStatus = "loaded";
  Object.defineProperty(document, "fonts", {
    configurable: true,
    // The start screen's one face, and one of the shell's own still loading.
    get: () => [
      { family: "Inter", weight: "400", unicodeRange: "U+0-FF", status: fontsStatus },
      { family: "Inter", weight: "400", unicodeRange: "U+400-4FF", status: "loading" },
    ],
  });
});

describe("shellReady", () => {
  const screen = document.createElement("div");
  screen.dataset.faces = "Inter|400|U+0-FF";
  screen.innerHTML = window('{"name":"墨翟"}', 2);
  const container = document.createElement("div");
  document.body.append(container);

  it.each([
    { name: "standing as the start screen does", shell: window('{"name":"墨翟"}', 2), ready: true },
    { name: "its page count not measured yet", shell: window('{"name":"墨翟"}', 1), ready: false },
    {
      name: "faces still loading",
      shell: window('{"name":"墨翟"}', 2),
      fonts: "loading",
      ready: false,
    },
    { name: "the pages not filled in yet", shell: window('{"name":"墨翟"}', 2, ""), ready: false },
    {
      name: "the window's buttons not in yet",
      shell: window('{"name":"墨翟"}', 2).replace(
        "<header><button></button></header>",
        "<header></header>",
      ),
      ready: false,
    },
    // Something else than the start screen: shown at once.
    {
      name: "another document (a restored draft)",
      shell: window('{"name":"Mo Di"}', 1),
      ready: true,
    },
    { name: "the empty document", shell: window("{}", 1), loaded: false, ready: true },
    {
      name: "a question open",
      shell: `${window('{"name":"墨翟"}', 1)}<div role="alertdialog"></div>`,
      ready: true,
    },
  ])("$name: $ready", ({ shell, fonts, loaded, ready }) => {
    container.innerHTML = shell;
    fontsStatus = fonts ?? "loaded";
    probe({ documentLoaded: loaded ?? true });
    expect(shellReady(container, screen, 2)).toBe(ready);
  });
});
