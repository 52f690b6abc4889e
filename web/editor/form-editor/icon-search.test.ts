import { beforeAll, describe, expect, it } from "vitest";
import { iconSets } from "../../render/icons";
import { diskIconSetLoader, ensureIconTables } from "../../render/icon-test-support";
import { gridMove, searchIcons, searchKey, type IconNames } from "./icon-search";

describe("searchIcons on small tables", () => {
  const tables: IconNames[] = [
    {
      set: "fa",
      names: ["FaCircle", "FaEnvelope", "FaEnvelopeOpen", "FaMapMarkerAlt", "FaGithub"],
    },
    { set: "fa6", names: ["FaCircle", "FaEnvelope", "FaGaugeHigh", "FaCircleNotch"] },
    { set: "io5", names: ["IoMailOutline", "IoLogoGithub"] },
    { set: "md", names: ["MdEmail", "MdMarkEmailRead"] },
    { set: "tb", names: ["TbMail", "TbMailbox", "TbBrandGithub"] },
  ];
  const names = (text: string, limit = 20) => searchIcons(text, tables, limit).map((m) => m.name);

  it("lists a name held by both Font Awesome sets once, under the set that draws it", () => {
    expect(searchIcons("envelope", tables, 20)).toEqual([
      { name: "FaEnvelope", set: "fa" },
      { name: "FaEnvelopeOpen", set: "fa" },
    ]);
    expect(searchIcons("gaugehigh", tables, 20)).toEqual([{ name: "FaGaugeHigh", set: "fa6" }]);
  });

  it("ranks whole names, then beginnings, then word starts, then anything inside", () => {
    expect(names("mail")).toEqual([
      "TbMail", // the whole name after the prefix
      "FaEnvelope", // the alias "Mail"
      "TbMailbox", // begins with it
      "IoMailOutline",
      "MdEmail", // inside a word, shorter names first
      "MdMarkEmailRead",
    ]);
  });

  it("reads letter case, spaces, hyphens and the set prefix loosely", () => {
    expect(names("Map marker-ALT")).toEqual(["FaMapMarkerAlt"]);
    expect(names("fagithub")).toEqual(["FaGithub"]);
    expect(names("github")).toEqual(["FaGithub", "IoLogoGithub", "TbBrandGithub"]);
    expect(searchKey(" Map-marker_alt ")).toBe("mapmarkeralt");
  });

  it("offers the alias targets before anything is typed, and honours the limit", () => {
    expect(names("")).toEqual([
      "FaCircle",
      "FaGaugeHigh",
      "FaGithub",
      "FaEnvelope",
      "FaMapMarkerAlt",
    ]);
    expect(names("circle", 1)).toEqual(["FaCircle"]);
    expect(names("zzzz")).toEqual([]);
  });
});

describe("searchIcons on the real tables", () => {
  let tables: IconNames[];
  beforeAll(async () => {
    ensureIconTables();
    tables = await Promise.all(
      iconSets.map(async (info) => ({
        set: info.id,
        names: Object.keys((await diskIconSetLoader(info.id)).icons),
      })),
    );
  }, 60_000);

  it.each([
    ["phone", "FaPhone"],
    ["map marker", "FaMapMarker"],
    ["FaMapMarkerAlt", "FaMapMarkerAlt"],
    ["abacus", "TbAbacus"],
    ["zoom out map", "MdZoomOutMap"],
    ["iosadd", "IoIosAdd"],
  ])("%j finds %s first", (text, first) => {
    expect(searchIcons(text, tables, 50)[0].name).toBe(first);
  });

  it("never lists a name twice", () => {
    const found = searchIcons("a", tables, 20_000).map((m) => m.name);
    expect(new Set(found).size).toBe(found.length);
  });
});

describe("gridMove", () => {
  it.each([
    // key, from, to (20 glyphs, 8 to a row)
    ["ArrowRight", 0, 1],
    ["ArrowRight", 19, 19],
    ["ArrowLeft", 0, 0],
    ["ArrowDown", 3, 11],
    ["ArrowDown", 15, 19],
    ["ArrowUp", 11, 3],
    ["ArrowUp", 3, null],
    ["Home", 9, 0],
    ["End", 2, 19],
    ["Enter", 2, undefined],
  ])("%s from %i goes to %j", (key, from, to) => {
    expect(gridMove(key, from, 20, 8)).toBe(to);
  });
});
