// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import {
  isEditableTarget,
  isSchemeToggleKey,
  modeFromStored,
  resolveScheme,
  toggledMode,
  type KeyLike,
} from "./color-scheme";

const plainD: KeyLike = {
  key: "d",
  repeat: false,
  metaKey: false,
  ctrlKey: false,
  altKey: false,
  target: document.body,
};

function element(html: string, selector: string): Element {
  const host = document.createElement("div");
  host.innerHTML = html;
  document.body.append(host);
  return host.querySelector(selector)!;
}

describe("stored mode", () => {
  it.each([
    ["dark", "dark"],
    ["light", "light"],
    ["system", "system"],
    ["Dark", "system"],
    [" dark", "system"],
    ["", "system"],
    [null, "system"],
  ] as const)("%j starts in %s", (stored, mode) => {
    expect(modeFromStored(stored)).toBe(mode);
  });
});

describe("D key", () => {
  it.each([
    ["dark", false, "light"],
    ["light", true, "dark"],
    ["system", true, "light"],
    ["system", false, "dark"],
  ] as const)("from %s (system dark: %s) goes to %s", (mode, systemDark, next) => {
    expect(toggledMode(mode, systemDark)).toBe(next);
  });

  it("resolves system by the media query and fixed modes as themselves", () => {
    expect(resolveScheme("system", true)).toBe("dark");
    expect(resolveScheme("system", false)).toBe("light");
    expect(resolveScheme("light", true)).toBe("light");
  });

  it.each([
    ["d", {}, true],
    ["D (Shift)", { key: "D" }, true],
    ["another key", { key: "f" }, false],
    ["a held-down repeat", { repeat: true }, false],
    ["Ctrl+D", { ctrlKey: true }, false],
    ["Alt+D", { altKey: true }, false],
    ["Meta+D", { metaKey: true }, false],
  ] as const)("%s switches: %s", (_name, change, expected) => {
    expect(isSchemeToggleKey({ ...plainD, ...change })).toBe(expected);
  });

  it.each([
    ["an input", "<input data-t>", "[data-t]"],
    ["a text area", "<textarea data-t></textarea>", "[data-t]"],
    ["a select", "<select data-t><option>a</option></select>", "[data-t]"],
    ["an option inside a select", "<select><option data-t>a</option></select>", "[data-t]"],
    [
      "text inside contenteditable",
      '<div contenteditable="true"><b data-t>x</b></div>',
      "[data-t]",
    ],
  ])("is ignored in %s", (_name, html, selector) => {
    const target = element(html, selector);
    expect(isEditableTarget(target)).toBe(true);
    expect(isSchemeToggleKey({ ...plainD, target })).toBe(false);
  });

  it("works on buttons, the body and the window", () => {
    expect(isSchemeToggleKey({ ...plainD, target: element("<button data-t>", "[data-t]") })).toBe(
      true,
    );
    expect(isSchemeToggleKey({ ...plainD, target: window })).toBe(true);
    expect(isSchemeToggleKey({ ...plainD, target: null })).toBe(true);
  });
});
