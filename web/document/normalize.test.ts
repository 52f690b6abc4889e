import { describe, expect, it } from "vitest";
import { loadResumeKeepingAvatar, normalizeResume } from "./normalize";

const empty = {
  template: "twoColumn",
  theme: "blue",
  avatarUrl: "",
  name: "",
  gender: "",
  title: "",
  leftSections: [],
  mainSections: [],
};

describe("normalizeResume", () => {
  it.each([
    ["an empty array", []],
    ["an empty object", {}],
    [
      "wrong types everywhere",
      { template: 3, theme: null, name: 1, leftSections: {}, mainSections: "x" },
    ],
  ])("defaults every field for %s", (_, input) => {
    expect(normalizeResume(input)).toEqual(empty);
  });

  it.each([null, 0, 42, "text", "", true, false, undefined])(
    "fails with the fixed message for the top-level value %j",
    (input) => {
      expect(() => normalizeResume(input)).toThrowError(/^Invalid resume JSON$/);
    },
  );

  it.each([
    [{ theme: "Blue" }, "blue"],
    [{ theme: "neutral" }, "neutral"],
    [{ theme: "amber " }, "blue"],
    [{ theme: "constructor" }, "blue"],
    [{ theme: "__proto__" }, "blue"],
  ])("theme of %j is %s", (input, theme) => {
    expect(normalizeResume(input).theme).toBe(theme);
  });

  it.each([
    ["TwoColumn", "twoColumn"],
    ["swissrail", "twoColumn"],
    ["swissRail", "swissRail"],
    [["swissRail"], "twoColumn"],
  ])("template %j becomes %s", (template, expected) => {
    expect(normalizeResume({ template }).template).toBe(expected);
  });

  it("keeps exactly the known fields, in order, and drops unknown keys at every depth", () => {
    const result = normalizeResume({
      aiImport: { x: 1 },
      mainSections: [{ title: "Work", extra: 1, entries: [{ title: "A", note: "n" }] }],
      name: "Ann",
      leftSections: [{ title: "Contact", items: [{ value: "a@b.c", extra: true }] }],
    });
    expect(Object.keys(result)).toEqual(Object.keys(empty));
    expect(result.leftSections).toEqual([
      { title: "Contact", items: [{ label: "", value: "a@b.c", icon: "FaCircle" }] },
    ]);
    expect(Object.keys(result.leftSections[0].items[0])).toEqual(["label", "value", "icon"]);
    expect(result.mainSections).toEqual([
      {
        title: "Work",
        entries: [
          { title: "A", subtitle: "", startDate: "", endDate: "", date: "", description: [] },
        ],
      },
    ]);
  });

  it("keeps titles and other texts untrimmed", () => {
    const result = normalizeResume({
      name: "  Ann ",
      leftSections: [{ title: "   ", items: [{ value: " v ", label: " l ", icon: " FaPhone" }] }],
      mainSections: [{ title: "   ", entries: [] }],
    });
    expect(result.name).toBe("  Ann ");
    expect(result.leftSections[0]).toEqual({
      title: "   ",
      items: [{ label: " l ", value: " v ", icon: " FaPhone" }],
    });
    expect(result.mainSections[0].title).toBe("   ");
  });

  describe("side items: value, then text", () => {
    it.each([
      ["text only", { text: "t" }, "t"],
      ["empty value", { value: "", text: "t" }, "t"],
      ["null value", { value: null, text: "t" }, "t"],
      ["false value", { value: false, text: "t" }, "t"],
      ["zero value", { value: 0, text: "t" }, "t"],
      ["value wins", { value: "v", text: "t" }, "v"],
      ["non-zero number value", { value: 7, text: "t" }, undefined],
      ["true value", { value: true, text: "t" }, undefined],
      ["object value", { value: {}, text: "t" }, undefined],
      ["array value", { value: ["v"], text: "t" }, undefined],
      ["neither", { label: "only a label" }, undefined],
      ["text not a string", { text: 5 }, undefined],
    ])("%s", (_, item, value) => {
      const result = normalizeResume({
        leftSections: [{ title: "G", items: [item, { value: "keep" }] }],
      });
      const values = result.leftSections[0].items.map((i) => i.value);
      expect(values).toEqual(value === undefined ? ["keep"] : [value, "keep"]);
    });

    it("fills an empty or non-string icon with FaCircle and keeps a given one", () => {
      const items = normalizeResume({
        leftSections: [
          {
            title: "G",
            items: [
              { value: "a", icon: "" },
              { value: "b", icon: 3 },
              { value: "c", icon: "FaPhone" },
            ],
          },
        ],
      }).leftSections[0].items.map((i) => i.icon);
      expect(items).toEqual(["FaCircle", "FaCircle", "FaPhone"]);
    });
  });

  it.each([
    ["a titled group whose items all lack a value", { title: "G", items: [{ label: "x" }, {}] }],
    ["a group with items but an empty title", { title: "", items: [{ value: "v" }] }],
    ["a group with a non-string title", { title: 1, items: [{ value: "v" }] }],
    ["a group without items", { title: "G" }],
    ["a group whose items is not an array", { title: "G", items: { value: "v" } }],
    ["an array element", [{ title: "G", items: [{ value: "v" }] }]],
    ["a string element", "G"],
    ["a number element", 5],
  ])("drops %s", (_, group) => {
    expect(normalizeResume({ leftSections: [group] }).leftSections).toEqual([]);
  });

  it("keeps a titled main section without entries and drops an untitled one with full entries", () => {
    const result = normalizeResume({
      mainSections: [
        { title: "Skills" },
        { title: "", entries: [{ title: "A", description: ["x"] }] },
        { entries: [{ title: "B" }] },
        { title: "Work", entries: "none" },
      ],
    });
    expect(result.mainSections).toEqual([
      { title: "Skills", entries: [] },
      { title: "Work", entries: [] },
    ]);
  });

  it("trims description lines, drops blank and non-string ones, and drops empty entries", () => {
    const result = normalizeResume({
      mainSections: [
        {
          title: "Summary",
          entries: [
            { description: ["   ", 42, "\u3000 words here\u00a0\t", null, "\ufeff"] },
            { description: [" ", ""], title: "" },
            { description: "not a list" },
            {},
            7,
            { date: "2020" },
          ],
        },
      ],
    });
    expect(result.mainSections[0].entries).toEqual([
      {
        title: "",
        subtitle: "",
        startDate: "",
        endDate: "",
        date: "",
        description: ["words here"],
      },
      { title: "", subtitle: "", startDate: "", endDate: "", date: "2020", description: [] },
    ]);
  });

  it.each([
    ["leftSections", { leftSections: [null] }],
    ["items of a titled group", { leftSections: [{ title: "G", items: [{ value: "v" }, null] }] }],
    ["items of an untitled group", { leftSections: [{ title: "", items: [null] }] }],
    ["mainSections", { mainSections: [{ title: "W" }, null] }],
    ["entries of a titled section", { mainSections: [{ title: "W", entries: [null] }] }],
  ])("fails on a null element in %s", (_, input) => {
    expect(() => normalizeResume(input)).toThrowError(/null/);
  });

  it.each([
    ["entries of an untitled section", { mainSections: [{ title: "", entries: [null] }] }],
    ["a description", { mainSections: [{ title: "W", entries: [{ description: [null, "x"] }] }] }],
  ])("accepts a null element in %s", (_, input) => {
    expect(() => normalizeResume(input)).not.toThrow();
  });
});

describe("loadResumeKeepingAvatar", () => {
  const live = "data:image/png;base64,AAAA";
  it.each([
    ["no avatarUrl key", { name: "A" }, live],
    ["an array", [], live],
    ["an avatarUrl", { avatarUrl: "/resume/x.jpg" }, "/resume/x.jpg"],
    ["an empty avatarUrl", { avatarUrl: "" }, ""],
    ["a null avatarUrl", { avatarUrl: null }, ""],
  ])("with %s gives portrait %j", (_, input, avatarUrl) => {
    expect(loadResumeKeepingAvatar(input, live).avatarUrl).toBe(avatarUrl);
  });

  it("fails like normalizeResume", () => {
    expect(() => loadResumeKeepingAvatar("x", live)).toThrowError("Invalid resume JSON");
  });
});
