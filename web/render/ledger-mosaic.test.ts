import { describe, expect, it } from "vitest";
import type { LeftSection } from "../document";
import {
  headerContactLines,
  jobTitleText,
  ledgerGroupLabel,
  minimalLedgerGeometry,
  mosaicBandWidthPx,
  mosaicMainFlow,
  mosaicSideFlow,
  mosaicSideSplit,
  profileMosaicGeometry,
  shownDescriptionLines,
} from "./ledger-mosaic";
import { columnHeightPx, firstPageSpacerPx, singleFlowColumnWidthPx } from "./page-geometry";

describe("geometry", () => {
  it("Minimal Ledger: one flow 729 wide, 1058 high, no spacer", () => {
    expect(singleFlowColumnWidthPx(32)).toBe(729);
    expect(columnHeightPx(minimalLedgerGeometry)).toBe(1058);
    expect(firstPageSpacerPx(minimalLedgerGeometry)).toBe(0);
  });

  it("Profile Mosaic: a 302 px band, side 20/262, main 322/451, height 1082", () => {
    expect(mosaicBandWidthPx).toBe(302);
    expect(mosaicSideFlow).toEqual({ left: 20, width: 262 });
    expect(mosaicMainFlow).toEqual({ left: 322, width: 451 });
    expect(columnHeightPx(profileMosaicGeometry(212))).toBe(1082);
  });

  it.each([
    [212, 232, 212],
    [260, 280, 260],
    [0, 20, 0],
  ])(
    "Profile Mosaic header %i px reserves %i px and spaces by %i px",
    (header, reserved, spacer) => {
      const geometry = profileMosaicGeometry(header);
      expect(geometry.firstPageReservedTopPx).toBe(reserved);
      expect(firstPageSpacerPx(geometry)).toBe(spacer);
    },
  );
});

describe("ledgerGroupLabel", () => {
  it.each([
    ["核心技能与专长", "zh", "技能"],
    ["核心技能与专长", "en", "Skills"],
    ["  Technical SKILLS ", "en", "Skills"],
    ["Skillset", "zh", "技能"],
    ["思想主张与语言", "zh", "语言"],
    ["Philosophy & Languages", "en", "Languages"],
    ["LANGUAGE", "zh", "语言"],
    // Skills win over languages when a title names both.
    ["Skills & Languages", "en", "Skills"],
    ["语言技能", "zh", "技能"],
    // Anything else is the title exactly as stored, untrimmed.
    ["Core Competencies", "en", "Core Competencies"],
    [" 基础信息 ", "zh", " 基础信息 "],
    ["", "en", ""],
  ] as const)("%j in %s → %j", (title, lang, label) => {
    expect(ledgerGroupLabel(title, lang)).toBe(label);
  });
});

describe("jobTitleText", () => {
  it.each([
    ["", "zh", "求职者"],
    ["", "en", "Candidate"],
    [undefined, "en", "Candidate"],
    [" ", "en", " "],
    ["Engineer", "zh", "Engineer"],
  ] as const)("%j in %s → %j", (title, lang, text) => {
    expect(jobTitleText(title, lang)).toBe(text);
  });
});

describe("headerContactLines", () => {
  it.each([
    [{}, []],
    [{ email: "e", phone: "p", website: "w", location: "l" }, ["p", "e", "l"]],
    [{ location: "l", email: "e" }, ["e", "l"]],
    [{ website: "w" }, []],
  ])("%j → %j", (contacts, lines) => {
    expect(headerContactLines(contacts)).toEqual(lines);
  });
});

const group = (title: string, ...items: [string, string, string?][]): LeftSection => ({
  title,
  items: items.map(([icon, value, label]) => ({ icon, value, label })),
});

describe("mosaicSideSplit", () => {
  it("lists the contact group's items and leaves it out of the side column", () => {
    const basics = group(
      "基础信息",
      ["FaMapMarkerAlt", "鲁国"],
      ["FaEnvelope", "m@x"],
      ["FaCalendarAlt", "前 468"],
    );
    const skills = group("技能", ["FaCogs", "机械"]);
    const split = mosaicSideSplit([skills, basics]);
    expect(split.contactList).toEqual({ kind: "group", items: basics.items });
    expect(split.others).toEqual([skills]);
  });

  it("without a contact group lists phone, e-mail and location by icon, and keeps every group", () => {
    const details = group(
      "Personal Details",
      ["FaMapMarkerAlt", "Lu"],
      ["FaGlobe", "site"],
      ["FaEnvelope", "m@x"],
    );
    const more = group("More", ["Phone", "123"]);
    const split = mosaicSideSplit([details, more]);
    expect(split.contactList).toEqual({ kind: "lines", lines: ["123", "m@x", "Lu"] });
    expect(split.others).toEqual([details, more]);
  });

  it("with Contact and Basics, the first fills the panel and the second stays in the column", () => {
    const contact = group("Contact", ["FaPhone", "1"]);
    const basics = group("Basics", ["FaPhone", "2"]);
    const split = mosaicSideSplit([contact, basics]);
    expect(split.contactList).toEqual({ kind: "group", items: contact.items });
    expect(split.others).toEqual([basics]);
  });

  it("an empty contact group falls back to the icons of all groups but is still left out", () => {
    const empty = group("Contact");
    const other = group("Links", ["FaEnvelope", "m@x"]);
    const split = mosaicSideSplit([empty, other]);
    expect(split.contactList).toEqual({ kind: "lines", lines: ["m@x"] });
    expect(split.others).toEqual([other]);
  });
});

it("shownDescriptionLines drops empty lines only", () => {
  expect(shownDescriptionLines({ description: ["", "a", " ", "", "b"] })).toEqual(["a", " ", "b"]);
});
