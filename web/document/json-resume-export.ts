// Vitaloom → JSON Resume. The document holds free text where JSON Resume holds typed fields,
// so the export recognises sections by their titles and contact items by their icons (the
// captions and icons the import writes are recognised in both languages) and reports what
// found no place: the caller tells the user before writing.

import {
  contactFieldOf,
  isPresent,
  isoFromDisplay,
  mainKindOf,
  networkOfIcon,
  scoreWords,
  sideKindOf,
  splitSpan,
  type ContactField,
  type JsonRecord,
  type MainKind,
} from "./json-resume-shared";
import type { MainEntry, ResumeData, SideItem } from "./resume-model";
import { trimWhiteSpace } from "./white-space";

export const jsonResumeSchemaUrl =
  "https://raw.githubusercontent.com/jsonresume/resume-schema/v1.0.0/schema.json";

/** What the export could not place, for the user to read before saving. */
export interface JsonResumeLeftOut {
  /** Header fields: "gender" and "portrait" when they hold something. */
  fields: ("gender" | "portrait")[];
  /** Titles of side groups that match no JSON Resume list. */
  sideGroups: string[];
  /** Side items of placed groups that have no field (a second e-mail, a birth date). */
  sideItems: string[];
  /** Titles of main sections that match no JSON Resume list. */
  mainSections: string[];
  /** Dates that are not calendar dates ("c. 430 BC", "Spring term"). */
  dates: string[];
}

export interface JsonResumeExport {
  resume: JsonRecord;
  leftOut: JsonResumeLeftOut;
}

/** True when nothing but the template and theme (which JSON Resume never holds) is left out. */
export function leavesNothingOut(leftOut: JsonResumeLeftOut): boolean {
  return Object.values(leftOut).every((list: unknown[]) => list.length === 0);
}

/** Drops empty strings, empty lists and empty records, so the file holds only what is known. */
function compact(record: JsonRecord): JsonRecord {
  const result: JsonRecord = {};
  for (const [key, value] of Object.entries(record)) {
    if (value === "" || value === undefined) continue;
    if (Array.isArray(value) && value.length === 0) continue;
    if (typeof value === "object" && value !== null && !Array.isArray(value)) {
      const inner = compact(value as JsonRecord);
      if (Object.keys(inner).length > 0) result[key] = inner;
      continue;
    }
    result[key] = value;
  }
  return result;
}

interface Dates {
  start: string;
  end: string;
}

class Collector {
  readonly leftOut: JsonResumeLeftOut = {
    fields: [],
    sideGroups: [],
    sideItems: [],
    mainSections: [],
    dates: [],
  };

  /** A document date as an ISO date; other text is reported and left out. */
  iso(text: string | undefined): string {
    const trimmed = trimWhiteSpace(text ?? "");
    if (trimmed === "" || isPresent(trimmed)) return "";
    const iso = isoFromDisplay(trimmed);
    if (iso === undefined) this.leftOut.dates.push(trimmed);
    return iso ?? "";
  }

  /** The span of an entry, from its two dates or from a ready-made one in `date`. */
  span(entry: MainEntry): Dates {
    const start = entry.startDate ?? "";
    const end = entry.endDate ?? "";
    const single = trimWhiteSpace(entry.date ?? "");
    if (start.trim() !== "" || end.trim() !== "" || single === "") {
      return { start: this.iso(start), end: this.iso(end) };
    }
    const ends = splitSpan(single);
    if (ends) return { start: this.iso(ends[0]), end: this.iso(ends[1]) };
    return { start: this.iso(single), end: "" };
  }

  /** The single date of an entry: `date`, else the start of its span. */
  point(entry: MainEntry): string {
    const single = trimWhiteSpace(entry.date ?? "");
    return this.iso(single !== "" ? single : entry.startDate);
  }
}

function splitLast(text: string, separator: string): [string, string] {
  const at = text.lastIndexOf(separator);
  return at < 0 ? [text, ""] : [text.slice(0, at), text.slice(at + separator.length)];
}

/** "Name (level)" → name and level. */
function nameAndLevel(text: string): [string, string] {
  const match = /^(.*\S)\s*\(([^()]+)\)$/.exec(text);
  return match ? [match[1], match[2]] : [text, ""];
}

function listOf(text: string): string[] {
  return text
    .split(/\s*[,，、]\s*/)
    .map(trimWhiteSpace)
    .filter((part) => part !== "");
}

type EntryWriter = (entry: MainEntry, dates: Collector) => JsonRecord;

function summaryOf(entry: MainEntry): string {
  return entry.description.join("\n");
}

const scoreLine = new RegExp(`^(?:${Object.values(scoreWords).join("|")})\\s*[:：]\\s*(.+)$`);

const entryWriters: Readonly<Record<Exclude<MainKind, "summary">, EntryWriter>> = {
  work: (entry, dates) => {
    const [name, location] = entry.subtitle.includes(" · ")
      ? splitLast(entry.subtitle, " · ")
      : [entry.subtitle, ""];
    const { start, end } = dates.span(entry);
    return {
      name,
      position: entry.title,
      location,
      startDate: start,
      endDate: end,
      highlights: entry.description,
    };
  },
  volunteer: (entry, dates) => {
    const { start, end } = dates.span(entry);
    return {
      organization: entry.subtitle,
      position: entry.title,
      startDate: start,
      endDate: end,
      highlights: entry.description,
    };
  },
  education: (entry, dates) => {
    const [studyType, area] = entry.title.includes(" · ")
      ? splitLast(entry.title, " · ")
      : ["", entry.title];
    const score = entry.description.map((line) => scoreLine.exec(line)?.[1]).find(Boolean);
    const { start, end } = dates.span(entry);
    return {
      institution: entry.subtitle,
      area,
      studyType,
      startDate: start,
      endDate: end,
      score: score ?? "",
      courses: entry.description.filter((line) => !scoreLine.test(line)),
    };
  },
  projects: (entry, dates) => {
    const { start, end } = dates.span(entry);
    return {
      name: entry.title,
      startDate: start,
      endDate: end,
      roles: listOf(entry.subtitle),
      highlights: entry.description,
    };
  },
  awards: (entry, dates) => ({
    title: entry.title,
    date: dates.point(entry),
    awarder: entry.subtitle,
    summary: summaryOf(entry),
  }),
  certificates: (entry, dates) => ({
    name: entry.title,
    date: dates.point(entry),
    issuer: entry.subtitle,
  }),
  publications: (entry, dates) => ({
    name: entry.title,
    publisher: entry.subtitle,
    releaseDate: dates.point(entry),
    summary: summaryOf(entry),
  }),
  references: (entry) => ({ name: entry.title, reference: summaryOf(entry) }),
};

const listOrder: readonly Exclude<MainKind, "summary">[] = [
  "work",
  "volunteer",
  "education",
  "awards",
  "certificates",
  "publications",
  "references",
  "projects",
];

function skillOf(item: SideItem): JsonRecord {
  const label = item.label ?? "";
  const [name, level] = nameAndLevel(label !== "" ? label : item.value);
  return { name, level, keywords: label !== "" ? listOf(item.value) : [] };
}

function languageOf(item: SideItem): JsonRecord {
  const label = item.label ?? "";
  return label !== ""
    ? { language: label, fluency: item.value }
    : { language: item.value, fluency: "" };
}

function interestOf(item: SideItem): JsonRecord {
  const label = item.label ?? "";
  return label !== ""
    ? { name: label, keywords: listOf(item.value) }
    : { name: item.value, keywords: [] };
}

/** Converts a document into a JSON Resume value and the list of what has no place in it. */
export function vitaloomToJsonResume(document: ResumeData): JsonResumeExport {
  const dates = new Collector();
  const { leftOut } = dates;
  if (document.gender.trim() !== "") leftOut.fields.push("gender");
  // Only an embedded picture travels; the sample portrait is a path inside this program.
  const image = /^data:image\//i.test(document.avatarUrl) ? document.avatarUrl : "";
  if (document.avatarUrl !== "" && image === "") leftOut.fields.push("portrait");

  const contact: Partial<Record<ContactField, string>> = {};
  const profiles: JsonRecord[] = [];
  const lists: Record<string, JsonRecord[]> = {};
  const push = (key: string, record: JsonRecord) => (lists[key] ??= []).push(compact(record));

  for (const group of document.leftSections) {
    const kind = sideKindOf(group.title);
    let placed = 0;
    const unplaced: SideItem[] = [];
    for (const item of group.items) {
      const field = contactFieldOf(item.icon);
      const network = networkOfIcon(item.icon);
      if (field !== undefined && contact[field] === undefined) {
        contact[field] = item.value;
      } else if (network !== undefined) {
        const label = item.label ?? "";
        const isAddress = /^[a-z][a-z0-9+.-]*:\/\//i.test(item.value);
        profiles.push(
          compact({
            network: label !== "" ? label : network,
            username: isAddress ? "" : item.value,
            url: isAddress ? item.value : "",
          }),
        );
      } else if (kind === "skills") {
        push("skills", skillOf(item));
      } else if (kind === "languages") {
        push("languages", languageOf(item));
      } else if (kind === "interests") {
        push("interests", interestOf(item));
      } else {
        unplaced.push(item);
        continue;
      }
      placed += 1;
    }
    if (placed === 0) leftOut.sideGroups.push(group.title);
    else leftOut.sideItems.push(...unplaced.map((item) => item.value));
  }

  let summary = "";
  for (const section of document.mainSections) {
    const kind = mainKindOf(section.title);
    if (kind === undefined) {
      leftOut.mainSections.push(section.title);
    } else if (kind === "summary") {
      const lines = section.entries.flatMap((entry) => entry.description);
      summary = [summary, ...lines].filter((line) => line !== "").join("\n");
    } else {
      for (const entry of section.entries) push(kind, entryWriters[kind](entry, dates));
    }
  }

  const basics = compact({
    name: document.name,
    label: document.title,
    image,
    email: contact.email ?? "",
    phone: contact.phone ?? "",
    url: contact.url ?? "",
    summary,
    location: { address: contact.location ?? "" },
    profiles,
  });
  const resume: JsonRecord = { $schema: jsonResumeSchemaUrl, basics };
  for (const key of [...listOrder, "skills", "languages", "interests"]) {
    if (lists[key]?.length) resume[key] = lists[key];
  }
  return { resume, leftOut };
}

/** The file text: two-space indentation and a final line feed, as JSON Resume tools write it. */
export function serializeJsonResume(resume: JsonRecord): string {
  return `${JSON.stringify(resume, null, 2)}\n`;
}
