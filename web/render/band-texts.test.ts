import { describe, expect, it } from "vitest";
import type { MainEntry } from "../document";
import {
  contactLines,
  holdsCjk,
  labelColonValue,
  mailFirstOrder,
  phoneFirstOrder,
  projectSecondLine,
  shownLines,
  studioBarPercent,
  workSecondLine,
} from "./band-texts";

const entry = (fields: Partial<MainEntry>): MainEntry => ({
  title: "",
  subtitle: "",
  description: [],
  ...fields,
});

describe("workSecondLine", () => {
  it.each<[Partial<MainEntry>, string]>([
    [{ subtitle: "S", startDate: "A", endDate: "B" }, "S — (A – B)"],
    [{ startDate: "A", endDate: "B" }, "(A – B)"],
    [{ endDate: "B" }, "( – B)"],
    [{ startDate: "A" }, "(A – )"],
    [{ subtitle: "S", endDate: "B" }, "S — ( – B)"],
    [{ subtitle: "S" }, "S"],
    // The date field is not shown in a work row.
    [{ date: "2019" }, ""],
    [{ subtitle: "S", date: "2019" }, "S"],
  ])("%j → %j", (fields, text) => {
    expect(workSecondLine(entry(fields))).toBe(text);
  });
});

describe("projectSecondLine", () => {
  it.each<[Partial<MainEntry>, string]>([
    [{ subtitle: "S", date: "D", startDate: "A", endDate: "B" }, "S"],
    [{ date: "D", startDate: "A", endDate: "B" }, "D"],
    [{ startDate: "A", endDate: "B" }, ""],
    [{}, ""],
  ])("%j → %j", (fields, text) => {
    expect(projectSecondLine(entry(fields))).toBe(text);
  });
});

describe("studioBarPercent", () => {
  it("runs 35, 52, 69, 86, 47, 64, 81, 42, 59, 76 for the first ten items", () => {
    expect(Array.from({ length: 10 }, (_, i) => studioBarPercent(i))).toEqual([
      35, 52, 69, 86, 47, 64, 81, 42, 59, 76,
    ]);
  });

  it("stays between 35 and 90 % further down a long group", () => {
    for (let i = 0; i < 200; i += 1) {
      expect(studioBarPercent(i)).toBeGreaterThanOrEqual(35);
      expect(studioBarPercent(i)).toBeLessThanOrEqual(90);
    }
  });
});

describe("contactLines", () => {
  const details = { location: "Paris", email: "a@b.c", phone: "+33", website: "" };

  it("keeps the given order and leaves out absent and empty details", () => {
    expect(contactLines(details, mailFirstOrder).map((line) => line.field)).toEqual([
      "email",
      "phone",
      "location",
    ]);
    expect(contactLines(details, phoneFirstOrder).map((line) => line.value)).toEqual([
      "+33",
      "a@b.c",
      "Paris",
    ]);
    expect(contactLines({}, mailFirstOrder)).toEqual([]);
  });
});

describe("item and description texts", () => {
  it("reads label: value, or the value alone", () => {
    expect(labelColonValue({ label: "Lang", value: "Go", icon: "" })).toBe("Lang: Go");
    expect(labelColonValue({ label: "", value: "Go", icon: "" })).toBe("Go");
    expect(labelColonValue({ value: "Go", icon: "" })).toBe("Go");
  });

  it("drops empty description lines", () => {
    expect(shownLines(entry({ description: ["", "a", "", "b"] }))).toEqual(["a", "b"]);
  });
});

describe("holdsCjk", () => {
  it.each([
    ["代表著作: 《墨子》", true],
    ["Mo Di (墨翟)", true],
    ["カタカナ", true],
    ["한국어", true],
    ["Θεσσαλονίκη, Ελλάδα", false],
    ["（）、。", false],
    ["", false],
  ])("%j → %s", (text, expected) => {
    expect(holdsCjk(text)).toBe(expected);
  });
});
