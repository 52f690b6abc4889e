// Icon names → glyphs of the six published icon sets. The glyph tables are generated from
// the react-icons package (scripts/generate-icons.mjs) and served as /icons/<set>.json, each
// also cut into shards by a hash of the name (/icons/<set>/<shard>.json). Looking a name up
// fetches only its shard: a document names a dozen icons, and a whole table (up to 1.5 MB)
// would be unpacked, sent and parsed for them. The icon picker, which lists whole sets,
// loads the whole tables. Until a table arrives its names resolve to nothing; subscribers
// hear when it does and render again.

export type IconSetId = "fa" | "fa6" | "io" | "io5" | "md" | "tb";

export interface IconSetInfo {
  readonly id: IconSetId;
  readonly name: string;
  /** Every name of the set starts with one of these (checked by the generator). */
  readonly prefixes: readonly string[];
}

/** Search order: the first set holding a name gives its glyph. */
export const iconSets: readonly IconSetInfo[] = [
  { id: "fa", name: "Font Awesome 5", prefixes: ["Fa"] },
  { id: "fa6", name: "Font Awesome 6", prefixes: ["Fa"] },
  { id: "io", name: "Ionicons 4", prefixes: ["IoIos", "IoMd", "IoLogo"] },
  { id: "io5", name: "Ionicons 5", prefixes: ["Io"] },
  { id: "md", name: "Material Design icons", prefixes: ["Md"] },
  { id: "tb", name: "Tabler icons", prefixes: ["Tb"] },
];

/** Short names that documents may use instead of a set's own name. */
export const iconAliases: Readonly<Record<string, string>> = {
  Circle: "FaCircle",
  Code: "FaCode",
  Cpu: "FaMicrochip",
  FlaskConical: "FaFlask",
  Gauge: "FaGaugeHigh",
  Github: "FaGithub",
  Globe: "FaGlobe",
  Languages: "FaLanguage",
  Mail: "FaEnvelope",
  MapPin: "FaMapMarkerAlt",
  Phone: "FaPhone",
  Workflow: "FaProjectDiagram",
};

/**
 * Root attributes every glyph starts from, so it takes the colour of its context. A glyph's
 * own root attributes override them (Tabler outlines set fill none and stroke width 2).
 */
export const iconRootDefaults: Readonly<Record<string, string>> = {
  stroke: "currentColor",
  fill: "currentColor",
  strokeWidth: "0",
};

/** Attribute names are React property names (strokeWidth, fillRule, …). */
export interface IconElement {
  readonly tag: string;
  readonly attr: Readonly<Record<string, string>>;
  readonly children: readonly IconElement[];
}

export interface IconGlyph {
  /** The set's own name of the glyph (after alias replacement). */
  readonly name: string;
  readonly set: IconSetId;
  /** The glyph's root attributes, viewBox included, to apply over `iconRootDefaults`. */
  readonly attr: Readonly<Record<string, string>>;
  readonly children: readonly IconElement[];
}

// ---- the table files as generated ----

export type IconNodeData =
  string | [tag: string, attr: Record<string, string>, children?: IconNodeData[]];

export type IconGlyphData = string | { v?: string; a?: Record<string, string>; c: IconNodeData[] };

export interface IconSetFile {
  set: string;
  viewBox: string;
  attr: Record<string, string>;
  icons: Record<string, IconGlyphData>;
}

/**
 * Loads a whole table, or with `shard` the part of it that holds the names of that shard
 * (any superset serves: a shard is asked only about its own names).
 */
export type IconSetLoader = (set: IconSetId, shard?: number) => Promise<IconSetFile>;

/** How many shards each table is cut into (scripts/generate-icons.mjs uses the same). */
export const iconShardCount = 128;

/** The shard of a name: FNV-1a over its UTF-16 code units (the generator's function). */
export function iconShard(name: string): number {
  let hash = 0x811c9dc5;
  for (let index = 0; index < name.length; index += 1) {
    hash ^= name.charCodeAt(index);
    hash = Math.imul(hash, 0x01000193) >>> 0;
  }
  return hash % iconShardCount;
}

export function iconSetUrl(set: IconSetId, shard?: number): string {
  return shard === undefined ? `/icons/${set}.json` : `/icons/${set}/${shard}.json`;
}

export const fetchIconSet: IconSetLoader = async (set, shard) => {
  const url = iconSetUrl(set, shard);
  const response = await fetch(url);
  if (!response.ok) throw new Error(`HTTP ${response.status} for ${url}`);
  return (await response.json()) as IconSetFile;
};

function isIconSetFile(value: unknown): value is IconSetFile {
  if (typeof value !== "object" || value === null) return false;
  const file = value as Partial<IconSetFile>;
  return (
    typeof file.viewBox === "string" &&
    typeof file.attr === "object" &&
    file.attr !== null &&
    typeof file.icons === "object" &&
    file.icons !== null
  );
}

function expandNode(node: IconNodeData): IconElement {
  if (typeof node === "string") return { tag: "path", attr: { d: node }, children: [] };
  const [tag, attr, children] = node;
  return { tag, attr, children: (children ?? []).map(expandNode) };
}

function expandGlyph(set: IconSetId, file: IconSetFile, name: string): IconGlyph | undefined {
  if (!Object.hasOwn(file.icons, name)) return undefined;
  const data = file.icons[name];
  if (typeof data === "string") {
    return {
      name,
      set,
      attr: { viewBox: file.viewBox, ...file.attr },
      children: [expandNode(data)],
    };
  }
  return {
    name,
    set,
    attr: { viewBox: data.v ?? file.viewBox, ...(data.a ?? file.attr) },
    children: data.c.map(expandNode),
  };
}

/** The sets that may hold a name, in search order. */
export function candidateSets(name: string): IconSetId[] {
  return iconSets
    .filter((info) => info.prefixes.some((prefix) => name.startsWith(prefix)))
    .map((info) => info.id);
}

export interface IconRegistry {
  /** The glyph of a name, or undefined when no loaded set has it (yet). */
  resolveIcon(name: unknown): IconGlyph | undefined;
  /** Starts loading a whole set if needed; settles once it is loaded or has failed. */
  loadIconSet(set: IconSetId): Promise<void>;
  /** Whether the whole set has loaded or failed (shards of it do not count). */
  isIconSetSettled(set: IconSetId): boolean;
  /** Called whenever a set or a shard of it has settled; returns the unsubscribe function. */
  onIconSetLoaded(listener: (set: IconSetId) => void): () => void;
  /** Grows by one each time a set or a shard settles; a cheap snapshot for re-rendering. */
  iconSetsVersion(): number;
  /** Settles once every set and shard asked for so far has loaded or failed. */
  iconSetsSettled(): Promise<void>;
  /** Every name of a loaded set, in table order; undefined while it is not loaded. */
  iconNames(set: IconSetId): readonly string[] | undefined;
}

export function createIconRegistry(loader: IconSetLoader): IconRegistry {
  // Whole tables by set, shards by "set/shard"; `pending` and `failed` hold both kinds.
  const tables = new Map<IconSetId, IconSetFile>();
  const shards = new Map<string, IconSetFile>();
  const pending = new Map<string, Promise<void>>();
  const failed = new Set<string>();
  const listeners = new Set<(set: IconSetId) => void>();
  // Only found glyphs are cached, so a name looked up before its set arrived resolves later.
  const cache = new Map<string, IconGlyph>();
  const names = new Map<IconSetId, readonly string[]>();
  let version = 0;

  function settle(set: IconSetId): void {
    version += 1;
    for (const listener of [...listeners]) listener(set);
  }

  function load(set: IconSetId, shard: number | undefined): Promise<void> {
    const key = shard === undefined ? set : `${set}/${shard}`;
    const started = pending.get(key);
    if (started) return started;
    const promise = (async () => {
      try {
        const file = await loader(set, shard);
        if (!isIconSetFile(file)) throw new Error("malformed icon table");
        if (shard === undefined) tables.set(set, file);
        else shards.set(key, file);
      } catch (error) {
        // A missing table only costs its icons; the rest of the page stays usable.
        failed.add(key);
        console.error(`Failed to load icon set ${key}:`, error);
      }
      settle(set);
    })();
    pending.set(key, promise);
    return promise;
  }

  const loadIconSet = (set: IconSetId) => load(set, undefined);

  function resolveIcon(name: unknown): IconGlyph | undefined {
    if (typeof name !== "string" || name === "") return undefined;
    const target = Object.hasOwn(iconAliases, name) ? iconAliases[name] : name;
    const cached = cache.get(target);
    if (cached) return cached;
    const shard = iconShard(target);
    for (const set of candidateSets(target)) {
      // The whole table when it is in (the picker loaded it), else the name's shard.
      const key = `${set}/${shard}`;
      const table = tables.get(set) ?? shards.get(key);
      if (!table) {
        if (failed.has(key)) continue;
        // An earlier set decides first; a later one must not answer while it is loading.
        void load(set, shard);
        return undefined;
      }
      const glyph = expandGlyph(set, table, target);
      if (glyph) {
        cache.set(target, glyph);
        return glyph;
      }
    }
    return undefined;
  }

  return {
    resolveIcon,
    loadIconSet,
    isIconSetSettled: (set) => tables.has(set) || failed.has(set),
    onIconSetLoaded(listener) {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
    iconSetsVersion: () => version,
    iconSetsSettled: async () => {
      await Promise.all(pending.values());
    },
    iconNames(set) {
      const table = tables.get(set);
      if (!table) return undefined;
      let list = names.get(set);
      if (!list) {
        list = Object.keys(table.icons);
        names.set(set, list);
      }
      return list;
    },
  };
}

// ---- the page's one registry ----

let registry = createIconRegistry(fetchIconSet);
const registryListeners = new Set<(set: IconSetId) => void>();
let detach = registry.onIconSetLoaded((set) => registryListeners.forEach((l) => l(set)));

/** Replaces where the tables come from (tests read them from disk); forgets loaded sets. */
export function setIconSetLoader(loader: IconSetLoader): void {
  detach();
  registry = createIconRegistry(loader);
  detach = registry.onIconSetLoaded((set) => registryListeners.forEach((l) => l(set)));
}

export function resolveIcon(name: unknown): IconGlyph | undefined {
  return registry.resolveIcon(name);
}

export function loadIconSet(set: IconSetId): Promise<void> {
  return registry.loadIconSet(set);
}

export function isIconSetSettled(set: IconSetId): boolean {
  return registry.isIconSetSettled(set);
}

export function onIconSetLoaded(listener: (set: IconSetId) => void): () => void {
  registryListeners.add(listener);
  return () => {
    registryListeners.delete(listener);
  };
}

export function iconSetsVersion(): number {
  return registry.iconSetsVersion();
}

/** Settles once every icon set and shard asked for so far has arrived (or failed). */
export function iconSetsSettled(): Promise<void> {
  return registry.iconSetsSettled();
}

export function iconNames(set: IconSetId): readonly string[] | undefined {
  return registry.iconNames(set);
}

// ---- SVG markup, for callers outside React ----

const keptAttributeNames = new Set(["viewBox", "baseProfile"]);

function markupName(name: string): string {
  return keptAttributeNames.has(name) ? name : name.replace(/[A-Z]/g, (c) => `-${c.toLowerCase()}`);
}

function escapeAttribute(value: string): string {
  return value.replace(/&/g, "&amp;").replace(/"/g, "&quot;").replace(/</g, "&lt;");
}

function attributes(attr: Readonly<Record<string, string>>): string {
  return Object.entries(attr)
    .map(([key, value]) => ` ${markupName(key)}="${escapeAttribute(value)}"`)
    .join("");
}

function elementMarkup(element: IconElement): string {
  const inner = element.children.map(elementMarkup).join("");
  return `<${element.tag}${attributes(element.attr)}>${inner}</${element.tag}>`;
}

/** The inline-SVG attributes of a glyph: defaults, the glyph's own, then size and class. */
export function iconSvgAttributes(
  glyph: IconGlyph,
  size?: number,
  className?: string,
): Record<string, string> {
  const extent = size === undefined ? "1em" : `${size}px`;
  return {
    ...iconRootDefaults,
    ...glyph.attr,
    ...(className ? { className } : {}),
    width: extent,
    height: extent,
  };
}

/** A glyph as standalone SVG markup. */
export function iconSvgMarkup(glyph: IconGlyph, size?: number, className?: string): string {
  const { className: cls, ...rest } = iconSvgAttributes(glyph, size, className);
  const all = { ...rest, ...(cls ? { class: cls } : {}), xmlns: "http://www.w3.org/2000/svg" };
  return `<svg${attributes(all)}>${glyph.children.map(elementMarkup).join("")}</svg>`;
}
