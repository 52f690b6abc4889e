// @vitest-environment jsdom
import { cleanup, render, waitFor } from "@testing-library/react";
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import {
  createDefaultResume,
  normalizeResume,
  type Lang,
  type MainEntry,
  type ResumeData,
} from "../document";
import { setIconSetLoader, type IconSetFile } from "./icons";
import { TemplatePages } from "./template-pages";

vi.mock("../host/bridge", () => ({ openExternalUrl: vi.fn(() => Promise.resolve()) }));

// Under jsdom module URLs are not file URLs: paths are taken from the working tree, and the
// glyph tables (build outputs) are generated and read from disk instead of fetched.
const repoPath = (path: string) => join(process.cwd(), path);

beforeAll(() => {
  execFileSync(process.execPath, ["scripts/generate-icons.mjs"], { cwd: process.cwd() });
  setIconSetLoader((set) =>
    Promise.resolve(
      JSON.parse(readFileSync(repoPath(`web/public/icons/${set}.json`), "utf8")) as IconSetFile,
    ),
  );
});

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

function sample(lang: Lang, template: ResumeData["template"]): ResumeData {
  const text = readFileSync(repoPath(`web/public/resume/resume.${lang}.json`), "utf8");
  return { ...normalizeResume(JSON.parse(text)), template };
}

const texts = (root: ParentNode, selector: string) =>
  [...root.querySelectorAll(selector)].map((element) => element.textContent);

const page1 = (container: HTMLElement) =>
  container.querySelector<HTMLElement>('.resume-page[data-page-index="0"]')!;

describe("Minimal Ledger", () => {
  it("shows no portrait and no file input, even with a portrait in the document", () => {
    const { container } = render(
      <TemplatePages
        data={doc({ template: "minimalLedger", avatarUrl: "/resume/uifaces-avatar.jpg" })}
        lang="en"
        onAvatarChange={() => undefined}
      />,
    );
    expect(container.querySelector("img:not(.resume-maker-credit img), input, button")).toBeNull();
    expect(container.querySelector(".resume-page-stack")!.firstElementChild!.tagName).toBe(
      "SECTION",
    );
  });

  it.each([
    ["zh", "求职者"],
    ["en", "Candidate"],
  ] as const)("replaces an empty job title (%s)", (lang, fallback) => {
    const { container } = render(
      <TemplatePages data={doc({ template: "minimalLedger", name: "A" })} lang={lang} />,
    );
    expect(texts(page1(container), ".resume-ml-job-title")).toEqual([fallback]);
  });

  it("lists phone, e-mail and location in the header, never the web site", () => {
    const { container } = render(
      <TemplatePages
        data={doc({
          template: "minimalLedger",
          leftSections: [
            {
              title: "Links",
              items: [
                { label: "Web", value: "https://site.example", icon: "FaGlobe" },
                { label: "", value: "Lu", icon: "FaMapMarkerAlt" },
                { label: "", value: "m@x.example", icon: "FaEnvelope" },
                { label: "", value: "123", icon: "FaPhone" },
              ],
            },
          ],
        })}
        lang="en"
      />,
    );
    expect(texts(page1(container), ".resume-ml-contacts > *")).toEqual([
      "123",
      "m@x.example",
      "Lu",
    ]);
  });

  it("labels rows: main sections as stored (empty ones too), then side groups with fixed labels", () => {
    const { container } = render(<TemplatePages data={sample("zh", "minimalLedger")} lang="zh" />);
    const labels = texts(page1(container), ".resume-ml-label");
    expect(labels).toEqual([
      "简介",
      "核心履历与身份",
      "重点项目与止楚攻宋传奇",
      "著作与学术贡献",
      "教育与传承",
      "后世荣誉与评价",
      "基础信息",
      "社交与学术主页",
      "技能",
      "语言",
    ]);
    // The contact group is a row of its own, its three items in the two-column grid.
    const rows = page1(container).querySelectorAll(".resume-ml-row");
    expect(rows[6].querySelectorAll(".resume-ml-items > .resume-ml-item")).toHaveLength(3);

    const english = render(<TemplatePages data={sample("en", "minimalLedger")} lang="en" />);
    expect(texts(page1(english.container), ".resume-ml-label").slice(6)).toEqual([
      "Personal Details",
      "Links & Publications",
      "Core Competencies",
      "Languages",
    ]);
  });

  it("gives a main section without entries a row with its label alone", () => {
    const { container } = render(
      <TemplatePages
        data={doc({ template: "minimalLedger", mainSections: [{ title: "Awards", entries: [] }] })}
        lang="en"
      />,
    );
    const row = page1(container).querySelector(".resume-ml-row")!;
    expect(row.querySelector(".resume-ml-label")!.textContent).toBe("Awards");
    expect(row.querySelector(".resume-ml-content")!.childElementCount).toBe(0);
  });

  it("shows an entry's parts: title always, dates, subtitle, paragraph or dot rows", () => {
    const { container } = render(
      <TemplatePages
        data={doc({
          template: "minimalLedger",
          mainSections: [
            {
              title: "Work",
              entries: [
                entry({ startDate: "2020", description: ["", "only"] }),
                entry({ title: "B", subtitle: "Sub", date: "2019", description: ["x", "", "y"] }),
              ],
            },
          ],
        })}
        lang="en"
      />,
    );
    const entries = page1(container).querySelectorAll(".resume-ml-entry");
    expect(texts(entries[0], ".resume-lp-entry-head > *")).toEqual(["", "2020 - "]);
    expect(texts(entries[0], ".resume-ml-paragraph")).toEqual(["only"]);
    expect(entries[0].querySelector(".resume-ml-subtitle, .resume-ml-dot-row")).toBeNull();
    expect(texts(entries[1], ".resume-lp-entry-head > *")).toEqual(["B", "2019"]);
    expect(texts(entries[1], ".resume-ml-subtitle")).toEqual(["Sub"]);
    expect(texts(page1(container), ".resume-ml-dot-text")).toEqual(["x", "y"]);
    // Head, subtitle and first line stay together.
    expect(texts(entries[1], ".resume-ml-dot-text")).toEqual(["x"]);
    // The first entry shares the unbreakable lead block with the row's label.
    expect(texts(page1(container), ".resume-ml-row-lead .resume-lp-entry-title")).toEqual([""]);
  });

  it("shows a side item as label and value, or the value alone in the label's place", () => {
    const { container } = render(
      <TemplatePages
        data={doc({
          template: "minimalLedger",
          leftSections: [
            {
              title: "Links",
              items: [
                { label: "Page", value: "a very long value ".repeat(20), icon: "FaBook" },
                { label: "", value: "Alone", icon: "FaBook" },
              ],
            },
          ],
        })}
        lang="en"
      />,
    );
    const items = page1(container).querySelectorAll(".resume-ml-item");
    expect([...items[0].children].map((child) => child.className)).toEqual([
      "resume-ml-item-lead",
      "resume-ml-item-value",
    ]);
    expect([...items[1].children].map((child) => child.textContent)).toEqual(["Alone"]);
  });
});

describe("Profile Mosaic", () => {
  it("Chinese sample: the panel lists the contact group's items with icons, no labels", async () => {
    const { container } = render(<TemplatePages data={sample("zh", "profileMosaic")} lang="zh" />);
    const panel = page1(container).querySelector(".resume-pm-panel")!;
    expect(texts(panel, ".resume-pm-contact-heading")).toEqual(["联系方式"]);
    expect(texts(panel, ".resume-pm-contact")).toEqual([
      "鲁国（今山东滕州）",
      "mozi@mohist.example",
      "约前 468 年 — 约前 376 年",
    ]);
    expect(panel.querySelectorAll(".resume-pm-contact-row")).toHaveLength(3);
    await waitFor(() =>
      expect(panel.querySelectorAll(".resume-pm-contact-row > svg")).toHaveLength(3),
    );
    expect(panel.querySelector(".resume-pm-contact-row > svg")!.getAttribute("width")).toBe("11px");
    expect(texts(page1(container), ".resume-pm-side .resume-pm-heading")).toEqual([
      "社交与学术主页",
      "核心技能与专长",
      "思想主张与语言",
    ]);
  });

  it("English sample: e-mail then location by icon; the first side group stays in the column", () => {
    const { container } = render(<TemplatePages data={sample("en", "profileMosaic")} lang="en" />);
    const panel = page1(container).querySelector(".resume-pm-panel")!;
    expect(texts(panel, ".resume-pm-contact-heading")).toEqual(["Contact"]);
    expect(texts(panel, ".resume-pm-contact")).toEqual([
      "mozi@mohist.example",
      "State of Lu (today Tengzhou, Shandong)",
    ]);
    expect(panel.querySelector(".resume-pm-contact-row")).toBeNull();
    expect(texts(page1(container), ".resume-pm-side .resume-pm-heading")[0]).toBe(
      "Personal Details",
    );
  });

  it.each([
    ["zh", "求职者", "照片"],
    ["en", "Candidate", "Photo"],
  ] as const)(
    "%s: empty title fallback and placeholder; header on page 1 only",
    (lang, title, photo) => {
      const { container } = render(
        <TemplatePages data={doc({ template: "profileMosaic" })} lang={lang} />,
      );
      expect(texts(container, ".resume-pm-job-title")).toEqual([title]);
      expect(texts(container, ".resume-pm-avatar")).toEqual([photo]);
      expect(container.querySelectorAll(".resume-pm-header")).toHaveLength(1);
      expect(page1(container).querySelector(".resume-pm-header button")).not.toBeNull();
      // The hidden file input comes first in the stack.
      expect(container.querySelector(".resume-page-stack")!.firstElementChild!.tagName).toBe(
        "INPUT",
      );
    },
  );

  it("shows side items as label: value, and entry lines as paragraphs", () => {
    const { container } = render(
      <TemplatePages
        data={doc({
          template: "profileMosaic",
          leftSections: [
            {
              title: "Tools",
              items: [
                { label: "Editor", value: "Vim", icon: "FaCode" },
                { label: "", value: "Git", icon: "FaCode" },
              ],
            },
          ],
          mainSections: [
            {
              title: "Work",
              entries: [entry({ title: "", subtitle: "Sub", description: ["a", "", "b"] })],
            },
            { title: "Empty", entries: [] },
          ],
        })}
        lang="en"
      />,
    );
    expect(texts(page1(container), ".resume-pm-item")).toEqual(["Editor: Vim", "Git"]);
    expect(texts(page1(container), ".resume-pm-paragraph")).toEqual(["a", "b"]);
    // The section head is kept together with the first entry's head, subtitle and line.
    expect(
      texts(
        page1(container),
        ".resume-lp-keep > .resume-pm-section-head, .resume-lp-keep > .resume-pm-subtitle",
      ),
    ).toEqual(["Work", "Sub"]);
    expect(texts(page1(container), ".resume-pm-main .resume-pm-heading")).toEqual([
      "Work",
      "Empty",
    ]);
  });
});
