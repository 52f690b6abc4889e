// Icon names → glyphs of the six published icon sets. The glyph tables are generated from
// the react-icons package (scripts/generate-icons.mjs) and served as /icons/<set>.json; a
// table is fetched the first time a name that could live in it is looked up, so the
// start-up script carries none of them. Until a table arrives its names resolve to
// nothing; subscribers hear when it does and render again.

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

export type IconSetLoader = (set: IconSetId) => Promise<IconSetFile>;

export function iconSetUrl(set: IconSetId): string {
  return `/icons/${set}.json`;
}

export const fetchIconSet: IconSetLoader = async (set) => {
  const response = await fetch(iconSetUrl(set));
  if (!response.ok) throw new Error(`HTTP ${response.status} for ${iconSetUrl(set)}`);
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
  /** Starts loading a set if needed; settles once it is loaded or has failed. */
  loadIconSet(set: IconSetId): Promise<void>;
  /** Called whenever a set has settled; returns the unsubscribe function. */
  onIconSetLoaded(listener: (set: IconSetId) => void): () => void;
  /** Grows by one each time a set settles; a cheap snapshot for re-rendering. */
  iconSetsVersion(): number;
  /** Settles once every set asked for so far has loaded or failed. */
  iconSetsSettled(): Promise<void>;
  /** Every name of a loaded set, in table order; undefined while it is not loaded. */
  iconNames(set: IconSetId): readonly string[] | undefined;
}

export function createIconRegistry(loader: IconSetLoader): IconRegistry {
  const tables = new Map<IconSetId, IconSetFile>();
  const pending = new Map<IconSetId, Promise<void>>();
  const failed = new Set<IconSetId>();
  const listeners = new Set<(set: IconSetId) => void>();
  // Only found glyphs are cached, so a name looked up before its set arrived resolves later.
  const cache = new Map<string, IconGlyph>();
  const names = new Map<IconSetId, readonly string[]>();
  let version = 0;

  function settle(set: IconSetId): void {
    version += 1;
    for (const listener of [...listeners]) listener(set);
  }

  function loadIconSet(set: IconSetId): Promise<void> {
    const started = pending.get(set);
    if (started) return started;
    const promise = (async () => {
      try {
        const file = await loader(set);
        if (!isIconSetFile(file)) throw new Error("malformed icon table");
        tables.set(set, file);
      } catch (error) {
        // A missing table only costs its icons; the rest of the page stays usable.
        failed.add(set);
        console.error(`Failed to load icon set ${set}:`, error);
      }
      settle(set);
    })();
    pending.set(set, promise);
    return promise;
  }

  function resolveIcon(name: unknown): IconGlyph | undefined {
    if (typeof name !== "string" || name === "") return undefined;
    const target = Object.hasOwn(iconAliases, name) ? iconAliases[name] : name;
    const cached = cache.get(target);
    if (cached) return cached;
    for (const set of candidateSets(target)) {
      const table = tables.get(set);
      if (!table) {
        if (failed.has(set)) continue;
        // An earlier set decides first; a later one must not answer while it is loading.
        void loadIconSet(set);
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

export function onIconSetLoaded(listener: (set: IconSetId) => void): () => void {
  registryListeners.add(listener);
  return () => {
    registryListeners.delete(listener);
  };
}

export function iconSetsVersion(): number {
  return registry.iconSetsVersion();
}

/** Settles once every icon set asked for so far has arrived (or failed). */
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
