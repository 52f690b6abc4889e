// Document updates of the form editor. Each builds a new document from the current one:
// the changed list and record are copied, every other record is carried over unchanged.
// Records are addressed by position. Nothing here is normalised: empty titles, empty
// values and empty groups stay until the next load.

import type {
  LeftSection,
  MainEntry,
  MainSection,
  ResumeData,
  SideItem,
} from "../../document/resume-model";
import { trimWhiteSpace } from "../../document/white-space";
import { moveAt } from "./reorder";

export type ItemField = "label" | "value" | "icon";
export type EntryTextField = "title" | "subtitle" | "startDate" | "endDate" | "date";
export type HeaderField = "name" | "title" | "gender";

function replaceAt<T>(list: readonly T[], index: number, change: (value: T) => T): T[] {
  return list.map((value, at) => (at === index ? change(value) : value));
}

function removeAt<T>(list: readonly T[], index: number): T[] {
  return list.filter((_, at) => at !== index);
}

function withLeftSection(
  data: ResumeData,
  section: number,
  change: (value: LeftSection) => LeftSection,
): ResumeData {
  return { ...data, leftSections: replaceAt(data.leftSections, section, change) };
}

function withMainSection(
  data: ResumeData,
  section: number,
  change: (value: MainSection) => MainSection,
): ResumeData {
  return { ...data, mainSections: replaceAt(data.mainSections, section, change) };
}

function withEntry(
  data: ResumeData,
  section: number,
  entry: number,
  change: (value: MainEntry) => MainEntry,
): ResumeData {
  return withMainSection(data, section, (group) => ({
    ...group,
    entries: replaceAt(group.entries, entry, change),
  }));
}

/** Sets the person's name, headline or gender as typed (never trimmed). */
export function setHeaderField(data: ResumeData, field: HeaderField, text: string): ResumeData {
  return { ...data, [field]: text };
}

/** No portrait: the templates show their own placeholder for an empty `avatarUrl`. */
export function removePhoto(data: ResumeData): ResumeData {
  return { ...data, avatarUrl: "" };
}

export function moveLeftSection(data: ResumeData, from: number, to: number): ResumeData {
  return { ...data, leftSections: moveAt(data.leftSections, from, to) };
}

export function moveSideItem(data: ResumeData, section: number, from: number, to: number) {
  return withLeftSection(data, section, (group) => ({
    ...group,
    items: moveAt(group.items, from, to),
  }));
}

export function moveMainSection(data: ResumeData, from: number, to: number): ResumeData {
  return { ...data, mainSections: moveAt(data.mainSections, from, to) };
}

export function moveMainEntry(data: ResumeData, section: number, from: number, to: number) {
  return withMainSection(data, section, (group) => ({
    ...group,
    entries: moveAt(group.entries, from, to),
  }));
}

// New records: exactly these fields, in this order.
export const newLeftSection = (): LeftSection => ({ title: "", items: [] });
export const newSideItem = (): SideItem => ({ value: "", icon: "FaCircle" });
export const newMainSection = (): MainSection => ({ title: "", entries: [] });
export const newMainEntry = (): MainEntry => ({ title: "", subtitle: "", description: [] });

export function addLeftSection(data: ResumeData): ResumeData {
  return { ...data, leftSections: [...data.leftSections, newLeftSection()] };
}

export function removeLeftSection(data: ResumeData, section: number): ResumeData {
  return { ...data, leftSections: removeAt(data.leftSections, section) };
}

export function setLeftSectionTitle(data: ResumeData, section: number, title: string): ResumeData {
  return withLeftSection(data, section, (group) => ({ ...group, title }));
}

export function addSideItem(data: ResumeData, section: number): ResumeData {
  return withLeftSection(data, section, (group) => ({
    ...group,
    items: [...group.items, newSideItem()],
  }));
}

export function removeSideItem(data: ResumeData, section: number, item: number): ResumeData {
  return withLeftSection(data, section, (group) => ({
    ...group,
    items: removeAt(group.items, item),
  }));
}

/**
 * Sets one field of an item as typed. A cleared label is removed rather than kept empty,
 * so a file written afterwards has no `label` for the item; a label typed into an item
 * without one is added after the fields already there.
 */
export function setSideItemField(
  data: ResumeData,
  section: number,
  item: number,
  field: ItemField,
  text: string,
): ResumeData {
  return withLeftSection(data, section, (group) => ({
    ...group,
    items: replaceAt(group.items, item, (current) => {
      if (field === "label" && text === "") {
        const rest: SideItem = { ...current };
        delete rest.label;
        return rest;
      }
      return { ...current, [field]: text };
    }),
  }));
}

export function addMainSection(data: ResumeData): ResumeData {
  return { ...data, mainSections: [...data.mainSections, newMainSection()] };
}

export function removeMainSection(data: ResumeData, section: number): ResumeData {
  return { ...data, mainSections: removeAt(data.mainSections, section) };
}

export function setMainSectionTitle(data: ResumeData, section: number, title: string): ResumeData {
  return withMainSection(data, section, (group) => ({ ...group, title }));
}

export function addMainEntry(data: ResumeData, section: number): ResumeData {
  return withMainSection(data, section, (group) => ({
    ...group,
    entries: [...group.entries, newMainEntry()],
  }));
}

export function removeMainEntry(data: ResumeData, section: number, entry: number): ResumeData {
  return withMainSection(data, section, (group) => ({
    ...group,
    entries: removeAt(group.entries, entry),
  }));
}

/** Sets a text field of an entry as typed; an empty text stays as the empty string. */
export function setMainEntryField(
  data: ResumeData,
  section: number,
  entry: number,
  field: EntryTextField,
  text: string,
): ResumeData {
  return withEntry(data, section, entry, (current) => ({ ...current, [field]: text }));
}

/** The description lines of a text: split at line feeds, trimmed, empty lines dropped. */
export function descriptionLines(text: string): string[] {
  return text
    .split("\n")
    .map(trimWhiteSpace)
    .filter((line) => line !== "");
}

export function setMainEntryDescription(
  data: ResumeData,
  section: number,
  entry: number,
  text: string,
): ResumeData {
  return withEntry(data, section, entry, (current) => ({
    ...current,
    description: descriptionLines(text),
  }));
}

function sameLines(a: readonly string[], b: readonly string[]): boolean {
  return a.length === b.length && a.every((line, index) => line === b[index]);
}

/**
 * What the description box shows. While the person types, the box keeps their own text
 * (a trailing space, an empty line about to be filled) as long as it still stands for the
 * stored lines; once the document holds other lines (changed elsewhere) or there is no
 * draft (the box lost focus), it shows the stored lines.
 */
export function descriptionText(lines: readonly string[], draft: string | null): string {
  return draft !== null && sameLines(descriptionLines(draft), lines) ? draft : lines.join("\n");
}
