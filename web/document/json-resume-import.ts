// JSON Resume (jsonresume.org) → Vitaloom. Basics become the header and a contact group,
// the dated lists become main sections, skills, languages and interests side groups. The
// result passes the ordinary normaliser, so whatever the file holds, the document is valid.

import type { TemplateId } from "./template-catalogue";
import {
  contactIcons,
  displayDate,
  isRecord,
  linesOf,
  mainCaptions,
  networkIcon,
  presentWords,
  recordsOf,
  scoreWords,
  sideCaptions,
  sideIcons,
  textOf,
  textsOf,
  type JsonRecord,
  type MainKind,
} from "./json-resume-shared";
import { normalizeResume } from "./normalize";
import type { MainEntry, ResumeData, SideItem } from "./resume-model";
import type { Lang } from "./texts";

/** The top-level keys of a Vitaloom document. */
export const vitaloomKeys: readonly string[] = [
  "template",
  "theme",
  "avatarUrl",
  "name",
  "gender",
  "title",
  "leftSections",
  "mainSections",
];

/** A JSON Resume file: an object with `basics` and none of Vitaloom's own keys. */
export function isJsonResume(value: unknown): value is JsonRecord {
  return (
    isRecord(value) &&
    Object.hasOwn(value, "basics") &&
    !vitaloomKeys.some((key) => Object.hasOwn(value, key))
  );
}

export interface JsonResumeImportOptions {
  /** The language of the section captions the import writes. */
  lang: Lang;
  /** The page template of the new document (JSON Resume has none of ours). */
  template?: TemplateId;
}

type RawEntry = Omit<MainEntry, "description"> & { description: string[] };

function entry(fields: Partial<RawEntry>): RawEntry {
  return {
    title: fields.title ?? "",
    subtitle: fields.subtitle ?? "",
    startDate: fields.startDate ?? "",
    endDate: fields.endDate ?? "",
    date: fields.date ?? "",
    description: fields.description ?? [],
  };
}

function joined(parts: string[], separator: string): string {
  return parts.filter((part) => part !== "").join(separator);
}

/** A span: an open end (no `endDate`) after a start reads "Present". */
function span(record: JsonRecord, lang: Lang): Pick<RawEntry, "startDate" | "endDate"> {
  const start = displayDate(textOf(record, "startDate"));
  const end = displayDate(textOf(record, "endDate"));
  return { startDate: start, endDate: end !== "" ? end : start !== "" ? presentWords[lang] : "" };
}

function location(basics: unknown): string {
  const place = isRecord(basics) ? basics.location : undefined;
  if (typeof place === "string") return textOf(basics, "location");
  return joined(
    ["address", "city", "region", "postalCode", "countryCode"].map((key) => textOf(place, key)),
    ", ",
  );
}

function contactItems(basics: unknown): SideItem[] {
  const items: SideItem[] = [];
  const add = (value: string, icon: string, label = "") => {
    if (value !== "") items.push({ label, value, icon });
  };
  add(textOf(basics, "email"), contactIcons.email);
  add(textOf(basics, "phone"), contactIcons.phone);
  add(textOf(basics, "url"), contactIcons.url);
  add(location(basics), contactIcons.location);
  for (const profile of recordsOf(basics, "profiles")) {
    const network = textOf(profile, "network");
    add(textOf(profile, "url") || textOf(profile, "username"), networkIcon(network), network);
  }
  return items;
}

/** "Name (level)", or either alone. */
function withLevel(name: string, level: string): string {
  if (name === "") return level;
  return level === "" ? name : `${name} (${level})`;
}

/** An item with a caption: the caption and the list when there is a list, else the caption alone. */
function listedItem(caption: string, list: string[], icon: string): SideItem {
  return list.length > 0
    ? { label: caption, value: list.join(", "), icon }
    : { label: "", value: caption, icon };
}

function sideGroups(resume: JsonRecord, lang: Lang) {
  const captions = sideCaptions[lang];
  const skills = recordsOf(resume, "skills").map((skill) =>
    listedItem(
      withLevel(textOf(skill, "name"), textOf(skill, "level")),
      textsOf(skill, "keywords"),
      sideIcons.skills,
    ),
  );
  const languages = recordsOf(resume, "languages").map((language) => {
    const name = textOf(language, "language");
    const fluency = textOf(language, "fluency");
    return name !== "" && fluency !== ""
      ? { label: name, value: fluency, icon: sideIcons.languages }
      : { label: "", value: name || fluency, icon: sideIcons.languages };
  });
  const interests = recordsOf(resume, "interests").map((interest) =>
    listedItem(textOf(interest, "name"), textsOf(interest, "keywords"), sideIcons.interests),
  );
  return [
    { title: captions.contact, items: contactItems(resume.basics) },
    { title: captions.skills, items: skills },
    { title: captions.languages, items: languages },
    { title: captions.interests, items: interests },
  ];
}

type EntryMapper = (record: JsonRecord, lang: Lang) => RawEntry;

const entryMappers: Readonly<Record<Exclude<MainKind, "summary">, EntryMapper>> = {
  work: (record, lang) =>
    entry({
      title: textOf(record, "position"),
      subtitle: joined([textOf(record, "name"), textOf(record, "location")], " · "),
      ...span(record, lang),
      description: [...linesOf(textOf(record, "summary")), ...textsOf(record, "highlights")],
    }),
  volunteer: (record, lang) =>
    entry({
      title: textOf(record, "position"),
      subtitle: textOf(record, "organization"),
      ...span(record, lang),
      description: [...linesOf(textOf(record, "summary")), ...textsOf(record, "highlights")],
    }),
  education: (record, lang) => {
    const score = textOf(record, "score");
    return entry({
      title: joined([textOf(record, "studyType"), textOf(record, "area")], " · "),
      subtitle: textOf(record, "institution"),
      ...span(record, lang),
      description: [
        ...(score !== "" ? [`${scoreWords[lang]}: ${score}`] : []),
        ...textsOf(record, "courses"),
      ],
    });
  },
  projects: (record, lang) =>
    entry({
      title: textOf(record, "name"),
      subtitle: joined(textsOf(record, "roles"), ", ") || textOf(record, "entity"),
      ...span(record, lang),
      description: [...linesOf(textOf(record, "description")), ...textsOf(record, "highlights")],
    }),
  awards: (record) =>
    entry({
      title: textOf(record, "title"),
      subtitle: textOf(record, "awarder"),
      date: displayDate(textOf(record, "date")),
      description: linesOf(textOf(record, "summary")),
    }),
  certificates: (record) =>
    entry({
      title: textOf(record, "name"),
      subtitle: textOf(record, "issuer"),
      date: displayDate(textOf(record, "date")),
    }),
  publications: (record) =>
    entry({
      title: textOf(record, "name"),
      subtitle: textOf(record, "publisher"),
      date: displayDate(textOf(record, "releaseDate")),
      description: linesOf(textOf(record, "summary")),
    }),
  references: (record) =>
    entry({ title: textOf(record, "name"), description: linesOf(textOf(record, "reference")) }),
};

const mainOrder: readonly Exclude<MainKind, "summary">[] = [
  "work",
  "volunteer",
  "education",
  "projects",
  "awards",
  "certificates",
  "publications",
  "references",
];

/** Only a data: URL portrait is kept: the page loads no images from the network. */
function portrait(basics: unknown): string {
  const image = textOf(basics, "image");
  return /^data:image\//i.test(image) ? image : "";
}

/** Converts a parsed JSON Resume value into a normalised Vitaloom document. */
export function jsonResumeToVitaloom(
  resume: JsonRecord,
  { lang, template = "twoColumn" }: JsonResumeImportOptions,
): ResumeData {
  const basics = resume.basics;
  const captions = mainCaptions[lang];
  const summary = linesOf(textOf(basics, "summary"));
  const mainSections = [
    ...(summary.length > 0
      ? [{ title: captions.summary, entries: [entry({ description: summary })] }]
      : []),
    ...mainOrder
      .map((kind) => ({
        title: captions[kind],
        entries: recordsOf(resume, kind).map((record) => entryMappers[kind](record, lang)),
      }))
      .filter((section) => section.entries.length > 0),
  ];
  // The normaliser drops empty groups and items, and entries without content.
  return normalizeResume({
    template,
    theme: "blue",
    avatarUrl: portrait(basics),
    name: textOf(basics, "name"),
    gender: "",
    title: textOf(basics, "label"),
    leftSections: sideGroups(resume, lang),
    mainSections,
  });
}
