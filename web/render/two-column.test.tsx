// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { createDefaultResume, type MainEntry, type ResumeData } from "../document";
import { TemplatePages } from "./template-pages";

vi.mock("../host/bridge", () => ({ openExternalUrl: vi.fn(() => Promise.resolve()) }));
const bridge = await import("../host/bridge");

afterEach(cleanup);

const entry = (fields: Partial<MainEntry>): MainEntry => ({
  title: "",
  subtitle: "",
  startDate: "",
  endDate: "",
  date: "",
  description: [],
  ...fields,
});

function doc(fields: Partial<ResumeData> = {}): ResumeData {
  return { ...createDefaultResume(), avatarUrl: "", ...fields };
}

const mainOf = (container: HTMLElement) =>
  container.querySelector<HTMLElement>('.resume-page[data-page-index="0"] .resume-tc-main')!;

describe("Two Column entries", () => {
  it("a start date alone uses the dated form: empty top, the line, the start at the bottom", () => {
    const { container } = render(
      <TemplatePages
        data={doc({
          mainSections: [
            {
              title: "Work",
              entries: [entry({ title: "Acme", subtitle: "Dev", startDate: "2020" })],
            },
          ],
        })}
        lang="en"
      />,
    );
    const rail = mainOf(container).querySelector(".resume-tc-rail")!;
    expect([...rail.children].map((child) => [child.className, child.textContent])).toEqual([
      ["resume-tc-rail-date", ""],
      ["resume-tc-rail-line", ""],
      ["resume-tc-rail-date", "2020"],
    ]);
    expect(mainOf(container).querySelector(".resume-tc-subtitle")?.textContent).toBe("Dev");
  });

  it("shows the date before the title in the undated form and leaves the subtitle out", () => {
    const { container } = render(
      <TemplatePages
        data={doc({
          mainSections: [
            {
              title: "Awards",
              entries: [entry({ title: "Prize", subtitle: "Hidden", date: "2019" })],
            },
          ],
        })}
        lang="en"
      />,
    );
    const head = mainOf(container).querySelector(".resume-tc-undated-head")!;
    expect([...head.children].map((child) => child.textContent)).toEqual(["2019", "Prize"]);
    expect(mainOf(container).textContent).not.toContain("Hidden");
  });

  it("uses the dated form when start, end and date are all set, without the date", () => {
    const { container } = render(
      <TemplatePages
        data={doc({
          mainSections: [
            {
              title: "Work",
              entries: [entry({ title: "A", startDate: "2018", endDate: "2020", date: "ONEDAY" })],
            },
          ],
        })}
        lang="en"
      />,
    );
    const main = mainOf(container);
    expect(main.querySelectorAll(".resume-tc-dated")).toHaveLength(1);
    expect([...main.querySelectorAll(".resume-tc-rail-date")].map((d) => d.textContent)).toEqual([
      "2020",
      "2018",
    ]);
    expect(main.textContent).not.toContain("ONEDAY");
  });

  it.each([
    ["dated", { startDate: "2020" }, ".resume-tc-bullets > li", ".resume-tc-paragraph"],
    ["undated", {}, ".resume-tc-dot-row", ".resume-tc-paragraph"],
  ])(
    "%s: drops empty lines, one line is a paragraph, several a list",
    (_form, dates, listItem, paragraph) => {
      const { container } = render(
        <TemplatePages
          data={doc({
            mainSections: [
              {
                title: "S",
                entries: [
                  entry({ title: "one", description: ["", "only"], ...dates }),
                  entry({ title: "two", description: ["a", "", "b"], ...dates }),
                  entry({ title: "none", ...dates }),
                ],
              },
            ],
          })}
          lang="en"
        />,
      );
      const entries = mainOf(container).querySelectorAll(".resume-section-entry");
      expect(entries).toHaveLength(3);
      expect([...entries[0].querySelectorAll(paragraph)].map((p) => p.textContent)).toEqual([
        "only",
      ]);
      expect([...entries[1].querySelectorAll(listItem)].map((p) => p.textContent)).toEqual([
        "a",
        "b",
      ]);
      expect(entries[2].querySelectorAll(`${paragraph}, ${listItem}`)).toHaveLength(0);
    },
  );

  it("shows a section without entries as its heading alone", () => {
    const { container } = render(
      <TemplatePages data={doc({ mainSections: [{ title: "Empty", entries: [] }] })} lang="zh" />,
    );
    const section = mainOf(container).querySelector(".resume-tc-section")!;
    expect(section.querySelector(".resume-section-heading")?.textContent).toBe("Empty");
    expect(section.querySelectorAll(".resume-section-entry")).toHaveLength(0);
  });
});

describe("Two Column side column", () => {
  it("reads label (value) when there is a label, the value alone otherwise", () => {
    const { container } = render(
      <TemplatePages
        data={doc({
          leftSections: [
            {
              title: "Contact",
              items: [
                { label: "Email", value: "a@b.c", icon: "NoSuchIcon" },
                { label: "", value: "Paris", icon: "NoSuchIcon" },
                { value: "Unlabelled", icon: "NoSuchIcon" },
              ],
            },
          ],
        })}
        lang="en"
      />,
    );
    const texts = [
      ...container.querySelectorAll('.resume-page[data-page-index="0"] .resume-tc-item-text'),
    ].map((item) => item.textContent);
    expect(texts).toEqual(["Email (a@b.c)", "Paris", "Unlabelled"]);
  });

  it.each([
    ["zh", "暂无头像", "上传头像"],
    ["en", "No Photo", "Upload profile photo"],
  ] as const)("an empty portrait shows the placeholder in %s", (lang, placeholder, label) => {
    const { container } = render(<TemplatePages data={doc()} lang={lang} />);
    const button = container.querySelector(".resume-avatar-button")!;
    expect(button.getAttribute("aria-label")).toBe(label);
    expect(button.querySelector(".resume-avatar-placeholder")?.textContent).toBe(placeholder);
    expect(container.querySelector("img.resume-avatar-image")).toBeNull();
  });

  it("colours the band and the accents by the theme; an unknown template shows Two Column", () => {
    const { container } = render(
      <TemplatePages data={doc({ theme: "neutral", template: "TwoColumn" as never })} lang="en" />,
    );
    const sheet = container.querySelector<HTMLElement>(".resume-page")!;
    const band = sheet.querySelector<HTMLElement>(".resume-tc-band")!;
    const name = sheet.querySelector<HTMLElement>(".resume-tc-name")!;
    expect(getComputedStyle(band).backgroundColor).toBe("rgba(31, 41, 55, 0.1)");
    expect(getComputedStyle(name).color).toBe("rgb(31, 41, 55)");
  });

  it("follows a theme change by the stack's attribute alone, leaving the pages as they are", () => {
    const data = doc({
      theme: "neutral",
      mainSections: [{ title: "Work", entries: [entry({ title: "Acme", startDate: "2020" })] }],
    });
    const { container, rerender } = render(<TemplatePages data={data} lang="en" />);
    const observer = new MutationObserver(() => undefined);
    observer.observe(container, { subtree: true, childList: true, attributes: true });
    rerender(<TemplatePages data={{ ...data, theme: "amber" }} lang="en" />);
    const changes = observer.takeRecords();
    observer.disconnect();
    expect(changes.map((change) => change.attributeName)).toEqual(["data-resume-theme"]);
    const title = container.querySelector<HTMLElement>(".resume-tc-section-title")!;
    expect(getComputedStyle(title).color).toBe("rgb(217, 119, 6)");
    // Any other change renders the pages again, in the new theme.
    rerender(<TemplatePages data={{ ...data, theme: "amber", name: "Ada" }} lang="en" />);
    expect(container.querySelector(".resume-tc-name")!.textContent).toBe("Ada");
    expect(getComputedStyle(title).color).toBe("rgb(217, 119, 6)");
  });
});

describe("avatar picker", () => {
  function pick(input: HTMLInputElement, file: File) {
    Object.defineProperty(input, "files", { value: [file], configurable: true });
    fireEvent.change(input);
  }

  it("is a hidden file input first in the stack; non-images are ignored, each image pick calls back", async () => {
    const onAvatarChange = vi.fn();
    const { container } = render(
      <TemplatePages data={doc()} lang="en" onAvatarChange={onAvatarChange} />,
    );
    const stack = container.querySelector(".resume-page-stack")!;
    const input = stack.firstElementChild as HTMLInputElement;
    expect(input.tagName).toBe("INPUT");
    expect(input.type).toBe("file");
    expect(input.accept).toBe("image/*");
    expect(input.getAttribute("aria-hidden")).toBe("true");
    expect(input.tabIndex).toBe(-1);

    pick(input, new File(["%PDF-1.4"], "cv.pdf", { type: "application/pdf" }));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(onAvatarChange).not.toHaveBeenCalled();

    const image = new File([new Uint8Array([137, 80, 78, 71])], "me.png", { type: "image/png" });
    pick(input, image);
    await waitFor(() => expect(onAvatarChange).toHaveBeenCalledTimes(1));
    pick(input, image);
    await waitFor(() => expect(onAvatarChange).toHaveBeenCalledTimes(2));
    expect(onAvatarChange.mock.calls[0][0]).toMatch(/^data:image\/png;base64,/);
    // Without the shell storing it, the instance's cache shows the picked image.
    expect(container.querySelector("img.resume-avatar-image")?.getAttribute("src")).toBe(
      onAvatarChange.mock.calls[0][0],
    );
  });

  it("only page 1's avatar opens the chooser", () => {
    const { container } = render(<TemplatePages data={doc()} lang="en" />);
    const input = container.querySelector<HTMLInputElement>(".resume-avatar-input")!;
    const click = vi.spyOn(input, "click").mockImplementation(() => undefined);
    act(() => container.querySelector<HTMLButtonElement>(".resume-avatar-button")!.click());
    expect(click).toHaveBeenCalledTimes(1);
  });
});

describe("maker credit", () => {
  it("hands the maker's address to the bridge and never navigates", () => {
    const { container } = render(<TemplatePages data={doc()} lang="en" />);
    const link = container.querySelector<HTMLAnchorElement>(".resume-maker-credit")!;
    expect(link.getAttribute("href")).toBe("https://vitaloom.example/");
    expect(link.target).toBe("_blank");
    expect(link.rel).toBe("noopener noreferrer");
    expect(link.textContent).toBe("Designed by Vitaloom");
    const event = new MouseEvent("click", { bubbles: true, cancelable: true });
    act(() => {
      link.dispatchEvent(event);
    });
    expect(event.defaultPrevented).toBe(true);
    expect(bridge.openExternalUrl).toHaveBeenCalledWith("https://vitaloom.example/");
  });
});
