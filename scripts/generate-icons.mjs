// Turns the icon modules of the pinned react-icons package into one compact glyph table per
// set under web/public/icons/, and cuts each table into shards by a hash of the name
// (web/public/icons/<set>/<shard>.json, same format, every shard written even when empty).
// The page fetches a name's shard when a document names it, and a whole table only for the
// icon picker, so the glyphs never weigh on the start-up script.
//
// Table format (JSON):
//   { "set": "fa", "viewBox": <most common view box>, "attr": <most common root attributes>,
//     "icons": { <name>: <glyph> } }
// A glyph is either a string (one <path> with that "d", the table's view box and root
// attributes) or { "v"?: view box, "a"?: root attributes replacing the table's, "c": nodes }.
// A node is either a string (a <path> with only "d") or [tag, attributes, children?].
// Attribute names stay as the package spells them (React property names).
//
// Usage: node scripts/generate-icons.mjs [--force]

/* global process, console */

import { mkdirSync, readFileSync, renameSync, statSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const repoRoot = join(dirname(fileURLToPath(import.meta.url)), "..");
const packageDir = join(repoRoot, "node_modules", "react-icons");
const outDir = join(repoRoot, "web", "public", "icons");

// Name prefixes by set; the page routes a name to the sets whose prefix it carries.
const sets = {
  fa: ["Fa"],
  fa6: ["Fa"],
  io: ["IoIos", "IoMd", "IoLogo"],
  io5: ["Io"],
  md: ["Md"],
  tb: ["Tb"],
};

const force = process.argv.includes("--force");

// As `iconShardCount` and `iconShard` in web/render/icons.ts (a unit test checks the files).
const shardCount = 128;
function shardOf(name) {
  let hash = 0x811c9dc5;
  for (let index = 0; index < name.length; index += 1) {
    hash ^= name.charCodeAt(index);
    hash = Math.imul(hash, 0x01000193) >>> 0;
  }
  return hash % shardCount;
}

function mtime(path) {
  try {
    return statSync(path).mtimeMs;
  } catch {
    return -1;
  }
}

function upToDate(set) {
  const output = Math.min(
    mtime(join(outDir, `${set}.json`)),
    mtime(join(outDir, set, `${shardCount - 1}.json`)),
  );
  if (output < 0) return false;
  const inputs = [
    join(packageDir, set, "index.js"),
    join(packageDir, set, "index.d.ts"),
    join(packageDir, "package.json"),
    fileURLToPath(import.meta.url),
  ];
  return inputs.every((input) => mtime(input) <= output);
}

// Each icon is one generated function: `module.exports.Name = function Name (props) {
// return GenIcon(<tree>)(props); };` with the tree as JSON on one line.
const iconPattern =
  /^module\.exports\.(\w+) = function \1 \(props\) \{\n {2}return GenIcon\((.*)\)\(props\);\n\};$/gm;

function readSet(set) {
  const source = readFileSync(join(packageDir, set, "index.js"), "utf8");
  const icons = new Map();
  for (const match of source.matchAll(iconPattern)) {
    const tree = JSON.parse(match[2]);
    if (tree.tag !== "svg") throw new Error(`${set}/${match[1]}: root is <${tree.tag}>`);
    icons.set(match[1], tree);
  }
  // Cross-check against the declared exports so a format change of the package cannot
  // silently drop icons.
  const declared = readFileSync(join(packageDir, set, "index.d.ts"), "utf8");
  const names = [...declared.matchAll(/^export declare const (\w+): IconType;$/gm)].map(
    (m) => m[1],
  );
  if (names.length !== icons.size || names.some((name) => !icons.has(name))) {
    throw new Error(`${set}: parsed ${icons.size} icons, the package declares ${names.length}`);
  }
  for (const name of names) {
    if (!sets[set].some((prefix) => name.startsWith(prefix))) {
      throw new Error(`${set}/${name}: name outside the set's prefixes`);
    }
  }
  return icons;
}

function mostCommon(values) {
  const counts = new Map();
  for (const value of values) counts.set(value, (counts.get(value) ?? 0) + 1);
  let best;
  let bestCount = 0;
  for (const [value, count] of counts) {
    if (count > bestCount) [best, bestCount] = [value, count];
  }
  return best;
}

function rootAttr(tree) {
  const rest = { ...tree.attr };
  delete rest.viewBox;
  return rest;
}

function compactNode(node) {
  const keys = Object.keys(node.attr);
  if (node.tag === "path" && keys.length === 1 && keys[0] === "d" && node.child.length === 0) {
    return node.attr.d;
  }
  return node.child.length === 0
    ? [node.tag, node.attr]
    : [node.tag, node.attr, node.child.map(compactNode)];
}

function buildTable(set, icons) {
  const trees = [...icons.values()];
  const viewBox = mostCommon(trees.map((tree) => tree.attr.viewBox));
  const attrKey = mostCommon(trees.map((tree) => JSON.stringify(rootAttr(tree))));
  const attr = JSON.parse(attrKey);
  const table = {};
  for (const [name, tree] of icons) {
    const children = tree.child.map(compactNode);
    const ownViewBox = tree.attr.viewBox === viewBox ? undefined : tree.attr.viewBox;
    const ownAttr = JSON.stringify(rootAttr(tree)) === attrKey ? undefined : rootAttr(tree);
    if (!ownViewBox && !ownAttr && children.length === 1 && typeof children[0] === "string") {
      table[name] = children[0];
    } else {
      table[name] = {
        ...(ownViewBox && { v: ownViewBox }),
        ...(ownAttr && { a: ownAttr }),
        c: children,
      };
    }
  }
  return { set, viewBox, attr, icons: table };
}

function writeTable(target, table) {
  const temporary = `${target}.${process.pid}.tmp`;
  writeFileSync(temporary, JSON.stringify(table));
  renameSync(temporary, target);
}

mkdirSync(outDir, { recursive: true });
for (const set of Object.keys(sets)) {
  if (!force && upToDate(set)) continue;
  const icons = readSet(set);
  const table = buildTable(set, icons);
  // The shards first: the whole table is the one the freshness check reads first.
  mkdirSync(join(outDir, set), { recursive: true });
  const shards = Array.from({ length: shardCount }, () => ({}));
  for (const [name, glyph] of Object.entries(table.icons)) shards[shardOf(name)][name] = glyph;
  shards.forEach((shard, index) =>
    writeTable(join(outDir, set, `${index}.json`), { ...table, icons: shard }),
  );
  writeTable(join(outDir, `${set}.json`), table);
  console.log(`icons: wrote ${set}.json and ${shardCount} shards (${icons.size} icons)`);
}
