// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";

// The module runs its start on import; without a start screen in the document it does nothing.
const { shownLeftPanelSize, applyLeftPanelSize } = await import("./start-screen");
const { facesLoaded } = await import("./start-screen-state");

afterEach(() => {
  vi.restoreAllMocks();
});

describe("shownLeftPanelSize", () => {
  it.each([
    // [stored, window width, shown]
    [32, 1280, 32],
    [36, 1280, 36],
    // The preview keeps a whole page (794 px) beside the 8 px splitter.
    [65, 1280, (100 * (1272 - 794)) / 1272],
    [20, 1280, 20],
    // A narrow window: the left panel's controls need 256 px, the page minimum is dropped.
    [20, 800, 32],
    [65, 800, 65],
  ])("stored %d in a %d px window shows %d", (stored, width, shown) => {
    expect(shownLeftPanelSize(stored, width)).toBeCloseTo(shown, 6);
  });
});

describe("applyLeftPanelSize", () => {
  it("sets both panels' shares of the split", () => {
    document.body.innerHTML = `<div><div data-panel data-testid="editor" style="flex: 0.32 1 0px"></div>
      <div data-separator></div><div data-panel data-testid="preview" style="flex: 0.68 1 0px"></div></div>`;
    applyLeftPanelSize(document.body, 36);
    const grow = (id: string) =>
      document.querySelector<HTMLElement>(`[data-testid=${id}]`)!.style.flexGrow;
    expect([grow("editor"), grow("preview")]).toEqual(["0.36", "0.64"]);
  });
});

describe("facesLoaded", () => {
  const face = (family: string, weight: string, range: string, status: FontFaceLoadStatus) =>
    ({ family, weight, unicodeRange: range, status }) as FontFace;
  const keys = ["Inter|400|U+0-FF", "Noto Sans SC|700|U+4E00-4E10"];

  it.each([
    {
      name: "all of its faces loaded",
      faces: [
        face("Inter", "400", "U+0-FF", "loaded"),
        face('"Noto Sans SC"', "700", "U+4E00-4E10", "loaded"),
      ],
      loaded: true,
    },
    {
      name: "one of them still loading",
      faces: [
        face("Inter", "400", "U+0-FF", "loaded"),
        face("Noto Sans SC", "700", "U+4E00-4E10", "loading"),
      ],
      loaded: false,
    },
    {
      name: "other faces still loading (the shell's own)",
      faces: [
        face("Inter", "400", "U+0-FF", "loaded"),
        face("Noto Sans SC", "700", "U+4E00-4E10", "loaded"),
        face("Noto Sans SC Ranges", "400", "U+5000-5100", "loading"),
        face("Inter", "400", "U+400-4FF", "unloaded"),
      ],
      loaded: true,
    },
    {
      name: "one of its faces not in the page at all",
      faces: [face("Inter", "400", "U+0-FF", "loaded")],
      loaded: false,
    },
  ])("$name: $loaded", ({ faces, loaded }) => {
    expect(facesLoaded(keys, faces)).toBe(loaded);
  });
});
