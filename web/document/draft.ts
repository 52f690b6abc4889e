// The draft: the live document as the page keeps it in the profile while it has unsaved
// changes, so that a run that ends without a word (a crash, a kill, a power cut) loses
// nothing. The host stores the text as it is; only this module reads and writes its form.

import { normalizeTemplateId } from "./template-catalogue";
import { defaultThemeKey, isThemeKey } from "./theme-keys";
import type { LeftSection, MainEntry, MainSection, ResumeData, SideItem } from "./resume-model";
import type { Lang } from "./texts";

export const draftFormat = "vitaloom-draft";
export const draftVersion = 1;

export interface Draft {
  document: ResumeData;
  /** The file the document belongs to, or null when it has none. */
  filePath: string | null;
}

export function serializeDraft(draft: Draft): string {
  return JSON.stringify({
    format: draftFormat,
    version: draftVersion,
    filePath: draft.filePath,
    document: draft.document,
  });
}

type JsonRecord = Record<string, unknown>;

function isRecord(value: unknown): value is JsonRecord {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function text(record: JsonRecord, key: string): string {
  const value = record[key];
  return typeof value === "string" ? value : "";
}

function optionalText<K extends string>(record: JsonRecord, key: K): Partial<Record<K, string>> {
  const value = record[key];
  return typeof value === "string" ? ({ [key]: value } as Record<K, string>) : {};
}

function records(record: JsonRecord, key: string): JsonRecord[] {
  const value = record[key];
  return Array.isArray(value) ? value.filter(isRecord) : [];
}

// Unlike a file's normalisation, nothing is dropped: empty groups and entries the person
// was still filling in come back as they were. Only types are made safe.
function item(value: JsonRecord): SideItem {
  return {
    ...optionalText(value, "label"),
    value: text(value, "value"),
    icon: text(value, "icon"),
  };
}

function leftSection(value: JsonRecord): LeftSection {
  return { title: text(value, "title"), items: records(value, "items").map(item) };
}

function entry(value: JsonRecord): MainEntry {
  const description = Array.isArray(value.description)
    ? value.description.filter((line): line is string => typeof line === "string")
    : [];
  return {
    title: text(value, "title"),
    subtitle: text(value, "subtitle"),
    ...optionalText(value, "startDate"),
    ...optionalText(value, "endDate"),
    ...optionalText(value, "date"),
    description,
  };
}

function mainSection(value: JsonRecord): MainSection {
  return { title: text(value, "title"), entries: records(value, "entries").map(entry) };
}

function draftDocument(value: JsonRecord): ResumeData {
  const theme = text(value, "theme");
  return {
    template: normalizeTemplateId(value.template),
    theme: isThemeKey(theme) ? theme : defaultThemeKey,
    avatarUrl: text(value, "avatarUrl"),
    name: text(value, "name"),
    gender: text(value, "gender"),
    title: text(value, "title"),
    leftSections: records(value, "leftSections").map(leftSection),
    mainSections: records(value, "mainSections").map(mainSection),
  };
}

/**
 * The draft (or page state, by `format`) in `text` with its document made safe, or null when
 * the text is not one this version can read.
 */
function readDraftText(text: string, format: string): { record: JsonRecord; draft: Draft } | null {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (!isRecord(value) || value.format !== format || value.version !== draftVersion) return null;
  if (!isRecord(value.document)) return null;
  return {
    record: value,
    draft: {
      document: draftDocument(value.document),
      filePath: typeof value.filePath === "string" ? value.filePath : null,
    },
  };
}

/** The draft in `text`, or null when the text is not a draft this version can read. */
export function parseDraft(text: string): Draft | null {
  return readDraftText(text, draftFormat)?.draft ?? null;
}

/**
 * The page's state as the host keeps it in memory: the live document, its file, whether it
 * has unsaved changes and the interface language. A page loaded again after its process died
 * takes it back as it was.
 */
export interface PageState extends Draft {
  unsaved: boolean;
  lang: Lang;
}

export const pageStateFormat = "vitaloom-page-state";

export function serializePageState(state: PageState): string {
  return JSON.stringify({
    format: pageStateFormat,
    version: draftVersion,
    lang: state.lang,
    unsaved: state.unsaved,
    filePath: state.filePath,
    document: state.document,
  });
}

/** The page state in `text`, or null when it is not one this version can read. */
export function parsePageState(text: string): PageState | null {
  const read = readDraftText(text, pageStateFormat);
  if (!read) return null;
  return {
    ...read.draft,
    unsaved: read.record.unsaved === true,
    lang: read.record.lang === "en" ? "en" : "zh",
  };
}
