// @vitest-environment jsdom
import { cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createDefaultResume, type ResumeData } from "../document";
import type { TemplateId } from "../document/template-catalogue";
import { TemplatePages } from "./template-pages";

vi.mock("../host/bridge", () => ({ openExternalUrl: vi.fn(() => Promise.resolve()) }));

// jsdom lays nothing out: every flow reports the scroll width of `columns` columns of its own
// width, as the engine does for content that fills them.
let columns = 1;
beforeEach(() => {
  columns = 1;
  vi.spyOn(HTMLElement.prototype, "scrollWidth", "get").mockImplementation(function (
    this: HTMLElement,
  ) {
    if (!this.classList.contains("resume-flow")) return 0;
    const width = Number.parseFloat(this.style.width) || 0;
    return columns * width + (columns - 1) * 96;
  });
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const doc = (template: TemplateId): ResumeData => ({
  ...createDefaultResume(),
  avatarUrl: "",
  template,
});

const sheets = (container: HTMLElement) =>
  container.querySelectorAll(".resume-page-stack > .resume-page").length;

describe("page count across template changes", () => {
  it.each([
    ["the same count", 3, 3],
    ["fewer pages", 3, 2],
    ["more pages", 2, 4],
  ])(
    "another template starts from the count it replaces and settles on its own (%s)",
    (_case, before, after) => {
      columns = before;
      const { container, rerender } = render(<TemplatePages data={doc("twoColumn")} lang="en" />);
      expect(sheets(container)).toBe(before);

      // Sheets appended to the new stack after it was inserted mean it started lower and
      // grew (one more layout of every flow before the first paint).
      const grown: Node[] = [];
      const collect = (records: MutationRecord[]) => {
        for (const record of records) {
          if ((record.target as Element).classList.contains("resume-page-stack")) {
            grown.push(...record.addedNodes);
          }
        }
      };
      const observer = new MutationObserver(collect);
      observer.observe(container, { childList: true, subtree: true });
      columns = after;
      rerender(<TemplatePages data={doc("swissRail")} lang="en" />);
      collect(observer.takeRecords());
      observer.disconnect();
      expect(container.querySelector(".resume-swr-header")).not.toBeNull();
      expect(sheets(container)).toBe(after);
      expect(grown.length).toBe(Math.max(0, after - before));
    },
  );
});
