import * as fa from "react-icons/fa";
import * as fa6 from "react-icons/fa6";
import * as io from "react-icons/io";
import * as io5 from "react-icons/io5";
import * as md from "react-icons/md";
import * as tb from "react-icons/tb";
import { beforeAll, describe, expect, it, vi } from "vitest";
import {
  createIconRegistry,
  iconAliases,
  iconSets,
  iconShard,
  iconSvgMarkup,
  type IconElement,
  type IconRegistry,
  type IconSetFile,
  type IconSetId,
} from "./icons";
import { diskIconSetLoader, ensureIconTables } from "./icon-test-support";

// What a react-icons component returns: an element whose props carry the root attributes
// and the glyph's child elements.
interface PackageElement {
  type: unknown;
  props: { attr?: Record<string, string>; children?: PackageElement[]; [key: string]: unknown };
}

const packageSets = { fa, fa6, io, io5, md, tb } as unknown as Record<
  IconSetId,
  Record<string, (props: object) => PackageElement>
>;

let registry: IconRegistry;

beforeAll(async () => {
  ensureIconTables();
  registry = createIconRegistry(diskIconSetLoader);
  await Promise.all(iconSets.map((set) => registry.loadIconSet(set.id)));
}, 60_000);

// The tree react-icons itself would render: root attributes and child elements.
function packageTree(set: IconSetId, name: string) {
  const element = packageSets[set][name]({});
  const convert = (node: PackageElement): IconElement => {
    const { children, ...attr } = node.props;
    return {
      tag: node.type as string,
      attr: attr as Record<string, string>,
      children: (children ?? []).map(convert),
    };
  };
  return { attr: element.props.attr, children: (element.props.children ?? []).map(convert) };
}

describe("icon tables", () => {
  it.each([
    ["fa", 1611],
    ["fa6", 2058],
    ["io", 696],
    ["io5", 1332],
    ["md", 4341],
    ["tb", 6146],
  ] as const)("every one of the %i names of %s resolves", (set, count) => {
    const names = Object.keys(packageSets[set]);
    expect(names).toHaveLength(count);
    const unresolved = names.filter((name) => !registry.resolveIcon(name));
    expect(unresolved).toEqual([]);
  });

  it.each(iconSets.map((set) => set.id))(
    "%s glyphs match the package's trees, the first set that holds a name winning",
    (set) => {
      const earlier = iconSets
        .slice(
          0,
          iconSets.findIndex((s) => s.id === set),
        )
        .map((s) => s.id);
      for (const name of Object.keys(packageSets[set])) {
        const owner = earlier.find((s) => name in packageSets[s]) ?? set;
        const glyph = registry.resolveIcon(name);
        expect(glyph?.set, name).toBe(owner);
        expect({ attr: glyph?.attr, children: glyph?.children }, name).toEqual(
          packageTree(owner, name),
        );
      }
    },
  );
});

describe("icon shards", () => {
  it("looked up shard by shard, every name of every set resolves to the whole table's glyph", async () => {
    const asked: string[] = [];
    const shardsOnly = createIconRegistry((set, shard) => {
      asked.push(shard === undefined ? set : `${set}/${shard}`);
      if (shard === undefined) return Promise.reject(new Error("whole table asked for"));
      return diskIconSetLoader(set, shard);
    });
    const names = iconSets.flatMap((set) => Object.keys(packageSets[set.id]));
    // A name missing from an earlier set's shard is looked up in the next set's: a round each.
    for (let round = 0; round < iconSets.length; round += 1) {
      for (const name of names) shardsOnly.resolveIcon(name);
      await shardsOnly.iconSetsSettled();
    }
    const differing = names.filter(
      (name) =>
        JSON.stringify(shardsOnly.resolveIcon(name)) !== JSON.stringify(registry.resolveIcon(name)),
    );
    expect(differing).toEqual([]);
    expect(asked.every((key) => key.includes("/"))).toBe(true);
  }, 60_000);
});

describe("resolveIcon", () => {
  it.each([
    ["Mail", "FaEnvelope", "fa"],
    ["MapPin", "FaMapMarkerAlt", "fa"],
    ["Gauge", "FaGaugeHigh", "fa6"],
    ["FaGaugeHigh", "FaGaugeHigh", "fa6"],
    ["FaCircle", "FaCircle", "fa"],
    ["Fa42Group", "Fa42Group", "fa6"],
    ["IoIosAdd", "IoIosAdd", "io"],
    ["IoLogoGithub", "IoLogoGithub", "io"],
    ["IoWomanSharp", "IoWomanSharp", "io5"],
    ["MdZoomOutMap", "MdZoomOutMap", "md"],
    ["TbAbacus", "TbAbacus", "tb"],
  ] as const)("%s → %s from %s", (name, target, set) => {
    expect(registry.resolveIcon(name)).toMatchObject({ name: target, set });
  });

  it("resolves every alias", () => {
    for (const [alias, target] of Object.entries(iconAliases)) {
      expect(registry.resolveIcon(alias)).toBe(registry.resolveIcon(target));
    }
  });

  it.each(["mail", "", "FaNoSuchIcon", "Envelope", "toString", undefined, 5])(
    "%j resolves to nothing",
    (name) => {
      expect(registry.resolveIcon(name)).toBeUndefined();
    },
  );

  it("FaCircle is the Font Awesome 5 circle, not the 6 one", () => {
    const glyph = registry.resolveIcon("FaCircle");
    expect(glyph?.children).toEqual(packageTree("fa", "FaCircle").children);
    expect(glyph?.children).not.toEqual(packageTree("fa6", "FaCircle").children);
  });
});

describe("lazy loading", () => {
  const table = (icons: IconSetFile["icons"]): IconSetFile => ({
    set: "x",
    viewBox: "0 0 10 10",
    attr: {},
    icons,
  });

  // Every load of a set (whole or a shard) waits until `open` lets that set's loads finish.
  function fakeRegistry(tables: Partial<Record<IconSetId, IconSetFile>>) {
    const gates: { set: IconSetId; release: () => void }[] = [];
    const loader = vi.fn(
      (set: IconSetId, _shard?: number) =>
        new Promise<IconSetFile>((resolve, reject) =>
          gates.push({
            set,
            release: () => (tables[set] ? resolve(tables[set]) : reject(new Error("404"))),
          }),
        ),
    );
    const open = async (set: IconSetId) => {
      for (const gate of gates.filter((g) => g.set === set)) gate.release();
      await new Promise((resolve) => setTimeout(resolve, 0));
    };
    const registry = createIconRegistry(loader);
    return { registry, loader, open };
  }

  it("iconSetsSettled waits for every set asked for, a failing one included", async () => {
    const { registry, open } = fakeRegistry({ fa: table({ FaCircle: "M5" }) });
    const quiet = vi.spyOn(console, "error").mockImplementation(() => undefined);
    registry.resolveIcon("FaCircle");
    registry.resolveIcon("TbX");
    let settled = false;
    const waiting = registry.iconSetsSettled().then(() => (settled = true));
    await open("fa");
    expect(settled).toBe(false);
    await open("tb");
    await waiting;
    expect(settled).toBe(true);
    quiet.mockRestore();
  });

  it("fetches a set on first lookup, reports it, and lets FA5 answer before FA6", async () => {
    const { registry, loader, open } = fakeRegistry({
      fa: table({ FaCircle: "M5" }),
      fa6: table({ FaCircle: "M6", FaGaugeHigh: "M7" }),
      tb: table({ TbX: "M8" }),
    });
    const heard: IconSetId[] = [];
    const unsubscribe = registry.onIconSetLoaded((set) => heard.push(set));

    // Each lookup asks for the name's shard only (the fake answers with the whole table).
    const gauge = iconShard("FaGaugeHigh");
    const circle = iconShard("FaCircle");
    expect(registry.resolveIcon("FaGaugeHigh")).toBeUndefined();
    expect(registry.resolveIcon("FaCircle")).toBeUndefined();
    expect(loader.mock.calls).toEqual([
      ["fa", gauge],
      ["fa", circle],
    ]);
    await open("fa");
    expect(registry.iconSetsVersion()).toBe(2);
    expect(registry.resolveIcon("FaCircle")?.children[0].attr.d).toBe("M5");
    expect(loader.mock.calls).toHaveLength(2);

    expect(registry.resolveIcon("FaGaugeHigh")).toBeUndefined();
    expect(loader.mock.calls.at(-1)).toEqual(["fa6", gauge]);
    await open("fa6");
    expect(registry.resolveIcon("FaGaugeHigh")?.children[0].attr.d).toBe("M7");
    expect(registry.resolveIcon("FaCircle")?.children[0].attr.d).toBe("M5");
    expect(heard).toEqual(["fa", "fa", "fa6"]);

    unsubscribe();
    registry.resolveIcon("TbX");
    await open("tb");
    expect(heard).toEqual(["fa", "fa", "fa6"]);
    expect(registry.iconSetsVersion()).toBe(4);
  });

  it("treats a set that fails to load as empty and fetches it only once", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const { registry, loader, open } = fakeRegistry({ fa6: table({ FaCircle: "M6" }) });
    registry.resolveIcon("FaCircle");
    await open("fa");
    expect(registry.resolveIcon("FaCircle")).toBeUndefined();
    await open("fa6");
    expect(registry.resolveIcon("FaCircle")?.set).toBe("fa6");
    const shard = iconShard("FaCircle");
    expect(loader.mock.calls).toEqual([
      ["fa", shard],
      ["fa6", shard],
    ]);
    expect(error).toHaveBeenCalledOnce();
    error.mockRestore();
  });
});

describe("iconSvgMarkup", () => {
  it("writes defaults, the glyph's own root attributes, the size and the class", () => {
    const tabler = registry.resolveIcon("TbAbacus")!;
    const markup = iconSvgMarkup(tabler, 12, "text-slate-500");
    expect(markup).toMatch(
      /^<svg stroke="currentColor" fill="none" stroke-width="2" viewBox="0 0 24 24" stroke-linecap="round" stroke-linejoin="round" width="12px" height="12px" class="text-slate-500" xmlns="http:\/\/www.w3.org\/2000\/svg"><path /,
    );
    expect(iconSvgMarkup(registry.resolveIcon("Mail")!)).toMatch(
      /^<svg stroke="currentColor" fill="currentColor" stroke-width="0" viewBox="0 0 512 512" width="1em" height="1em" xmlns=.*><path d="M[^"]+"><\/path><\/svg>$/,
    );
  });
});
