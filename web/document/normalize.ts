// Every JSON value that becomes the live document passes through here: samples, opened
// files, the JSON editor's text and pasted text. Wrong types below the top level never
// fail; they become empty text or empty lists and incomplete records are dropped.

import { normalizeTemplateId } from "./template-catalogue";
import { defaultThemeKey, isThemeKey } from "./theme-keys";
import type { LeftSection, MainEntry, MainSection, ResumeData, SideItem } from "./resume-model";
import { trimWhiteSpace } from "./white-space";

export const invalidResumeMessage = "Invalid resume JSON";

type JsonRecord = Record<string, unknown>;

function isRecord(value: unknown): value is JsonRecord {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** A member of a record; arrays, numbers, strings and booleans read as records without fields. */
function field(value: unknown, key: string): unknown {
  return isRecord(value) && Object.hasOwn(value, key) ? value[key] : undefined;
}

function textOrEmpty(value: unknown): string {
  return typeof value === "string" ? value : "";
}

function text(value: unknown, key: string): string {
  return textOrEmpty(field(value, key));
}

/** The elements of an array member; a null element cannot be read and fails the load. */
function elements(value: unknown, key: string, where: string): unknown[] {
  const list = field(value, key);
  if (!Array.isArray(list)) return [];
  list.forEach((element, index) => {
    if (element === null) {
      throw new Error(`${invalidResumeMessage}: ${where}${key}[${index}] is null`);
    }
  });
  return list;
}

function normalizeItem(item: unknown): SideItem | undefined {
  // `text` stands in only for a missing or falsy `value` (null, false, 0, "").
  const raw = field(item, "value");
  const value = textOrEmpty(raw ? raw : field(item, "text"));
  if (value === "") return undefined;
  return { label: text(item, "label"), value, icon: text(item, "icon") || "FaCircle" };
}

function normalizeLeftSection(section: unknown, index: number): LeftSection | undefined {
  const title = text(section, "title");
  // Items are read (and a null one fails) even when the title drops the group.
  const items = elements(section, "items", `leftSections[${index}].`)
    .map(normalizeItem)
    .filter((item): item is SideItem => item !== undefined);
  return title !== "" && items.length > 0 ? { title, items } : undefined;
}

function normalizeDescription(value: unknown): string[] {
  if (!Array.isArray(value)) return [];
  return value
    .map((line) => (typeof line === "string" ? trimWhiteSpace(line) : ""))
    .filter((line) => line !== "");
}

function normalizeEntry(entry: unknown): MainEntry | undefined {
  const normalized: MainEntry = {
    title: text(entry, "title"),
    subtitle: text(entry, "subtitle"),
    startDate: text(entry, "startDate"),
    endDate: text(entry, "endDate"),
    date: text(entry, "date"),
    description: normalizeDescription(field(entry, "description")),
  };
  const empty =
    normalized.title === "" &&
    normalized.subtitle === "" &&
    normalized.startDate === "" &&
    normalized.endDate === "" &&
    normalized.date === "" &&
    normalized.description.length === 0;
  return empty ? undefined : normalized;
}

function normalizeMainSection(section: unknown, index: number): MainSection | undefined {
  const title = text(section, "title");
  if (title === "") return undefined;
  const entries = elements(section, "entries", `mainSections[${index}].`)
    .map(normalizeEntry)
    .filter((entry): entry is MainEntry => entry !== undefined);
  return { title, entries };
}

/**
 * A parsed JSON value → a document holding exactly the known fields. Fails with
 * "Invalid resume JSON" for a top-level value that is not an object or array, and with an
 * error for a null element in one of the record lists.
 */
export function normalizeResume(value: unknown): ResumeData {
  if (typeof value !== "object" || value === null) throw new Error(invalidResumeMessage);
  const theme = text(value, "theme");
  return {
    template: normalizeTemplateId(field(value, "template")),
    theme: isThemeKey(theme) ? theme : defaultThemeKey,
    avatarUrl: text(value, "avatarUrl"),
    name: text(value, "name"),
    gender: text(value, "gender"),
    title: text(value, "title"),
    leftSections: elements(value, "leftSections", "")
      .map(normalizeLeftSection)
      .filter((section): section is LeftSection => section !== undefined),
    mainSections: elements(value, "mainSections", "")
      .map(normalizeMainSection)
      .filter((section): section is MainSection => section !== undefined),
  };
}

/**
 * Normalises text read back from the JSON editor or the clipboard. Such text usually lacks
 * `avatarUrl` (the editor form leaves it out), so the live portrait is kept unless the
 * text names one itself — even null or "", which clear it.
 */
export function loadResumeKeepingAvatar(value: unknown, liveAvatarUrl: string): ResumeData {
  const resume = normalizeResume(value);
  return isRecord(value) && Object.hasOwn(value, "avatarUrl")
    ? resume
    : { ...resume, avatarUrl: liveAvatarUrl };
}
