import { describe, expect, it } from "vitest";
import type { LeftSection } from "../document";
import {
  classifySection,
  entryDateText,
  extractContacts,
  findBasicsSection,
  formatDateRange,
  isBasicsSection,
  splitContactSection,
  splitName,
} from "./template-helpers";

const group = (title: string, items: [icon: string, value: string][]): LeftSection => ({
  title,
  items: items.map(([icon, value]) => ({ label: "", value, icon })),
});

describe("splitName", () => {
  it.each([
    ["  Ada   King \t Lovelace  ", "Ada", "King Lovelace"],
    ["张三丰", "张三丰", ""],
    ["张\u3000三", "张", "三"],
    ["Plato", "Plato", ""],
    ["   ", "", ""],
    ["", "", ""],
  ])("%j → first %j, last %j", (name, first, last) => {
    expect(splitName(name)).toEqual({ first, last });
  });
});

describe("extractContacts", () => {
  it("claims each field by icon name, first non-empty value wins", () => {
    const sections = [
      group("Links", [
        ["FaEnvelope", "first@example.com"],
        ["FaCalendarAlt", "1990"],
        ["FaPhone", ""],
      ]),
      group("Contact", [
        ["FaEnvelope", "second@example.com"],
        ["Phone", "+1 555"],
        ["Globe", "https://example.com"],
        ["MapPin", "Paris"],
        ["FaMapMarkerAlt", "Lyon"],
      ]),
    ];
    expect(extractContacts(sections)).toEqual({
      email: "first@example.com",
      phone: "+1 555",
      website: "https://example.com",
      location: "Paris",
    });
  });

  it("counts Mail as e-mail and ignores other mail icons, labels and values", () => {
    expect(extractContacts([group("X", [["Mail", "a@b.c"]])])).toEqual({ email: "a@b.c" });
    expect(
      extractContacts([
        group("X", [
          ["FaEnvelopeOpen", "a@b.c"],
          ["MdEmail", "a@b.c"],
          ["TbMail", "a@b.c"],
          ["mail", "a@b.c"],
          ["toString", "x"],
        ]),
      ]),
    ).toEqual({});
  });
});

describe("isBasicsSection", () => {
  it.each([
    ["basics", true],
    ["  CONTACT  ", true],
    ["Personal Info", true],
    ["personalinfo", true],
    ["Personal \t Info", true],
    ["基础信息", true],
    ["基本资料", true],
    ["Contacts", false],
    ["Personal Information", false],
    ["Personal Details", false],
    ["My contact", false],
    ["", false],
  ])("%j → %s", (title, expected) => {
    expect(isBasicsSection(title)).toBe(expected);
  });
});

describe("findBasicsSection and splitContactSection", () => {
  const skills = group("Skills", [["FaCode", "TypeScript"]]);
  const contact = group("Contact", [["Mail", "a@b.c"]]);
  const basics = group("Basics", [["Phone", "1"]]);

  it("take the first contact group and keep a second one among the others", () => {
    expect(findBasicsSection([skills, contact, basics])).toBe(contact);
    expect(splitContactSection([skills, contact, basics])).toEqual({
      contact,
      others: [skills, basics],
    });
  });

  it("find nothing when no title passes", () => {
    expect(findBasicsSection([skills])).toBeUndefined();
    expect(splitContactSection([skills])).toEqual({ contact: undefined, others: [skills] });
  });
});

describe("formatDateRange", () => {
  it.each([
    ["zh", "2020.01", "2021.02", "2020.01 – 2021.02"],
    ["en", "2020.01", "2021.02", "2020.01 - 2021.02"],
    ["en", "", "Present", "Present"],
    ["zh", "2020", "", "2020"],
    ["en", "", "", ""],
  ] as const)("%s %j %j → %j", (lang, start, end, expected) => {
    expect(formatDateRange(lang, start, end)).toBe(expected);
  });
});

describe("entryDateText", () => {
  it.each([
    [{ date: "2019", startDate: "2018", endDate: "2020" }, "2019"],
    [{ date: "", startDate: "2018", endDate: "2020" }, "2018 - 2020"],
    [{ startDate: "2018" }, "2018 - "],
    [{ endDate: "2020" }, " - 2020"],
    [{ date: "", startDate: "", endDate: "" }, ""],
    [{}, ""],
  ])("%j → %j", (entry, expected) => {
    expect(entryDateText(entry)).toBe(expected);
  });
});

describe("classifySection", () => {
  it.each([
    ["Major Works & Scholarly Contributions", "work"],
    ["Education and Projects", "education"],
    ["PROJECT EXPERIENCE", "work"],
    ["Side Projects", "projects"],
    ["重点项目与止楚攻宋传奇", "projects"],
    ["教育背景", "education"],
    ["工作经历", "work"],
    ["Employment History", "work"],
    ["Teaching & Leadership", "other"],
    ["", "other"],
  ])("%j → %s", (title, expected) => {
    expect(classifySection(title)).toBe(expected);
  });
});
