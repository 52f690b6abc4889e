import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { vitaloomToJsonResume, serializeJsonResume } from "./json-resume-export";
import { isJsonResume, jsonResumeToVitaloom } from "./json-resume-import";
import { displayDate, isoFromDisplay, splitSpan } from "./json-resume-shared";
import { normalizeResume } from "./normalize";
import type { JsonRecord } from "./json-resume-shared";

const fixture = JSON.parse(
  readFileSync(new URL("./testdata/json-resume.json", import.meta.url), "utf8"),
) as JsonRecord;
const sampleEn = JSON.parse(
  readFileSync(new URL("../public/resume/resume.en.json", import.meta.url), "utf8"),
) as unknown;

describe("isJsonResume", () => {
  it.each([
    [{ basics: {} }, true],
    [{ basics: { name: "A" }, work: [] }, true],
    [{ basics: {}, name: "ours" }, false],
    [{ basics: {}, mainSections: [] }, false],
    [{ work: [] }, false],
    [[{ basics: {} }], false],
    [null, false],
    ["basics", false],
  ])("%j → %s", (value, expected) => {
    expect(isJsonResume(value)).toBe(expected);
  });
});

describe("JSON Resume dates", () => {
  it.each([
    ["2014", "2014"],
    ["2014-06", "2014.06"],
    ["2014-06-29", "2014.06.29"],
    ["2014-06-29T08:00:00Z", "2014.06.29"],
    ["June 2014", "June 2014"],
    ["", ""],
  ])("shows %j as %j", (iso, shown) => {
    expect(displayDate(iso)).toBe(shown);
  });

  it.each([
    ["2014", "2014"],
    ["2014.06", "2014-06"],
    ["2014.6", "2014-06"],
    ["2014/06/29", "2014-06-29"],
    ["2014-06", "2014-06"],
    ["2014年6月", "2014-06"],
    ["2014年6月29日", "2014-06-29"],
    ["2014.13", undefined],
    ["c. 430 BC", undefined],
    ["Spring 2014", undefined],
  ])("reads %j as %j", (shown, iso) => {
    expect(isoFromDisplay(shown)).toBe(iso);
  });

  it.each([
    ["2016 - 2020", ["2016", "2020"]],
    ["2016-2020", ["2016", "2020"]],
    ["2019.03 – 2021.07", ["2019.03", "2021.07"]],
    ["2019.03 至 2020.01", ["2019.03", "2020.01"]],
    ["2019-03", undefined],
    ["1843", undefined],
  ])("splits the span %j", (span, ends) => {
    expect(splitSpan(span)).toEqual(ends);
  });
});

describe("jsonResumeToVitaloom", () => {
  it("maps every section of a JSON Resume file", () => {
    const document = jsonResumeToVitaloom(fixture, { lang: "en", template: "swissRail" });
    expect(document).toEqual({
      template: "swissRail",
      theme: "blue",
      // A portrait on the network is not loaded.
      avatarUrl: "",
      name: "Ada Lovelace",
      gender: "",
      title: "Analyst of the Engine",
      leftSections: [
        {
          title: "Contact",
          items: [
            { label: "", value: "ada@example.org", icon: "FaEnvelope" },
            { label: "", value: "+44 20 7946 0000", icon: "FaPhone" },
            { label: "", value: "https://ada.example.org", icon: "FaGlobe" },
            { label: "", value: "12 St James's Square, London, GB", icon: "FaMapMarkerAlt" },
            { label: "GitHub", value: "https://github.com/ada", icon: "FaGithub" },
            { label: "Mastodon", value: "@ada@example.social", icon: "FaMastodon" },
            { label: "Analytical Society", value: "https://society.example/ada", icon: "FaLink" },
          ],
        },
        {
          title: "Skills",
          items: [
            {
              label: "Mathematics (Master)",
              value: "Analysis, Bernoulli numbers",
              icon: "FaTools",
            },
            { label: "", value: "Poetry", icon: "FaTools" },
          ],
        },
        {
          title: "Languages",
          items: [
            { label: "English", value: "Native", icon: "FaLanguage" },
            { label: "", value: "French", icon: "FaLanguage" },
          ],
        },
        {
          title: "Interests",
          items: [
            { label: "Horses", value: "Riding", icon: "FaHeart" },
            { label: "", value: "Music", icon: "FaHeart" },
          ],
        },
      ],
      mainSections: [
        {
          title: "Summary",
          entries: [
            {
              title: "",
              subtitle: "",
              startDate: "",
              endDate: "",
              date: "",
              description: [
                "Writes programs for machines not yet built.",
                "Translates and annotates.",
              ],
            },
          ],
        },
        {
          title: "Work Experience",
          entries: [
            {
              title: "Programmer",
              subtitle: "Analytical Engine Project · London",
              startDate: "1842.10",
              endDate: "1843.09.05",
              date: "",
              description: [
                "Wrote the notes on the engine.",
                "First published program",
                "Note G computes Bernoulli numbers",
              ],
            },
            {
              title: "Mathematician",
              subtitle: "Self-employed",
              startDate: "1835",
              endDate: "Present",
              date: "",
              description: [],
            },
          ],
        },
        {
          title: "Volunteering",
          entries: [
            {
              title: "Guest",
              subtitle: "Royal Society",
              startDate: "1840.01.15",
              endDate: "1841",
              date: "",
              description: [],
            },
          ],
        },
        {
          title: "Education",
          entries: [
            {
              title: "Tutelage · Mathematics",
              subtitle: "Private tuition",
              startDate: "1829",
              endDate: "1834",
              date: "",
              description: ["Score: excellent", "Calculus", "Logic"],
            },
            {
              title: "Music",
              subtitle: "Home",
              startDate: "",
              endDate: "",
              date: "",
              description: [],
            },
          ],
        },
        {
          title: "Projects",
          entries: [
            {
              title: "Flying machine",
              subtitle: "Designer, Author",
              startDate: "1828",
              endDate: "1829",
              date: "",
              description: ["Studied bird anatomy.", "Wrote Flyology"],
            },
          ],
        },
        {
          title: "Awards",
          entries: [
            {
              title: "Honorary member",
              subtitle: "Society",
              startDate: "",
              endDate: "",
              date: "1844.03.01",
              description: ["For the notes."],
            },
          ],
        },
        {
          title: "Certificates",
          entries: [
            {
              title: "Certificate of merit",
              subtitle: "Board",
              startDate: "",
              endDate: "",
              date: "1838",
              description: [],
            },
          ],
        },
        {
          title: "Publications",
          entries: [
            {
              title: "Sketch of the Analytical Engine",
              subtitle: "Taylor's Scientific Memoirs",
              startDate: "",
              endDate: "",
              date: "1843.08",
              description: ["Translation with notes."],
            },
          ],
        },
        {
          title: "References",
          entries: [
            {
              title: "Charles Babbage",
              subtitle: "",
              startDate: "",
              endDate: "",
              date: "",
              description: ["The Enchantress of Numbers."],
            },
          ],
        },
      ],
    });
  });

  it("writes Chinese captions for a Chinese interface", () => {
    const document = jsonResumeToVitaloom(fixture, { lang: "zh" });
    expect(document.template).toBe("twoColumn");
    expect(document.leftSections.map((group) => group.title)).toEqual([
      "联系方式",
      "专业技能",
      "语言能力",
      "兴趣爱好",
    ]);
    expect(document.mainSections.map((section) => section.title)).toEqual([
      "个人简介",
      "工作经历",
      "志愿经历",
      "教育经历",
      "项目经历",
      "荣誉奖项",
      "资格证书",
      "发表作品",
      "推荐人",
    ]);
    expect(document.mainSections[1].entries[1].endDate).toBe("至今");
    expect(document.mainSections[3].entries[0].description[0]).toBe("成绩: excellent");
  });

  it("gives an empty, valid document for a file with basics only", () => {
    expect(jsonResumeToVitaloom({ basics: {} }, { lang: "en" })).toEqual(
      normalizeResume({ avatarUrl: "" }),
    );
  });

  it("skips missing, empty and wrongly typed fields without failing", () => {
    const document = jsonResumeToVitaloom(
      {
        basics: {
          name: 42,
          label: "  Engineer  ",
          email: ["not", "text"],
          image: "data:image/png;base64,AAAA",
          location: "Berlin",
          profiles: [null, "github", { network: "GitHub" }, { username: "nobody" }],
        },
        work: [null, 7, {}, { position: "Lead", highlights: "not a list" }],
        education: { institution: "not a list" },
        skills: [{ keywords: ["Go", 3, "", " Rust "] }, { level: "Expert" }],
        languages: [{ fluency: "Fluent" }],
        awards: [{ date: "2020-02" }],
        publications: [{ name: "Paper", releaseDate: "sometime in 2019" }],
      },
      { lang: "en" },
    );
    expect(document.name).toBe("");
    expect(document.title).toBe("Engineer");
    expect(document.avatarUrl).toBe("data:image/png;base64,AAAA");
    expect(document.leftSections).toEqual([
      {
        title: "Contact",
        items: [
          // Some files write the place as plain text.
          { label: "", value: "Berlin", icon: "FaMapMarkerAlt" },
          { label: "", value: "nobody", icon: "FaLink" },
        ],
      },
      {
        title: "Skills",
        items: [
          { label: "", value: "Go, Rust", icon: "FaTools" },
          { label: "", value: "Expert", icon: "FaTools" },
        ],
      },
      { title: "Languages", items: [{ label: "", value: "Fluent", icon: "FaLanguage" }] },
    ]);
    expect(document.mainSections).toEqual([
      {
        title: "Work Experience",
        entries: [
          {
            title: "Lead",
            subtitle: "",
            startDate: "",
            endDate: "",
            date: "",
            description: [],
          },
        ],
      },
      {
        title: "Awards",
        entries: [
          { title: "", subtitle: "", startDate: "", endDate: "", date: "2020.02", description: [] },
        ],
      },
      {
        title: "Publications",
        entries: [
          {
            title: "Paper",
            subtitle: "",
            startDate: "",
            endDate: "",
            date: "sometime in 2019",
            description: [],
          },
        ],
      },
    ]);
  });
});

describe("vitaloomToJsonResume", () => {
  it("keeps through a round trip what both formats hold", () => {
    const { resume, leftOut } = vitaloomToJsonResume(jsonResumeToVitaloom(fixture, { lang: "en" }));
    const basics = fixture.basics as JsonRecord;
    expect(resume).toEqual({
      $schema: fixture.$schema,
      basics: {
        ...basics,
        // Not loaded from the network, so not written back.
        image: undefined,
        // The document holds the place as one line of text.
        location: { address: "12 St James's Square, London, GB" },
        // Profiles are written as the document shows them: an address, or a user name.
        profiles: [
          { network: "GitHub", url: "https://github.com/ada" },
          { network: "Mastodon", username: "@ada@example.social" },
          { network: "Analytical Society", url: "https://society.example/ada" },
        ],
      },
      work: [
        {
          name: "Analytical Engine Project",
          position: "Programmer",
          location: "London",
          startDate: "1842-10",
          endDate: "1843-09-05",
          // A summary is a line like the highlights in the document.
          highlights: [
            "Wrote the notes on the engine.",
            "First published program",
            "Note G computes Bernoulli numbers",
          ],
        },
        { name: "Self-employed", position: "Mathematician", startDate: "1835" },
      ],
      volunteer: fixture.volunteer,
      education: [
        {
          institution: "Private tuition",
          area: "Mathematics",
          studyType: "Tutelage",
          startDate: "1829",
          endDate: "1834",
          score: "excellent",
          courses: ["Calculus", "Logic"],
        },
        { institution: "Home", area: "Music" },
      ],
      awards: fixture.awards,
      certificates: fixture.certificates,
      publications: fixture.publications,
      references: fixture.references,
      projects: [
        {
          name: "Flying machine",
          startDate: "1828",
          endDate: "1829",
          roles: ["Designer", "Author"],
          highlights: ["Studied bird anatomy.", "Wrote Flyology"],
        },
      ],
      skills: [
        { name: "Mathematics", level: "Master", keywords: ["Analysis", "Bernoulli numbers"] },
        { name: "Poetry" },
      ],
      languages: fixture.languages,
      interests: fixture.interests,
    });
    expect(JSON.parse(JSON.stringify(resume))).toEqual(resume);
    expect(leftOut).toEqual({
      fields: [],
      sideGroups: [],
      sideItems: [],
      mainSections: [],
      dates: [],
    });
  });

  it("converts the Chinese captions back as well", () => {
    const back = vitaloomToJsonResume(jsonResumeToVitaloom(fixture, { lang: "zh" }));
    const english = vitaloomToJsonResume(jsonResumeToVitaloom(fixture, { lang: "en" }));
    expect(back.resume).toEqual(english.resume);
  });

  it("reports what the English sample cannot place", () => {
    const { resume, leftOut } = vitaloomToJsonResume(normalizeResume(sampleEn));
    expect(leftOut.fields).toEqual(["gender", "portrait"]);
    // Its contact items sit in "Personal Details": placed by their icons, the rest reported.
    expect((resume.basics as JsonRecord).email).toBe("mozi@mohist.example");
    expect(leftOut.sideItems).toContain("c. 468 BC – c. 376 BC");
    expect(leftOut.mainSections).toEqual(["Teaching & Leadership"]);
    expect(leftOut.dates).toContain("c. 430 BC");
    expect(Object.keys(resume)).toEqual(
      expect.arrayContaining(["basics", "work", "projects", "awards", "publications"]),
    );
  });

  it.each([
    ["2016 - 2020", { startDate: "2016", endDate: "2020" }],
    ["2019.03", { startDate: "2019-03" }],
  ])("reads a ready-made span %j in `date`", (date, expected) => {
    const { resume } = vitaloomToJsonResume(
      normalizeResume({
        mainSections: [{ title: "Experience", entries: [{ title: "Lead", date }] }],
      }),
    );
    expect(resume.work).toEqual([{ position: "Lead", ...expected }]);
  });

  it("writes two-space JSON with a final line feed", () => {
    expect(serializeJsonResume({ basics: { name: "Å" } })).toBe(
      '{\n  "basics": {\n    "name": "Å"\n  }\n}\n',
    );
  });
});
