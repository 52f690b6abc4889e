import { execFile, execFileSync } from "node:child_process";
import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { promisify } from "node:util";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { templateCatalogue, type TemplateId } from "../web/document/template-catalogue";
import { themeKeys } from "../web/render/themes";
import { appBinary, startApp, type RunningApp } from "./harness";
import { pdfText as strictText, pdfTextModes, strayCodePoints } from "./pdf-text";
import { answerQuestion, choose, questionShown, waitForShell } from "./shell-support";

const run = promisify(execFile);

let app: RunningApp;
let home: string;

beforeAll(async () => {
  app = await startApp();
  await waitForShell(app.browser, (s) => s.documentLoaded, "the sample never loaded");
  // The command line's runs get a home of their own, to show they leave it alone.
  home = join(app.dir, "home");
  for (const folder of ["data", "cache", "config"])
    mkdirSync(join(home, folder), { recursive: true });
});

afterAll(async () => {
  await app?.stop();
});

interface CliOutcome {
  code: number;
  stdout: string;
  stderr: string;
}

async function vitaloom(args: string[], display: string | null = inject("display"), cwd?: string) {
  const env: NodeJS.ProcessEnv = {
    PATH: process.env.PATH,
    HOME: home,
    XDG_DATA_HOME: join(home, "data"),
    XDG_CACHE_HOME: join(home, "cache"),
    XDG_CONFIG_HOME: join(home, "config"),
    ...(display === null ? {} : { DISPLAY: display }),
  };
  try {
    const { stdout, stderr } = await run(appBinary(), args, { env, cwd, timeout: 120_000 });
    return { code: 0, stdout, stderr } satisfies CliOutcome;
  } catch (failure) {
    const { code, stdout, stderr } = failure as { code: number; stdout: string; stderr: string };
    return { code, stdout, stderr } satisfies CliOutcome;
  }
}

function pdfInfo(file: string): { pages: number; pageSize: string } {
  const text = execFileSync("pdfinfo", [file], { encoding: "utf8" });
  return {
    pages: Number(/^Pages:\s+(\d+)$/m.exec(text)?.[1]),
    pageSize: /^Page size:\s+(.*?)(?:\s+\(.*\))?$/m.exec(text)?.[1] ?? "",
  };
}

const pdfText = (file: string) => execFileSync("pdftotext", [file, "-"], { encoding: "utf8" });

const sample = (lang: "zh" | "en") =>
  join(import.meta.dirname, `../web/public/resume/resume.${lang}.json`);

/** The same document exported by the running editor's Export PDF, with the template chosen. */
async function exportInApp(template: TemplateId, file: string): Promise<void> {
  await app.browser.execute(
    (id: string) =>
      (
        window as unknown as { __vitaloomShell: { selectTemplate(id: string): Promise<unknown> } }
      ).__vitaloomShell.selectTemplate(id),
    template,
  );
  await waitForShell(app.browser, (s) => s.document.template === template, "no template change");
  // Long enough for the pages to settle, as they have when a person exports.
  await new Promise((resolve) => setTimeout(resolve, 1_500));
  app.answerDialogs([file]);
  await app.browser.execute(() =>
    (window as unknown as { __vitaloomExportPdf: () => void }).__vitaloomExportPdf(),
  );
  await app.browser.waitUntil(
    async () =>
      existsSync(file) &&
      (await app.browser.execute(
        () => !document.documentElement.classList.contains("resume-export-mode"),
      )),
    { timeout: 60_000, timeoutMsg: "the editor's export never finished" },
  );
}

describe("vitaloom export", () => {
  const cases: ["zh" | "en", TemplateId][] = [
    // Chinese first: the editor switches to English once, for the last two.
    ["zh", "twoColumn"],
    ["zh", "headerBand"],
    ["en", "twoColumn"],
    ["en", "headerBand"],
  ];
  it.each(cases)(
    "prints the %s sample in %s exactly as the editor's Export PDF does",
    async (lang, template) => {
      if (lang === "en") {
        await choose(app.browser, "language-select", "English");
        // The template changes of the earlier cases are unsaved edits: the switch asks first.
        await app.browser.waitUntil(
          async () =>
            (await questionShown(app.browser)) ||
            (await waitForShell(app.browser, () => true, "no shell")).lang === "en",
          { timeout: 20_000, timeoutMsg: "neither the question nor the language came" },
        );
        if (await questionShown(app.browser)) await answerQuestion(app.browser, "不保存");
        await waitForShell(app.browser, (s) => s.lang === "en", "the English sample did not load");
      }
      const cli = join(app.dir, `cli-${lang}-${template}.pdf`);
      const outcome = await vitaloom([
        "export",
        sample(lang),
        "-o",
        cli,
        "--template",
        template,
        "--lang",
        lang,
      ]);
      expect(outcome).toEqual({ code: 0, stdout: "", stderr: "" });
      const inApp = join(app.dir, `app-${lang}-${template}.pdf`);
      await exportInApp(template, inApp);

      const info = pdfInfo(cli);
      expect(info.pageSize).toMatch(/^595(\.\d+)? x 84[12](\.\d+)? pts$/);
      expect(info.pages).toBeGreaterThanOrEqual(2);
      expect(info.pages).toBe(pdfInfo(inApp).pages);
      // The editor's export passes the strict word-for-word check (export e2e); the same text
      // here, in both reading orders, and no stray radicals or presentation forms.
      expect(pdfText(cli)).toBe(pdfText(inApp));
      for (const mode of pdfTextModes) {
        expect(strictText(cli, mode)).toBe(strictText(inApp, mode));
        expect(strayCodePoints(strictText(cli, mode))).toEqual([]);
      }
    },
  );

  it("converts a JSON Resume input", async () => {
    const file = join(app.dir, "json-resume.pdf");
    const input = join(import.meta.dirname, "../web/document/testdata/json-resume.json");
    const outcome = await vitaloom(["export", input, "-o", file, "--lang", "en"]);
    expect(outcome.code).toBe(0);
    const text = pdfText(file);
    for (const shown of ["Ada Lovelace", "Analytical Engine Project", "Note G computes"]) {
      expect(text).toContain(shown);
    }
  });

  it("takes relative paths from the working folder", async () => {
    const folder = join(app.dir, "relative");
    mkdirSync(folder, { recursive: true });
    writeFileSync(join(folder, "in.json"), readFileSync(sample("en")));
    const outcome = await vitaloom(
      ["export", "in.json", "-o", "out.pdf", "--lang", "en"],
      inject("display"),
      folder,
    );
    expect(outcome).toEqual({ code: 0, stdout: "", stderr: "" });
    expect(pdfInfo(join(folder, "out.pdf")).pages).toBeGreaterThanOrEqual(1);
    expect(readdirSync(folder).sort()).toEqual(["in.json", "out.pdf"]);
  });

  it("leaves the user's profile alone", () => {
    // Runs above used this home; the application's profile, drafts and cache never appeared.
    expect(existsSync(join(home, "data", "com.quorvane.resume"))).toBe(false);
    expect(existsSync(join(home, "cache", "com.quorvane.resume"))).toBe(false);
  });
});

describe("vitaloom export with bad input", () => {
  const folder = () => join(app.dir, "bad");

  beforeAll(() => {
    mkdirSync(folder(), { recursive: true });
    writeFileSync(join(folder(), "broken.json"), '{"name": ');
    writeFileSync(join(folder(), "number.json"), "42");
    writeFileSync(join(folder(), "null-item.json"), '{"leftSections": [null]}');
    writeFileSync(join(folder(), "kept.pdf"), "old");
    mkdirSync(join(folder(), "a folder"));
  });

  const ok = () => sample("en");
  const at = (name: string) => join(folder(), name);
  const cases: [string, () => string[], number, RegExp][] = [
    [
      "a missing input",
      () => [at("missing.json"), "-o", at("out.pdf")],
      1,
      /^cannot read '.*missing\.json'/,
    ],
    ["broken JSON", () => [at("broken.json"), "-o", at("out.pdf")], 1, /is not valid JSON: /],
    [
      "JSON that is no résumé",
      () => [at("number.json"), "-o", at("out.pdf")],
      1,
      /is not a résumé/,
    ],
    [
      "a null item",
      () => [at("null-item.json"), "-o", at("out.pdf")],
      1,
      /^the input is not a résumé/,
    ],
    [
      "an unknown template",
      () => [ok(), "-o", at("out.pdf"), "--template", "TwoColumn"],
      1,
      /^unknown template "TwoColumn"/,
    ],
    [
      "an unknown theme",
      () => [ok(), "-o", at("out.pdf"), "--theme", "mauve"],
      1,
      /^unknown theme "mauve"/,
    ],
    ["a missing output folder", () => [ok(), "-o", at("nowhere/out.pdf")], 1, /^cannot write/],
    ["an output that is a folder", () => [ok(), "-o", at("a folder")], 1, /^cannot write/],
    ["no output", () => [ok()], 2, /needs an output file/],
    [
      "an unknown language",
      () => [ok(), "-o", at("out.pdf"), "--lang", "fr"],
      2,
      /unknown language fr/,
    ],
  ];

  it.each(cases)(
    "%s exits non-zero with one line and writes nothing",
    async (_case, args, code, line) => {
      const before = readdirSync(folder()).sort();
      const outcome = await vitaloom(["export", ...args()]);
      expect(outcome.code).toBe(code);
      expect(outcome.stdout).toBe("");
      const lines = outcome.stderr.split("\n").filter(Boolean);
      expect(lines).toHaveLength(1);
      expect(lines[0]!.replace(/^vitaloom: /, "")).toMatch(line);
      expect(readdirSync(folder()).sort()).toEqual(before);
    },
  );

  it("keeps an existing output when the export fails", async () => {
    const kept = join(folder(), "kept.pdf");
    const outcome = await vitaloom(["export", sample("en"), "-o", kept, "--theme", "mauve"]);
    expect(outcome.code).toBe(1);
    expect(readFileSync(kept, "utf8")).toBe("old");
  });

  it("says that it needs a display when there is none", async () => {
    const file = join(folder(), "headless.pdf");
    const outcome = await vitaloom(["export", sample("en"), "-o", file], null);
    expect(outcome.code).toBe(1);
    expect(outcome.stderr).toMatch(/^vitaloom: cannot open a display: .*xvfb-run/);
    expect(existsSync(file)).toBe(false);
  });
});

describe("vitaloom --help and --version", () => {
  it("answer on standard output without a display", async () => {
    const version = await vitaloom(["--version"], null);
    const expected = readFileSync(join(import.meta.dirname, "../VERSION"), "utf8").trim();
    expect(version).toEqual({ code: 0, stdout: `Vitaloom ${expected}\n`, stderr: "" });
    const help = await vitaloom(["--help"], null);
    expect(help.code).toBe(0);
    expect(help.stderr).toBe("");
    expect(help.stdout).toContain("vitaloom export INPUT.json -o OUTPUT.pdf");
    // The help lists every template and theme the page knows.
    for (const { id } of templateCatalogue) expect(help.stdout).toContain(id);
    for (const key of themeKeys) expect(help.stdout).toMatch(new RegExp(`\\b${key}\\b`));
  });
});
