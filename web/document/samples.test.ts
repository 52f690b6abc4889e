import { readFileSync } from "node:fs";
import { afterEach, describe, expect, it, vi } from "vitest";
import { normalizeResume } from "./normalize";
import { defaultResume, samplePortraitUrl } from "./resume-model";
import {
  loadLanguageSample,
  loadSampleResume,
  prefetchSample,
  takeSettledSample,
  rememberedTemplate,
  rememberSelectedTemplate,
  resetToSample,
  sampleUrl,
  selectedTemplateKey,
} from "./samples";
import { serializeResume } from "./serialize";
import type { Lang } from "./texts";

const langs: Lang[] = ["zh", "en"];
const raw = (lang: Lang) =>
  readFileSync(new URL(`../public/resume/resume.${lang}.json`, import.meta.url), "utf8");

// What both samples must hold, item for item.
const sideGroups = [
  {
    zh: "基础信息",
    en: "Personal Details",
    labels: false,
    icons: ["FaMapMarkerAlt", "FaEnvelope", "FaCalendarAlt"],
  },
  { zh: "社交与学术主页", en: "Links & Publications", labels: true, icons: ["FaBook", "FaScroll"] },
  {
    zh: "核心技能与专长",
    en: "Core Competencies",
    labels: false,
    icons: ["FaCogs", "FaShieldAlt", "FaLightbulb", "FaComments", "FaUsers"],
  },
  {
    zh: "思想主张与语言",
    en: "Philosophy & Languages",
    labels: true,
    icons: ["FaHeart", "FaBalanceScale", "FaLanguage"],
  },
];

const span = ["title", "subtitle", "startDate", "endDate", "description"];
const dated = ["title", "date", "description"];
const mainGroups = [
  { zh: "简介", en: "Executive Summary", fields: ["description"], lines: [2] },
  { zh: "核心履历与身份", en: "Professional Experience", fields: span, lines: [3, 2, 2] },
  {
    zh: "重点项目与止楚攻宋传奇",
    en: "Key Projects & Historical Achievements",
    fields: dated,
    lines: [2, 2, 2],
  },
  {
    zh: "著作与学术贡献",
    en: "Major Works & Scholarly Contributions",
    fields: dated,
    lines: [1, 1],
  },
  { zh: "教育与传承", en: "Teaching & Leadership", fields: span, lines: [2] },
  { zh: "后世荣誉与评价", en: "Honors & Historic Impact", fields: dated, lines: [1, 1] },
];

// Description line lengths: short Chinese lines, long English ones that exercise pagination.
const lineLengths: Record<Lang, [number, number]> = { zh: [28, 66], en: [130, 250] };

describe.each(langs)("the %s sample file", (lang) => {
  const text = raw(lang);
  const parsed = JSON.parse(text) as Record<string, unknown>;
  const resume = normalizeResume(parsed);

  it("is CRLF text with two-space indentation in another key order than the file form", () => {
    expect(text.replace(/\r\n/g, "")).not.toMatch(/[\r\n]/);
    expect(text.split("\r\n")[1]).toMatch(/^ {2}"/);
    expect(Object.keys(parsed)).not.toEqual(Object.keys(resume));
    const reordered = JSON.stringify(JSON.parse(serializeResume(resume)), null, 2);
    expect(text.replace(/\r\n/g, "\n").trimEnd()).not.toBe(reordered);
  });

  it("loses nothing to normalisation", () => {
    // Same content once both sides are written in the normalised key order.
    const filled = JSON.parse(JSON.stringify(parsed), (_key, value) => {
      if (value && typeof value === "object" && "icon" in value) return { label: "", ...value };
      if (value && typeof value === "object" && "description" in value)
        return { title: "", subtitle: "", startDate: "", endDate: "", date: "", ...value };
      return value;
    });
    expect(normalizeResume(filled)).toEqual(resume);
    expect(resume).toMatchObject({ template: "twoColumn", theme: "blue" });
    expect(resume.avatarUrl).toBe(samplePortraitUrl);
    expect(resume.gender).toBe(lang === "zh" ? "男" : "Male");
    expect(resume.name).not.toBe("");
    expect(resume.title).not.toMatch(/^$|\n/);
  });

  it("has the side groups with their item counts, labels and icons", () => {
    const groups = parsed.leftSections as { title: string; items: Record<string, string>[] }[];
    expect(groups.map((group) => group.title)).toEqual(sideGroups.map((group) => group[lang]));
    groups.forEach((group, index) => {
      const expected = sideGroups[index]!;
      expect(group.items.map((item) => item.icon)).toEqual(expected.icons);
      for (const item of group.items) {
        expect(item.value).not.toBe("");
        expect("label" in item && item.label !== "").toBe(expected.labels);
      }
    });
  });

  it("has the main groups with their entry shapes and description lines", () => {
    const groups = parsed.mainSections as { title: string; entries: Record<string, unknown>[] }[];
    expect(groups.map((group) => group.title)).toEqual(mainGroups.map((group) => group[lang]));
    groups.forEach((group, index) => {
      const expected = mainGroups[index]!;
      expect(group.entries.map((entry) => (entry.description as string[]).length)).toEqual(
        expected.lines,
      );
      for (const entry of group.entries) {
        expect(Object.keys(entry).sort()).toEqual([...expected.fields].sort());
        for (const field of expected.fields.filter((name) => name !== "description")) {
          expect(entry[field]).not.toBe("");
        }
        const [shortest, longest] = lineLengths[lang];
        for (const line of entry.description as string[]) {
          expect(line.length, line).toBeGreaterThanOrEqual(shortest);
          expect(line.length, line).toBeLessThanOrEqual(longest);
          expect(line).toBe(line.trim());
        }
      }
    });
  });
});

describe("the two samples", () => {
  const zh = normalizeResume(JSON.parse(raw("zh")));
  const en = normalizeResume(JSON.parse(raw("en")));

  it("share the e-mail address and no phone or web icon", () => {
    const contact = (resume: typeof zh) => resume.leftSections[0]!.items[1]!.value;
    expect(contact(zh)).toBe(contact(en));
    expect(contact(zh)).toMatch(/@[a-z]+\.example$/);
    const icons = zh.leftSections.flatMap((group) => group.items.map((item) => item.icon));
    expect(icons).not.toContain("FaPhone");
    expect(icons).not.toContain("FaGlobe");
  });

  it("date the same entries, one of them from the early years", () => {
    const dates = (resume: typeof zh) =>
      resume.mainSections.flatMap((group) =>
        group.entries.map((entry) => [entry.startDate, entry.endDate, entry.date].map(Boolean)),
      );
    expect(dates(zh)).toEqual(dates(en));
    const starts = (resume: typeof zh) =>
      resume.mainSections.flatMap((group) => group.entries.map((entry) => entry.startDate));
    expect(starts(zh)).toContain("早年");
    expect(starts(en)).toContain("Early years");
  });
});

describe("sample loads", () => {
  const served = (status = 200, body?: string) =>
    vi.fn(async (url: string) => {
      const lang = url.endsWith("resume.zh.json") ? "zh" : "en";
      return { ok: status >= 200 && status < 300, text: async () => body ?? raw(lang) };
    });
  const memory = (initial?: string) => {
    const values = new Map<string, string>(initial ? [[selectedTemplateKey, initial]] : []);
    return {
      getItem: (key: string) => values.get(key) ?? null,
      setItem: (key: string, value: string) => void values.set(key, value),
    };
  };

  afterEach(() => vi.restoreAllMocks());

  it("fetch the language's sample from the page origin and normalise it", async () => {
    const fetch = served();
    const resume = await loadSampleResume("en", { fetch });
    expect(fetch).toHaveBeenCalledWith("/resume/resume.en.json");
    expect(sampleUrl("zh")).toBe("/resume/resume.zh.json");
    expect(resume.leftSections[0]!.title).toBe("Personal Details");
    await expect(loadSampleResume("zh", { fetch: served(404) })).rejects.toThrow(
      "Failed to load resume.zh.json",
    );
  });

  it.each([
    { stored: undefined, template: "twoColumn" },
    { stored: "", template: "twoColumn" },
    { stored: "headerBand", template: "headerBand" },
    { stored: "HeaderBand", template: "twoColumn" },
  ])("at start and on language change use the remembered template $stored", async (row) => {
    const resume = await loadLanguageSample("zh", { fetch: served(), storage: memory(row.stored) });
    expect(resume.template).toBe(row.template);
    expect(resume.leftSections[0]!.title).toBe("基础信息");
  });

  it.each([
    ["a failed request", served(500)],
    ["malformed JSON", served(200, "{")],
    ["a value the normaliser rejects", served(200, "null")],
  ])("fall back to the empty document after %s", async (_, fetch) => {
    const log = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const resume = await loadLanguageSample("en", { fetch, storage: memory("swissRail") });
    expect(resume).toEqual({ ...defaultResume, template: "swissRail" });
    expect(log).toHaveBeenCalledWith("Failed to load resume:", expect.any(Error));

    const reset = await resetToSample("en", "minimalLedger", { fetch, storage: memory() });
    expect(reset).toEqual({ ...defaultResume, template: "minimalLedger" });
    expect(log).toHaveBeenCalledWith(
      "Failed to reset resume from default file:",
      expect.any(Error),
    );
  });

  it("take a read started early once, with the template remembered when taken", async () => {
    const fetch = served();
    prefetchSample("en", { fetch });
    prefetchSample("en", { fetch });
    expect(fetch).toHaveBeenCalledTimes(1);
    const storage = memory();
    rememberSelectedTemplate("swissModular", { storage });
    const first = await loadLanguageSample("en", { fetch, storage });
    expect(first.template).toBe("swissModular");
    expect(first.leftSections[0]!.title).toBe("Personal Details");
    expect(fetch).toHaveBeenCalledTimes(1);
    // The early read is used up: the next load reads again.
    await loadLanguageSample("en", { fetch, storage });
    expect(fetch).toHaveBeenCalledTimes(2);
  });

  it("offer a read started early to the first render only once it has come back well", async () => {
    const fetch = served();
    const read = prefetchSample("en", { fetch });
    expect(takeSettledSample("en")).toBeUndefined();
    await read;
    const storage = memory();
    rememberSelectedTemplate("headerBand", { storage });
    const taken = takeSettledSample("en", { storage });
    expect(taken?.template).toBe("headerBand");
    expect(taken?.leftSections[0]!.title).toBe("Personal Details");
    // Taken once: the start-up load and a second take both read again.
    expect(takeSettledSample("en", { storage })).toBeUndefined();
    await loadLanguageSample("en", { fetch, storage });
    expect(fetch).toHaveBeenCalledTimes(2);

    const log = vi.spyOn(console, "error").mockImplementation(() => undefined);
    await prefetchSample("zh", { fetch: served(500) }).catch(() => undefined);
    expect(takeSettledSample("zh")).toBeUndefined();
    await loadLanguageSample("zh", { fetch: served(), storage: memory() });
    expect(log).toHaveBeenCalledWith("Failed to load resume:", expect.any(Error));
  });

  it("report an early read that failed when it is taken", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => undefined);
    prefetchSample("zh", { fetch: served(500) });
    const resume = await loadLanguageSample("zh", { fetch: served(), storage: memory() });
    expect(resume).toEqual(defaultResume);
    expect(log).toHaveBeenCalledWith("Failed to load resume:", expect.any(Error));
  });

  it("Load Sample keeps the live template and ignores the remembered one", async () => {
    const storage = memory("headerBand");
    const resume = await resetToSample("en", "swissRail", { fetch: served(), storage });
    expect(resume).toEqual({
      ...normalizeResume(JSON.parse(raw("en"))),
      template: "swissRail",
    });
  });

  it("remember the chosen template for the run", () => {
    const storage = memory();
    expect(rememberedTemplate({ storage })).toBeUndefined();
    rememberSelectedTemplate("profileMosaic", { storage });
    expect(storage.getItem(selectedTemplateKey)).toBe("profileMosaic");
    expect(rememberedTemplate({ storage })).toBe("profileMosaic");
    const broken = {
      getItem: () => {
        throw new Error("denied");
      },
      setItem: () => {
        throw new Error("denied");
      },
    };
    expect(() => rememberSelectedTemplate("swissRail", { storage: broken })).not.toThrow();
    expect(rememberedTemplate({ storage: broken })).toBeUndefined();
  });
});
