// Builds the start-up faces of Noto Sans SC into web/generated/: per weight one small face
// holding exactly the characters the window shows at start, cut from the same fontsource
// files the page declares (scripts/start-faces.py does the cutting and checks that every
// glyph, metric and shaping result is the fontsource faces' own), and a style sheet declaring
// them as "Noto Sans SC". The fontsource faces are declared as "Noto Sans SC Ranges"
// (vite.config.ts), which every font stack names right after it, so the engine takes these
// first for those characters. At start the page then reads two files instead of forty-odd;
// every other character still comes from the fontsource faces.
//
// The characters: everything beyond ASCII in the two sample documents (the document shown at
// start is one of them) and the Chinese of the texts the workspace and the pages show — the
// interface tables, the template names, the menus, footer and update status, and the pages'
// own captions. Not the AI prompt, the JSON Resume titles or the PDF details, which are never
// shown in the window at start. ASCII is left out: every face list names a Latin face before
// Noto Sans SC, so the engine never takes those characters from it.
//
// Needs Python 3 with fontTools and Brotli (Debian: python3-fonttools, python3-brotli) and
// HarfBuzz's hb-shape (libharfbuzz-bin); scripts/setup installs them. The output is rebuilt
// only when its inputs change.
//
// The faces come as TrueType, not WOFF2: the engine unpacks WOFF2 (Brotli and the glyph
// transform) on the page's main thread before the first layout can use a face, and the
// program's asset table compresses every file anyway. For the same reason it unpacks the
// fontsource WOFF2 of the interface's Latin faces (editor/early-faces.ts) into TrueType
// copies beside them, which vite.config.ts puts in place of the WOFF2 in those rules.
//
// Beside them it writes the code point spans the start-up faces and the Latin face (Inter,
// every weight) declare, which the page needs at start to tell which characters the split
// faces must supply: fixed here, they need no walk over the page's declared faces.
//
// Usage: node scripts/generate-start-faces.mjs [--force]

/* global process, console */

import { spawn } from "node:child_process";
import { createHash } from "node:crypto";
import {
  existsSync,
  mkdirSync,
  readdirSync,
  readFileSync,
  renameSync,
  writeFileSync,
} from "node:fs";
import { dirname, join, relative } from "node:path";
import { fileURLToPath } from "node:url";

const repoRoot = join(dirname(fileURLToPath(import.meta.url)), "..");
const outDir = join(repoRoot, "web", "generated");
const faceDir = join(outDir, "start-faces");
const packageDir = join(repoRoot, "node_modules", "@fontsource", "noto-sans-sc");
const weights = [400, 700];
const latinDir = join(repoRoot, "node_modules", "@fontsource", "inter");
const latinWeights = [200, 300, 400, 500, 600, 700, 800, 900];
// The interface's Latin faces at start, as fontsource ships them.
const unpackedFaces = [
  ["@fontsource/inter", "inter-latin-400-normal.woff2"],
  ["@fontsource/inter", "inter-latin-500-normal.woff2"],
  ["@fontsource/inter", "inter-latin-700-normal.woff2"],
  ["@fontsource-variable/geist", "geist-latin-wght-normal.woff2"],
].map(([name, file]) => ({
  packageJson: join(repoRoot, "node_modules", name, "package.json"),
  source: join(repoRoot, "node_modules", name, "files", file),
  out: join(faceDir, file.replace(/\.woff2$/, ".ttf")),
}));

const sampleFiles = ["resume.zh.json", "resume.en.json"].map((name) =>
  join(repoRoot, "web", "public", "resume", name),
);
const interfaceFiles = [
  "web/document/texts.ts",
  "web/document/template-catalogue.ts",
  "web/host/update-check.ts",
  ...sourcesUnder("web/editor"),
  ...sourcesUnder("web/render"),
].map((path) => join(repoRoot, path));

function sourcesUnder(dir) {
  const found = [];
  for (const entry of readdirSync(join(repoRoot, dir), { withFileTypes: true })) {
    const path = `${dir}/${entry.name}`;
    if (entry.isDirectory()) found.push(...sourcesUnder(path));
    else if (/\.tsx?$/.test(entry.name) && !/\.test\.tsx?$/.test(entry.name)) found.push(path);
  }
  return found.sort();
}

// The sources' comments are English: their non-ASCII letters and signs are all below the CJK
// blocks, so from the sources only characters from U+2E80 on are taken.
const cjkFrom = 0x2e80;

function startCharacters() {
  const chars = new Set();
  for (const file of sampleFiles) {
    for (const char of readFileSync(file, "utf8")) if (char.codePointAt(0) > 0x7f) chars.add(char);
  }
  for (const file of interfaceFiles) {
    for (const char of readFileSync(file, "utf8"))
      if (char.codePointAt(0) >= cjkFrom) chars.add(char);
  }
  return [...chars].sort((a, b) => a.codePointAt(0) - b.codePointAt(0)).join("");
}

/** The distinct runs of the given characters in the texts, sorted. */
function coveredRuns(texts, chars) {
  const runs = new Set();
  for (const text of texts) {
    let run = "";
    for (const char of text) {
      if (chars.has(char)) {
        run += char;
      } else if (run) {
        runs.add(run);
        run = "";
      }
    }
    if (run) runs.add(run);
  }
  return [...runs].sort();
}

function python() {
  if (process.env.PYTHON) return process.env.PYTHON;
  // Debian's python3-fonttools lives in the system interpreter's packages.
  return existsSync("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

function runFacesScript(request, what) {
  return new Promise((resolve, reject) => {
    const child = spawn(python(), [join(repoRoot, "scripts", "start-faces.py")], {
      stdio: ["pipe", "pipe", "pipe"],
    });
    let out = "";
    let err = "";
    child.stdout.on("data", (chunk) => (out += chunk));
    child.stderr.on("data", (chunk) => (err += chunk));
    child.on("error", reject);
    child.on("close", (code) => {
      if (code === 0) resolve(JSON.parse(out));
      else reject(new Error(`start-faces.py (${what}) failed:\n${err}`));
    });
    child.stdin.end(JSON.stringify(request));
  });
}

/** The code point spans of a set of characters, in order, runs joined. */
function charSpans(chars) {
  return mergedSpans([...chars].map((char) => [char.codePointAt(0), char.codePointAt(0)]));
}

/** Spans sorted, with overlapping and touching ones joined. */
function mergedSpans(spans) {
  const merged = [];
  for (const [from, to] of [...spans].sort((a, b) => a[0] - b[0])) {
    const last = merged.at(-1);
    if (last && from <= last[1] + 1) last[1] = Math.max(last[1], to);
    else merged.push([from, to]);
  }
  return merged;
}

/** The spans every unicode-range of a fontsource style sheet declares (plain "U+a-b" forms). */
function declaredSpans(css) {
  const spans = [];
  for (const [, ranges] of css.matchAll(/unicode-range:\s*([^;]+);/g)) {
    for (const part of ranges.split(",")) {
      const match = /^\s*U\+([0-9a-f]+)(?:-([0-9a-f]+))?\s*$/i.exec(part);
      if (!match) throw new Error(`unexpected unicode-range part "${part}"`);
      spans.push([Number.parseInt(match[1], 16), Number.parseInt(match[2] ?? match[1], 16)]);
    }
  }
  return spans;
}

/** A CSS unicode-range for a set of characters, in code point order, runs joined. */
export function unicodeRange(chars) {
  return charSpans(chars)
    .map(([first, last]) =>
      first === last ? `U+${first.toString(16)}` : `U+${first.toString(16)}-${last.toString(16)}`,
    )
    .join(",");
}

async function main() {
  const chars = startCharacters();
  // The shaping check runs over the texts' runs of these characters; an edit elsewhere in
  // the sources leaves the faces as they are.
  const texts = coveredRuns(
    [...sampleFiles, ...interfaceFiles].map((file) => readFileSync(file, "utf8")),
    new Set(chars),
  );
  const key = createHash("sha256")
    .update(readFileSync(join(repoRoot, "scripts", "start-faces.py")))
    .update(readFileSync(fileURLToPath(import.meta.url)))
    .update(readFileSync(join(packageDir, "package.json")))
    .update(readFileSync(join(latinDir, "package.json")))
    .update(unpackedFaces.map((face) => readFileSync(face.packageJson, "utf8")).join("\n"))
    .update(chars)
    .update(texts.join("\n"))
    .digest("hex");
  const keyFile = join(faceDir, "inputs.sha256");
  const cssFile = join(outDir, "start-faces.css");
  const spansFile = join(outDir, "start-face-spans.json");
  if (
    !process.argv.includes("--force") &&
    existsSync(cssFile) &&
    existsSync(spansFile) &&
    existsSync(keyFile) &&
    unpackedFaces.every((face) => existsSync(face.out)) &&
    readFileSync(keyFile, "utf8") === key
  ) {
    return;
  }

  mkdirSync(faceDir, { recursive: true });
  const started = Date.now();
  const results = await Promise.all(
    weights.map((weight) =>
      runFacesScript(
        {
          css: join(packageDir, `${weight}.css`),
          chars,
          texts,
          out: join(faceDir, `noto-sans-sc-start-${weight}.ttf`),
        },
        `weight ${weight}`,
      ),
    ),
  );
  await Promise.all(
    unpackedFaces.map((face) =>
      runFacesScript({ unpack: face.source, out: face.out }, `unpacking ${face.source}`),
    ),
  );
  const rules = weights.map((weight, index) =>
    [
      "@font-face {",
      "  font-family: 'Noto Sans SC';",
      "  font-style: normal;",
      "  font-display: swap;",
      `  font-weight: ${weight};`,
      `  src: url(./start-faces/noto-sans-sc-start-${weight}.ttf) format('truetype');`,
      `  unicode-range: ${unicodeRange(results[index].chars)};`,
      "}",
    ].join("\n"),
  );
  const css =
    "/* Generated by scripts/generate-start-faces.mjs: Noto Sans SC for the characters shown at\n" +
    '   start; the fontsource faces are "Noto Sans SC Ranges", named after these. */\n' +
    rules.join("\n\n") +
    "\n";
  const latin = latinWeights.flatMap((weight) =>
    declaredSpans(readFileSync(join(latinDir, `${weight}.css`), "utf8")),
  );
  const spans = {
    latin: mergedSpans(latin),
    cjk: Object.fromEntries(
      weights.map((weight, index) => [weight, charSpans(results[index].chars)]),
    ),
  };
  writeFileSync(`${spansFile}.tmp`, JSON.stringify(spans));
  renameSync(`${spansFile}.tmp`, spansFile);
  writeFileSync(`${cssFile}.tmp`, css);
  renameSync(`${cssFile}.tmp`, cssFile);
  writeFileSync(keyFile, key);
  const sizes = results.map((result, index) => `${weights[index]}: ${result.bytes} bytes`);
  console.log(
    `start-up faces: ${results[0].chars.length} characters (${sizes.join(", ")}) in ` +
      `${relative(repoRoot, faceDir)}, ${((Date.now() - started) / 1000).toFixed(1)} s`,
  );
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) {
  main().catch((error) => {
    console.error(error.message);
    process.exit(1);
  });
}
