// Finding icons by name for the icon picker. The names come from the glyph tables the page
// has loaded, set by set in the renderer's search order; the person types any part of a name
// ("envelope", "map marker", "github"), in any letter case, with or without the set prefix.
// Free of React so the ranking can be checked on its own.

import { iconAliases, iconSets, type IconSetId } from "../../render/icons";

export interface IconNames {
  set: IconSetId;
  names: readonly string[];
}

export interface IconMatch {
  name: string;
  set: IconSetId;
}

/** Letters and digits only, lower case: "Map marker-alt" and "mapMarkerAlt" read the same. */
export function searchKey(text: string): string {
  return text.toLowerCase().replace(/[^\p{L}\p{N}]+/gu, "");
}

// How well a name matches; lower is better. Whole name (with or without the set prefix),
// then the name after the prefix starting with the query, then the query starting one of the
// name's words, then the query anywhere.
const EXACT = 0;
const STARTS = 1;
const WORD = 2;
const INSIDE = 3;

const prefixesBySet = new Map(
  iconSets.map((info) => [info.id, [...info.prefixes].sort((a, b) => b.length - a.length)]),
);

function stem(set: IconSetId, name: string): string {
  const prefix = prefixesBySet.get(set)?.find((p) => name.startsWith(p)) ?? "";
  return name.slice(prefix.length);
}

function wordStarts(name: string): number[] {
  const starts: number[] = [];
  for (let at = 0; at < name.length; at += 1) {
    const c = name[at];
    const before = at > 0 ? name[at - 1] : "";
    const upper = c >= "A" && c <= "Z";
    const digit = c >= "0" && c <= "9";
    const beforeDigit = before >= "0" && before <= "9";
    if (at === 0 || upper || (digit && !beforeDigit)) starts.push(at);
  }
  return starts;
}

interface Entry {
  name: string;
  whole: string;
  rest: string;
}

// Lower-cased names and stems, worked out once per loaded table.
const entriesByTable = new WeakMap<readonly string[], Entry[]>();

function entries(set: IconSetId, names: readonly string[]): Entry[] {
  let list = entriesByTable.get(names);
  if (!list) {
    list = names.map((name) => ({
      name,
      whole: name.toLowerCase(),
      rest: stem(set, name).toLowerCase(),
    }));
    entriesByTable.set(names, list);
  }
  return list;
}

function score({ name, whole, rest }: Entry, query: string): number | null {
  if (whole === query || rest === query) return EXACT;
  if (rest.startsWith(query) || whole.startsWith(query)) return STARTS;
  if (!whole.includes(query)) return null;
  return wordStarts(name).some((start) => whole.startsWith(query, start)) ? WORD : INSIDE;
}

/** The alias targets in table order: what the picker offers before anything is typed. */
export function suggestedIconNames(): string[] {
  return [...new Set(Object.values(iconAliases))];
}

/**
 * The icons whose names match `text`, best first, at most `limit`. A name held by two sets
 * appears once, under the first set in search order (the glyph the renderer shows for it).
 * An alias that matches brings its target in, ranked as if the target's name had matched.
 */
export function searchIcons(
  text: string,
  tables: readonly IconNames[],
  limit: number,
): IconMatch[] {
  const query = searchKey(text);
  const found = new Map<string, IconMatch & { rank: number; order: number; size: number }>();
  const orderOf = new Map(iconSets.map((info, order) => [info.id, order]));
  const consider = (set: IconSetId, name: string, rank: number) => {
    const known = found.get(name);
    if (known && known.rank <= rank) return;
    const order = known?.order ?? orderOf.get(set) ?? iconSets.length;
    found.set(name, { name, set, rank, order, size: stem(set, name).length });
  };

  const homes = new Map<string, IconSetId>();
  for (const { set, names } of tables) {
    for (const name of names) {
      if (!homes.has(name)) homes.set(name, set);
    }
  }

  if (query === "") {
    return suggestedIconNames()
      .filter((name) => homes.has(name))
      .slice(0, limit)
      .map((name) => ({ name, set: homes.get(name)! }));
  }

  for (const { set, names } of tables) {
    for (const entry of entries(set, names)) {
      const rank = score(entry, query);
      if (rank !== null && homes.get(entry.name) === set) consider(set, entry.name, rank);
    }
  }
  for (const [alias, target] of Object.entries(iconAliases)) {
    const key = alias.toLowerCase();
    const home = homes.get(target);
    if (!home) continue;
    if (key === query) consider(home, target, EXACT);
    else if (key.startsWith(query)) consider(home, target, STARTS);
  }

  return [...found.values()]
    .sort(
      (a, b) =>
        a.rank - b.rank ||
        a.size - b.size ||
        a.order - b.order ||
        (a.name < b.name ? -1 : a.name > b.name ? 1 : 0),
    )
    .slice(0, limit)
    .map(({ name, set }) => ({ name, set }));
}

/**
 * Where an arrow key goes in the picker's grid of `count` glyphs laid out `columns` to a row:
 * the next index, or null to leave the grid (ArrowUp from the first row goes back to the
 * search field).
 */
export function gridMove(key: string, index: number, count: number, columns: number) {
  const to =
    key === "ArrowLeft"
      ? index - 1
      : key === "ArrowRight"
        ? index + 1
        : key === "ArrowUp"
          ? index - columns
          : key === "ArrowDown"
            ? index + columns
            : key === "Home"
              ? 0
              : key === "End"
                ? count - 1
                : undefined;
  if (to === undefined) return undefined;
  if (to < 0) return key === "ArrowUp" ? null : 0;
  return Math.min(count - 1, to);
}
