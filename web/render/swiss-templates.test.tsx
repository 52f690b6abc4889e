// @vitest-environment jsdom
import { cleanup, fireEvent, render } from "@testing-library/react";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { afterEach, describe, expect, it, vi } from "vitest";
import {
  createDefaultResume,
  normalizeResume,
  type Lang,
  type MainEntry,
  type ResumeData,
} from "../document";
import type { TemplateId } from "../document/template-catalogue";
import { TemplatePages } from "./template-pages";

vi.mock("../host/bridge", () => ({ openExternalUrl: vi.fn(() => Promise.resolve()) }));

afterEach(cleanup);

type SwissId = Extract<TemplateId, "swissStatement" | "swissRail" | "swissModular">;
const swissIds: SwissId[] = ["swissStatement", "swissRail", "swissModular"];

const entry = (fields: Partial<MainEntry>): MainEntry => ({
  title: "",
  subtitle: "",
  startDate: "",
  endDate: "",
  date: "",
  description: [],
  ...fields,
});

function doc(template: SwissId, fields: Partial<ResumeData> = {}): ResumeData {
  return { ...createDefaultResume(), avatarUrl: "", template, ...fields };
}

function sample(lang: Lang): ResumeData {
  const text = readFileSync(join(__dirname, "../public/resume", `resume.${lang}.json`), "utf8");
  return normalizeResume(JSON.parse(text));
}

/** The page-1 sheet of a rendered document. */
function firstPage(data: ResumeData, lang: Lang, onAvatarChange?: (url: string) => void) {
  const { container } = render(
    <TemplatePages data={data} lang={lang} onAvatarChange={onAvatarChange} />,
  );
  return container.querySelector<HTMLElement>('.resume-page[data-page-index="0"]')!;
}

const texts = (root: ParentNode, selector: string) =>
  [...root.querySelectorAll(selector)].map((element) => element.textContent);

describe("Swiss Statement contact group", () => {
  it("leaves the Chinese sample's 基础信息 out of the aside and shows its details in the card", () => {
    const page = firstPage({ ...sample("zh"), template: "swissStatement" }, "zh");
    expect(texts(page, ".resume-sws-aside .resume-sw-label")).toEqual([
      "社交与学术主页",
      "核心技能与专长",
      "思想主张与语言",
    ]);
    const card = page.querySelector(".resume-sws-card")!;
    expect(texts(card, ".resume-sw-row-tag")).toEqual(["邮箱", "地址"]);
    expect(texts(card, ".resume-sw-row-value")).toEqual([
      "mozi@mohist.example",
      "鲁国（今山东滕州）",
    ]);
  });

  it("keeps all four English sample groups in the aside (Personal Details is no contact title)", () => {
    const page = firstPage({ ...sample("en"), template: "swissStatement" }, "en");
    expect(texts(page, ".resume-sws-aside .resume-sw-label")).toEqual([
      "Personal Details",
      "Links & Publications",
      "Core Competencies",
      "Philosophy & Languages",
    ]);
    expect(texts(page, ".resume-sws-card .resume-sw-row-tag")).toEqual(["EMAIL", "LOC"]);
  });

  it("leaves out only the first contact-titled group", () => {
    const group = (title: string) => ({ title, items: [{ value: "x", icon: "FaCode" }] });
    const page = firstPage(
      doc("swissStatement", {
        leftSections: [group("Skills"), group(" contact "), group("Basics")],
      }),
      "en",
    );
    expect(texts(page, ".resume-sws-aside .resume-sw-label")).toEqual(["Skills", "Basics"]);
  });
});

describe("header fallbacks and empty parts", () => {
  const fallbacks: [SwissId, string, Record<Lang, string>][] = [
    [
      "swissStatement",
      ".resume-sws-identity .resume-sw-eyebrow",
      { zh: "个人简介", en: "Profile" },
    ],
    ["swissRail", ".resume-swr-job-title", { zh: "职业方向", en: "Professional focus" }],
    ["swissModular", ".resume-swm-job-title", { zh: "候选人", en: "Candidate" }],
  ];
  it.each(fallbacks)("%s shows its fallback for an empty job title", (id, selector, expected) => {
    for (const lang of ["zh", "en"] as const) {
      for (const title of ["", "  "]) {
        const page = firstPage(doc(id, { title }), lang);
        expect(texts(page, selector)).toEqual([expected[lang]]);
        cleanup();
      }
    }
    const page = firstPage(doc(id, { title: "Architect" }), "en");
    expect(texts(page, selector)).toEqual(["Architect"]);
  });

  it("Modular's eyebrow reads Resume / 简历; Statement shows the gender only when given", () => {
    expect(texts(firstPage(doc("swissModular"), "zh"), ".resume-sw-eyebrow")).toEqual(["简历"]);
    expect(texts(firstPage(doc("swissModular"), "en"), ".resume-sw-eyebrow")).toEqual(["Resume"]);
    expect(firstPage(doc("swissStatement"), "en").querySelector(".resume-sws-gender")).toBeNull();
    expect(
      texts(firstPage(doc("swissStatement", { gender: "男" }), "zh"), ".resume-sws-gender"),
    ).toEqual(["男"]);
  });

  it("without contact details: Statement's card and heading and Modular's box stay, Rail shows nothing", () => {
    const statement = firstPage(doc("swissStatement"), "zh");
    expect(texts(statement, ".resume-sws-card-heading")).toEqual(["联系方式"]);
    expect(statement.querySelector(".resume-sws-card .resume-sw-row")).toBeNull();
    const modular = firstPage(doc("swissModular"), "en");
    const box = modular.querySelector(".resume-swm-contact-box")!;
    expect(box).not.toBeNull();
    expect(box.childElementCount).toBe(0);
    const rail = firstPage(doc("swissRail"), "en");
    expect(rail.querySelector(".resume-swr-contacts")!.childElementCount).toBe(0);
  });

  it.each<SwissId>(["swissRail", "swissModular"])(
    "%s leaves out the group grid without side groups, and shows every group with them",
    (id) => {
      expect(firstPage(doc(id), "en").querySelector(".resume-sw-groups")).toBeNull();
      cleanup();
      const groups = ["Contact", "A", "B"].map((title) => ({
        title,
        items: [{ value: title, icon: "" }],
      }));
      const page = firstPage(doc(id, { leftSections: groups }), "en");
      // Rows of two; the contact group is one of them.
      expect(
        [...page.querySelectorAll(".resume-sw-group-row")].map((row) =>
          texts(row, ".resume-sw-label"),
        ),
      ).toEqual([["Contact", "A"], ["B"]]);
    },
  );
});

describe("entries and side items", () => {
  it("Modular shows an em dash for an entry without any date, the date text otherwise", () => {
    const page = firstPage(
      doc("swissModular", {
        mainSections: [
          {
            title: "Work",
            entries: [
              entry({ title: "Undated" }),
              entry({ title: "Started", startDate: "2020" }),
              entry({ title: "Dated", date: "2019", startDate: "2001" }),
            ],
          },
        ],
      }),
      "en",
    );
    expect(texts(page, ".resume-swm-date")).toEqual(["—", "2020 - ", "2019"]);
  });

  it.each(swissIds)(
    "%s: no lines → nothing, one → a paragraph, several → square-marked items",
    (id) => {
      const page = firstPage(
        doc(id, {
          mainSections: [
            {
              title: "Work",
              entries: [
                entry({ title: "None", description: ["", ""] }),
                entry({ title: "One", description: ["", "Only line"] }),
                entry({ title: "Many", description: ["First", "", "Second", "Third"] }),
              ],
            },
          ],
        }),
        "en",
      );
      const entries = [...page.querySelectorAll(".resume-section-entry")];
      expect(
        entries.map((e) => e.querySelectorAll(".resume-sw-paragraph, .resume-sw-line").length),
      ).toEqual([0, 1, 3]);
      expect(texts(entries[1], ".resume-sw-paragraph")).toEqual(["Only line"]);
      expect(texts(entries[2], ".resume-sw-line")).toEqual(["First", "Second", "Third"]);
      expect(entries[2].querySelectorAll(".resume-sw-line > .resume-sw-square")).toHaveLength(3);
    },
  );

  it("tags side items by label or icon, and shows untagged items as plain lines", () => {
    const page = firstPage(
      doc("swissRail", {
        leftSections: [
          {
            title: "Misc",
            items: [
              { label: "Organization", value: "Mohists", icon: "FaUsers" },
              { value: "Lu", icon: "FaMapMarkerAlt" },
              { value: "468 BC", icon: "FaCalendarAlt" },
            ],
          },
        ],
      }),
      "en",
    );
    const group = page.querySelector(".resume-sw-group")!;
    expect(texts(group, ".resume-sw-row-tag")).toEqual(["ORGANIZA", "LOC"]);
    expect(texts(group, ".resume-sw-plain")).toEqual(["468 BC"]);
  });

  it("a section's label shares the unbreakable block with the head of its first entry", () => {
    const sections = [
      {
        title: "Work",
        entries: [entry({ title: "A", description: ["1", "2"] }), entry({ title: "B" })],
      },
    ];
    const keepOf: Record<SwissId, string> = {
      swissStatement: ".resume-sws-entry-first > .resume-sw-keep",
      swissRail: ".resume-swr-section > .resume-sw-keep",
      swissModular: ".resume-swm-section > .resume-sw-keep",
    };
    for (const id of swissIds) {
      const keep = firstPage(doc(id, { mainSections: sections }), "en").querySelector(keepOf[id])!;
      expect(texts(keep, ".resume-sw-label"), id).toEqual(["Work"]);
      expect(texts(keep, ".resume-sw-entry-title"), id).toEqual(["A"]);
      cleanup();
    }
  });
});

describe("portrait tile", () => {
  it.each(swissIds)(
    "%s: placeholder text, a button that opens the chooser, the stored image",
    (id) => {
      const onAvatarChange = vi.fn();
      const { container } = render(
        <TemplatePages
          data={doc(id, { mainSections: [{ title: "W", entries: [entry({ title: "A" })] }] })}
          lang="zh"
          onAvatarChange={onAvatarChange}
        />,
      );
      const tile = container.querySelector(".resume-sw-avatar")!;
      expect(tile.textContent).toBe("照片");
      const button = tile.querySelector("button")!;
      expect(button.getAttribute("aria-label")).toBe("上传头像");
      const input = container.querySelector<HTMLInputElement>(
        ".resume-page-stack > input[type=file]",
      )!;
      const click = vi.spyOn(input, "click");
      fireEvent.click(button);
      expect(click).toHaveBeenCalledTimes(1);
      cleanup();
      const page = firstPage(doc(id, { avatarUrl: "/resume/uifaces-avatar.jpg" }), "en");
      expect(page.querySelector(".resume-sw-avatar img")?.getAttribute("src")).toBe(
        "/resume/uifaces-avatar.jpg",
      );
      expect(page.querySelector(".resume-sw-avatar")?.textContent).toBe("");
    },
  );
});
