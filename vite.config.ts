import { existsSync, readFileSync } from "node:fs";
import { dirname, join, relative } from "node:path";
import { fileURLToPath } from "node:url";
import tailwindcss from "@tailwindcss/vite";
import react from "@vitejs/plugin-react";
import { defineConfig, type Plugin } from "vite";

const repoRoot = fileURLToPath(new URL(".", import.meta.url));
// The program version lives in one file at the top of the repository.
const appVersion = readFileSync(new URL("./VERSION", import.meta.url), "utf8").trim();
// The maker's update server (an https origin), chosen at build time. Empty until the project
// has one: the update check then reports that the setting is not configured.
const updateHost = process.env.VITALOOM_UPDATE_HOST?.trim() ?? "";
if (updateHost !== "" && !updateHost.startsWith("https://")) {
  throw new Error("VITALOOM_UPDATE_HOST must be an https:// origin");
}
// The maker credit on every page names and links the maker's site; both are build settings.
// Until the project has a home page the address is one under the reserved example domain.
const makerName = process.env.VITALOOM_MAKER_NAME?.trim() || "Vitaloom";
const makerUrl = process.env.VITALOOM_MAKER_URL?.trim() || "https://vitaloom.example/";
if (!makerUrl.startsWith("https://")) {
  throw new Error("VITALOOM_MAKER_URL must be an https:// address");
}

// The static font packages name a WOFF copy after each WOFF2 file. The engine reads WOFF2, so
// only those (or the TrueType copies below) are built into the program.
function woff2Only(): Plugin {
  return {
    name: "vitaloom-woff2-only",
    enforce: "pre",
    transform(code, id) {
      if (!/[\\/]@fontsource[\\/].*\.css$/.test(id)) return null;
      return code.replace(/,\s*url\([^)]*\.woff\)\s*format\(["']woff["']\)/g, "");
    },
  };
}
// The interface's Latin faces at start come as TrueType copies of fontsource's WOFF2
// (scripts/generate-start-faces.mjs writes them): the engine unpacks WOFF2 on the page's main
// thread before the first layout can use a face. Each rule whose WOFF2 has a copy names the
// copy instead.
const startFaceDir = `${repoRoot}web/generated/start-faces`;
function unpackedStartFaces(): Plugin {
  return {
    name: "vitaloom-unpacked-start-faces",
    enforce: "pre",
    transform(code, id) {
      if (!/[\\/]@fontsource(-variable)?[\\/].*\.css$/.test(id)) return null;
      return code.replace(
        /url\(\.\/files\/([^)]+)\.woff2\) format\((["'])woff2(-variations)?\2\)/g,
        (rule, name: string, quote: string, variations = "") => {
          const copy = join(startFaceDir, `${name}.ttf`);
          if (!existsSync(copy)) return rule;
          const path = relative(dirname(id), copy).replaceAll("\\", "/");
          return `url(${path}) format(${quote}truetype${variations}${quote})`;
        },
      );
    },
  };
}
// Noto Sans SC comes as ~100 faces per weight split by character ranges (9,000 spans in
// all). The engine copies every span of a family into its lookup table for each size and
// weight that sets a character the first face lacks, some 0.5 MiB each; the start-up faces
// (generated/start-faces.css) already hold every character the window shows at start. So
// the split faces get a family of their own, named after the start-up family in every
// font stack: the engine builds their table only for text that needs a character beyond
// the start-up faces, and takes the same face for every character as before.
const splitCjkFamily = "Noto Sans SC Ranges";
function splitCjkFaces(): Plugin {
  return {
    name: "vitaloom-split-cjk-faces",
    enforce: "pre",
    transform(code, id) {
      if (!/[\\/]@fontsource[\\/]noto-sans-sc[\\/].*\.css$/.test(id)) return null;
      const renamed = code.replace(
        /font-family:\s*['"]Noto Sans SC['"]/g,
        `font-family: '${splitCjkFamily}'`,
      );
      if (renamed === code) throw new Error(`no Noto Sans SC faces to rename in ${id}`);
      return renamed;
    },
  };
}
// Tailwind's reset gives every element's ::before and ::after the same box rules as the
// element. Matching it, the engine computes both pseudo-elements' styles for every element
// the page has, a third of each full restyle (the first layout at start, a change of theme
// or template), though no rule of the page gives a pseudo-element any content. So the reset
// is kept for elements alone; a rule that styles ::before or ::after would need it back,
// and fails the build. (Runs on Tailwind's output, minified in a build.)
const tailwindReset =
  /\*,\s*::?after,\s*::?before,\s*(::backdrop(?:,\s*::file-selector-button)?)\s*\{/;
// Tailwind's fallback for engines without registered custom properties: values only.
const propertyFallback =
  /\*,\s*::?before,\s*::?after,\s*::backdrop\s*\{(\s*--tw-[\w-]+:[^;{}]*;?)*\s*\}/g;
function resetWithoutPseudoBoxes(): Plugin {
  return {
    name: "vitaloom-reset-without-pseudo-boxes",
    transform(code, id) {
      if (!/\.css(\?|$)/.test(id)) return null;
      const isEntry = /[\\/]web[\\/]styles\.css(\?|$)/.test(id);
      if (isEntry && !tailwindReset.test(code)) {
        throw new Error(`Tailwind's reset was not found in ${id}`);
      }
      const styled = /[^{}]*::?(before|after)\b[^{}]*\{/.exec(
        code
          .replace(/\/\*[\s\S]*?\*\//g, "")
          .replace(tailwindReset, "")
          .replace(propertyFallback, ""),
      );
      if (styled) {
        throw new Error(
          `${id} styles a pseudo-element (${styled[0].trim()}); give it Tailwind's reset ` +
            "(box-sizing, border, margin, padding) in vite.config.ts",
        );
      }
      return isEntry ? code.replace(tailwindReset, "*, $1 {") : null;
    },
  };
}
// The host builds the page's Content-Security-Policy and lets the page connect to this
// origin only; it reads the origin from this file of the build output (no file: no update
// host).
const updateOriginFile: Plugin = {
  name: "vitaloom-update-origin",
  apply: "build",
  generateBundle() {
    if (updateHost === "") return;
    this.emitFile({
      type: "asset",
      fileName: "update-origin.txt",
      source: new URL(updateHost).origin,
    });
  },
};

export default defineConfig({
  root: "web",
  publicDir: "public",
  plugins: [
    woff2Only(),
    unpackedStartFaces(),
    splitCjkFaces(),
    react(),
    tailwindcss(),
    resetWithoutPseudoBoxes(),
    updateOriginFile,
  ],
  define: {
    __APP_VERSION__: JSON.stringify(appVersion),
    __VITALOOM_UPDATE_HOST__: JSON.stringify(updateHost),
    __VITALOOM_MAKER_NAME__: JSON.stringify(makerName),
    __VITALOOM_MAKER_URL__: JSON.stringify(makerUrl),
  },
  build: {
    outDir: process.env.VITALOOM_WEB_OUT ?? `${repoRoot}build/web`,
    emptyOutDir: true,
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 4096,
  },
});
