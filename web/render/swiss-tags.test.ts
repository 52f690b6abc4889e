import { describe, expect, it } from "vitest";
import type { Lang } from "../document";
import { swissContactRows, swissItemTag } from "./swiss-tags";

describe("swissItemTag", () => {
  const cases: [string, { label?: string; icon: string }, Lang, string | undefined][] = [
    [
      "English label: upper case, first 8",
      { label: "Organization", icon: "FaBuilding" },
      "en",
      "ORGANIZA",
    ],
    ["short English label kept whole", { label: " Email ", icon: "" }, "en", "EMAIL"],
    ["upper case before the cut (ß → SS)", { label: "straße street", icon: "" }, "en", "STRASSE "],
    ["Chinese label: first 4", { label: "电子邮箱地址", icon: "FaEnvelope" }, "zh", "电子邮箱"],
    ["Chinese label of four kept, case untouched", { label: "Blog", icon: "" }, "zh", "Blog"],
    ["no surrogate pair cut in half", { label: "𠀀𠀁𠀂𠀃𠀄", icon: "" }, "zh", "𠀀𠀁𠀂𠀃"],
    ["blank label falls back to the icon", { label: "   ", icon: "FaPhone" }, "en", "TEL"],
    ["missing label, location marker", { icon: "FaMapMarkerAlt" }, "en", "LOC"],
    ["location marker in Chinese", { icon: "FaMapMarkerAlt" }, "zh", "地址"],
    ["Material mail icon, any case", { icon: "MdOutlineMAIL" }, "zh", "邮箱"],
    ["envelope", { icon: "FaEnvelopeOpen" }, "en", "EMAIL"],
    ["mobile phone", { icon: "FaMobilePhone" }, "zh", "电话"],
    ["globe", { icon: "Globe" }, "zh", "网站"],
    ["web", { icon: "MdWeb" }, "en", "WEB"],
    ["location word", { icon: "IoLocationOutline" }, "en", "LOC"],
    ["mail wins over map by order", { icon: "MapMail" }, "en", "EMAIL"],
    ["calendar gives no tag", { icon: "FaCalendarAlt" }, "en", undefined],
    ["no label, no icon", { label: "", icon: "" }, "zh", undefined],
  ];
  it.each(cases)("%s", (_name, item, lang, expected) => {
    expect(swissItemTag(item, lang)).toBe(expected);
  });
});

describe("swissContactRows", () => {
  it("orders phone, e-mail, web, location and leaves absent details out", () => {
    const contacts = { location: "Lu", email: "mo@example.com", phone: "123" };
    expect(swissContactRows(contacts, "en")).toEqual([
      { tag: "TEL", value: "123" },
      { tag: "EMAIL", value: "mo@example.com" },
      { tag: "LOC", value: "Lu" },
    ]);
    expect(swissContactRows({ website: "mo.example" }, "zh")).toEqual([
      { tag: "网站", value: "mo.example" },
    ]);
    expect(swissContactRows({}, "zh")).toEqual([]);
  });
});
