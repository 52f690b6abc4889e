import { describe, expect, it } from "vitest";
import { normalizeResume } from "../../document/normalize";
import type { ResumeData } from "../../document/resume-model";
import { serializeResume } from "../../document/serialize";
import {
  addLeftSection,
  addMainEntry,
  addMainSection,
  addSideItem,
  descriptionLines,
  descriptionText,
  removeLeftSection,
  removeMainEntry,
  moveLeftSection,
  moveMainEntry,
  moveMainSection,
  moveSideItem,
  removePhoto,
  removeSideItem,
  setHeaderField,
  setLeftSectionTitle,
  setMainEntryDescription,
  setMainEntryField,
  setSideItemField,
} from "./updates";

function loaded(): ResumeData {
  return normalizeResume({
    name: "Ada",
    leftSections: [
      { title: "Contact", items: [{ label: "Mail", value: "a@example.com", icon: "FaEnvelope" }] },
      { title: "Skills", items: [{ value: "TypeScript", icon: "FaCode" }] },
    ],
    mainSections: [{ title: "Work", entries: [{ title: "Acme", description: ["Built"] }] }],
  });
}

/** The keys of each record as a saved file would write them. */
function savedKeys(resume: ResumeData) {
  const file = JSON.parse(serializeResume(resume)) as ResumeData;
  return {
    items: file.leftSections.map((group) => group.items.map((item) => Object.keys(item))),
    entries: file.mainSections.map((group) => group.entries.map((entry) => Object.keys(entry))),
  };
}

describe("form editor updates", () => {
  it("changes one record and carries every other record over unchanged", () => {
    const before = loaded();
    const after = setLeftSectionTitle(before, 1, "  Tools ");
    expect(after.leftSections[1].title).toBe("  Tools ");
    expect(after.leftSections[0]).toBe(before.leftSections[0]);
    expect(after.mainSections).toBe(before.mainSections);
    expect(before.leftSections[1].title).toBe("Skills");
  });

  it("removes a cleared label's key and appends a typed label after value and icon", () => {
    const cleared = setSideItemField(loaded(), 0, 0, "label", "");
    expect(cleared.leftSections[0].items[0]).not.toHaveProperty("label");
    expect(savedKeys(cleared).items[0][0]).toEqual(["value", "icon"]);

    const added = setSideItemField(addSideItem(loaded(), 1), 1, 1, "label", "L");
    expect(savedKeys(added).items[1]).toEqual([
      ["label", "value", "icon"],
      ["value", "icon", "label"],
    ]);
  });

  it("keeps icon names and values exactly as typed", () => {
    const edited = setSideItemField(
      setSideItemField(loaded(), 0, 0, "icon", " faNope"),
      0,
      0,
      "value",
      "",
    );
    expect(edited.leftSections[0].items[0]).toMatchObject({ value: "", icon: " faNope" });
  });

  it("creates records with exactly their fields, in order, and adds typed dates after them", () => {
    let resume = addMainEntry(addMainSection(addLeftSection(loaded())), 1);
    resume = addSideItem(resume, 2);
    expect(resume.leftSections[2]).toEqual({ title: "", items: [{ value: "", icon: "FaCircle" }] });
    expect(savedKeys(resume).entries[1]).toEqual([["title", "subtitle", "description"]]);

    resume = setMainEntryField(resume, 1, 0, "startDate", "2021");
    expect(savedKeys(resume).entries[1]).toEqual([
      ["title", "subtitle", "description", "startDate"],
    ]);
    expect(setMainEntryField(resume, 1, 0, "startDate", "").mainSections[1].entries[0]).toEqual({
      title: "",
      subtitle: "",
      description: [],
      startDate: "",
    });
  });

  it("removes groups, items and entries by position and leaves an emptied group in place", () => {
    const resume = loaded();
    expect(removeSideItem(resume, 1, 0).leftSections[1]).toEqual({ title: "Skills", items: [] });
    expect(removeLeftSection(resume, 0).leftSections.map((group) => group.title)).toEqual([
      "Skills",
    ]);
    expect(removeMainEntry(resume, 0, 0).mainSections[0].entries).toEqual([]);
  });

  it("moves records within their list, carrying every record over unchanged", () => {
    const resume = normalizeResume({
      leftSections: [{ title: "A", items: [{ value: "1" }, { value: "2" }, { value: "3" }] }],
      mainSections: [
        { title: "W", entries: [{ title: "x" }, { title: "y" }] },
        { title: "S", entries: [{ title: "z" }] },
      ],
    });
    const items = moveSideItem(resume, 0, 2, 0).leftSections[0].items;
    expect(items.map((item) => item.value)).toEqual(["3", "1", "2"]);
    expect(items[1]).toBe(resume.leftSections[0].items[0]);
    expect(moveMainSection(resume, 0, 1).mainSections.map((g) => g.title)).toEqual(["S", "W"]);
    const entries = moveMainEntry(resume, 0, 0, 1);
    expect(entries.mainSections[0].entries.map((e) => e.title)).toEqual(["y", "x"]);
    expect(entries.mainSections[1]).toBe(resume.mainSections[1]);
    expect(moveLeftSection(resume, 0, 0).leftSections).toEqual(resume.leftSections);
  });

  it("writes header fields as typed and removes the photo as an empty avatarUrl", () => {
    const resume = setHeaderField(setHeaderField(loaded(), "title", " Lead "), "gender", "");
    expect(resume).toMatchObject({ name: "Ada", title: " Lead ", gender: "" });
    const saved = JSON.parse(serializeResume(removePhoto(resume))) as ResumeData;
    expect(Object.keys(saved).slice(0, 6)).toEqual([
      "template",
      "theme",
      "avatarUrl",
      "name",
      "gender",
      "title",
    ]);
    expect(saved.avatarUrl).toBe("");
  });

  it("stores description lines split, trimmed and without empty ones", () => {
    expect(descriptionLines(" led the team \n\n\u3000\nshipped\u00a0 \r")).toEqual([
      "led the team",
      "shipped",
    ]);
    expect(setMainEntryDescription(loaded(), 0, 0, "a \nb\n").mainSections[0].entries[0]).toEqual(
      expect.objectContaining({ title: "Acme", description: ["a", "b"] }),
    );
  });
});

describe("descriptionText", () => {
  it.each([
    // What is being typed stays while it still stands for the stored lines.
    [["managed"], "managed ", "managed "],
    [["managed"], "managed\n", "managed\n"],
    [["a", "b"], "a\n\nb", "a\n\nb"],
    // No draft (not focused), or lines changed elsewhere: the stored lines.
    [["managed"], null, "managed"],
    [["x", "y"], "managed ", "x\ny"],
    [[], "  ", "  "],
  ])("lines %j with draft %j shows %j", (lines, draft, shown) => {
    expect(descriptionText(lines, draft)).toBe(shown);
  });
});
