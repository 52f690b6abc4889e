// The command-line export's job, as the host hands it over: the input file's text and the
// choices made on the command line. Turning it into the document to print is pure, so its
// refusals (an unknown template or theme, a file that is no résumé) are tested without an
// engine.

import type { ResumeData } from "../../document";
import { loadResumeFileText } from "../../document/resume-file";
import { defaultLang, type Lang } from "../../document/texts";
import { normalizeTemplateId, templateCatalogue } from "../../document/template-catalogue";
import { isThemeKey, themeKeys } from "../../render/themes";

export interface ExportJob {
  contents: string;
  template: string | null;
  theme: string | null;
  lang: string | null;
  /** Where the host wants the PDF printed. */
  path: string;
}

function optionalText(value: unknown, key: string): string | null {
  if (value === null || value === undefined) return null;
  if (typeof value !== "string") throw new Error(`the export job's ${key} is not text`);
  return value;
}

export function readExportJob(value: unknown): ExportJob {
  if (typeof value !== "object" || value === null) throw new Error("the export job is missing");
  const record = value as Record<string, unknown>;
  const contents = optionalText(record.contents, "contents");
  const path = optionalText(record.path, "path");
  if (contents === null || path === null) throw new Error("the export job is incomplete");
  return {
    contents,
    path,
    template: optionalText(record.template, "template"),
    theme: optionalText(record.theme, "theme"),
    lang: optionalText(record.lang, "lang"),
  };
}

export interface ExportDocument {
  document: ResumeData;
  lang: Lang;
}

/** The document as Open would load it, with the command line's template and theme. */
export function exportDocument(job: ExportJob): ExportDocument {
  let lang: Lang = defaultLang;
  if (job.lang !== null) {
    if (job.lang !== "zh" && job.lang !== "en") {
      throw new Error(`unknown language "${job.lang}" (use zh or en)`);
    }
    lang = job.lang;
  }
  const ids = templateCatalogue.map((entry) => entry.id);
  if (job.template !== null && !ids.some((id) => id === job.template)) {
    throw new Error(`unknown template "${job.template}" (one of: ${ids.join(", ")})`);
  }
  if (job.theme !== null && !isThemeKey(job.theme)) {
    throw new Error(`unknown theme "${job.theme}" (one of: ${themeKeys.join(", ")})`);
  }
  let loaded: ResumeData;
  try {
    loaded = loadResumeFileText(job.contents, { lang, template: "twoColumn" }).document;
  } catch (failure) {
    const reason = failure instanceof Error ? failure.message : String(failure);
    throw new Error(`the input is not a résumé: ${reason}`, { cause: failure });
  }
  return {
    lang,
    document: {
      ...loaded,
      template: job.template !== null ? normalizeTemplateId(job.template) : loaded.template,
      theme: job.theme !== null && isThemeKey(job.theme) ? job.theme : loaded.theme,
    },
  };
}
