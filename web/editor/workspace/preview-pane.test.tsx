// @vitest-environment jsdom
import { waitFor } from "@testing-library/react";
import { flushSync } from "react-dom";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, describe, expect, it, vi } from "vitest";
import { createDefaultResume, type ResumeData } from "../../document";
import { PreviewPane } from "./preview-pane";

vi.mock("../../host/bridge", () => ({ openExternalUrl: vi.fn(() => Promise.resolve()) }));

// Rendered outside act(), which would run the deferred render at once.
let root: Root | null = null;
afterEach(() => {
  flushSync(() => root?.unmount());
  root = null;
  document.body.replaceChildren();
});

const base: ResumeData = {
  ...createDefaultResume(),
  avatarUrl: "",
  name: "Ada",
  template: "twoColumn",
  theme: "blue",
};

/** What the preview shows: the stack's theme, and page 1's name and its template's class. */
function shown(container: HTMLElement) {
  const stack = container.querySelector<HTMLElement>(".resume-page-stack")!;
  const name = container.querySelector('.resume-page[data-page-index="0"] h1');
  return { template: name?.className, theme: stack.dataset.resumeTheme, name: name?.textContent };
}

describe("PreviewPane", () => {
  // A change of template or theme alone is painted with the shell's commit; an edit of the
  // content follows in a render of its own, after the shell's frame.
  it.each<[string, Partial<ResumeData>, boolean]>([
    ["another template", { template: "headerBand" }, true],
    ["another theme", { theme: "red" }, true],
    ["another template and theme", { template: "swissRail", theme: "teal" }, true],
    ["another name", { name: "Grace" }, false],
    ["another template and name", { template: "headerBand", name: "Grace" }, false],
  ])("%s: shown in the same commit = %s", async (_case, change, atOnce) => {
    const onAvatarChange = () => undefined;
    const container = document.body.appendChild(document.createElement("div"));
    root = createRoot(container);
    flushSync(() =>
      root!.render(<PreviewPane data={base} lang="en" onAvatarChange={onAvatarChange} />),
    );
    const before = shown(container);
    const next: ResumeData = { ...base, ...change };
    flushSync(() =>
      root!.render(<PreviewPane data={next} lang="en" onAvatarChange={onAvatarChange} />),
    );
    const committed = shown(container);
    // Either way the preview ends showing the new document.
    await waitFor(() => expect(shown(container).name).toBe(next.name));
    await new Promise((resolve) => setTimeout(resolve, 20));
    const settled = shown(container);
    expect(committed).toEqual(atOnce ? settled : before);
    expect(settled.theme).toBe(next.theme);
    if (change.template === undefined) expect(settled.template).toBe(before.template);
    else expect(settled.template).not.toBe(before.template);
  });
});
