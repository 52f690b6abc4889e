// Test support: the glyph tables are build outputs, so tests generate them (a no-op when
// they are current) and read them from disk instead of fetching.
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import type { IconSetFile, IconSetId } from "./icons";

// From the URL's text: under jsdom the global URL is jsdom's, which node:url does not accept.
const repoRoot = `${join(dirname(fileURLToPath(import.meta.url)), "..", "..")}/`;

export function ensureIconTables(): void {
  execFileSync(process.execPath, ["scripts/generate-icons.mjs"], { cwd: repoRoot });
}

export async function diskIconSetLoader(set: IconSetId, shard?: number): Promise<IconSetFile> {
  const file = shard === undefined ? `${set}.json` : `${set}/${shard}.json`;
  return JSON.parse(readFileSync(`${repoRoot}web/public/icons/${file}`, "utf8")) as IconSetFile;
}
