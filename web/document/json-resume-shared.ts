// What the JSON Resume import and export share: the section captions the import writes (and
// the export recognises), the icons of contact items and profiles, and the date forms.

import type { Lang } from "./texts";
import { trimWhiteSpace } from "./white-space";

export type JsonRecord = Record<string, unknown>;

export function isRecord(value: unknown): value is JsonRecord {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** A string member, trimmed; anything else is empty. */
export function textOf(value: unknown, key: string): string {
  if (!isRecord(value)) return "";
  const member = value[key];
  return typeof member === "string" ? trimWhiteSpace(member) : "";
}

/** The records of an array member; other elements and other member types give nothing. */
export function recordsOf(value: unknown, key: string): JsonRecord[] {
  if (!isRecord(value)) return [];
  const member = value[key];
  return Array.isArray(member) ? member.filter(isRecord) : [];
}

/** The non-empty strings of an array member, trimmed. */
export function textsOf(value: unknown, key: string): string[] {
  if (!isRecord(value)) return [];
  const member = value[key];
  if (!Array.isArray(member)) return [];
  return member
    .map((item) => (typeof item === "string" ? trimWhiteSpace(item) : ""))
    .filter((item) => item !== "");
}

/** Splits a multi-line text (a summary) into the document's description lines. */
export function linesOf(text: string): string[] {
  return text
    .split(/\r\n|\r|\n|\u2028|\u2029/)
    .map(trimWhiteSpace)
    .filter((line) => line !== "");
}

export type MainKind =
  | "summary"
  | "work"
  | "volunteer"
  | "education"
  | "projects"
  | "awards"
  | "certificates"
  | "publications"
  | "references";

export type SideKind = "contact" | "skills" | "languages" | "interests";

export const mainCaptions: Readonly<Record<Lang, Readonly<Record<MainKind, string>>>> = {
  zh: {
    summary: "个人简介",
    work: "工作经历",
    volunteer: "志愿经历",
    education: "教育经历",
    projects: "项目经历",
    awards: "荣誉奖项",
    certificates: "资格证书",
    publications: "发表作品",
    references: "推荐人",
  },
  en: {
    summary: "Summary",
    work: "Work Experience",
    volunteer: "Volunteering",
    education: "Education",
    projects: "Projects",
    awards: "Awards",
    certificates: "Certificates",
    publications: "Publications",
    references: "References",
  },
};

export const sideCaptions: Readonly<Record<Lang, Readonly<Record<SideKind, string>>>> = {
  zh: { contact: "联系方式", skills: "专业技能", languages: "语言能力", interests: "兴趣爱好" },
  en: { contact: "Contact", skills: "Skills", languages: "Languages", interests: "Interests" },
};

/** The end of a span that is still going on (JSON Resume leaves its `endDate` out). */
export const presentWords: Readonly<Record<Lang, string>> = { zh: "至今", en: "Present" };

/** The caption of an education score line ("Score: 3.8"). */
export const scoreWords: Readonly<Record<Lang, string>> = { zh: "成绩", en: "Score" };

// Which main section a title stands for, tried in this order: a section titled "Key
// Projects & Achievements" is projects, "志愿经历" volunteering, before the broad
// "experience" and "经历" of work.
const mainKindPatterns: readonly (readonly [MainKind, RegExp])[] = [
  ["summary", /summary|profile|about me|objective|简介|概述|概要|总结|自我评价/i],
  ["volunteer", /volunteer|志愿/i],
  ["education", /education|academic|school|学历|教育|学习/i],
  ["certificates", /certific|licen[cs]e|证书|认证|资格/i],
  ["awards", /award|hono(u)?r|prize|荣誉|奖/i],
  ["publications", /publication|paper|\bworks\b|writing|论文|著作|出版|发表/i],
  ["references", /reference|推荐/i],
  ["projects", /project|项目/i],
  ["work", /experience|employment|\bwork\b|career|工作|经历|职业|实习/i],
];

export function mainKindOf(title: string): MainKind | undefined {
  return mainKindPatterns.find(([, pattern]) => pattern.test(title))?.[0];
}

// Side groups by title, in this order: "语言能力" is languages before skills' "能力".
const sideKindPatterns: readonly (readonly [SideKind, RegExp])[] = [
  ["interests", /interest|hobb|兴趣|爱好/i],
  ["languages", /language|语言|外语/i],
  ["skills", /skill|competenc|expertise|技能|能力|特长/i],
];

export function sideKindOf(title: string): SideKind | undefined {
  return sideKindPatterns.find(([, pattern]) => pattern.test(title))?.[0];
}

/** The contact fields of `basics` and the icons their side items carry. */
export const contactIcons = {
  email: "FaEnvelope",
  phone: "FaPhone",
  url: "FaGlobe",
  location: "FaMapMarkerAlt",
} as const;

export type ContactField = keyof typeof contactIcons;

// Short names a document may use for the same glyphs.
const contactIconAliases: Readonly<Record<string, ContactField>> = {
  FaEnvelope: "email",
  Mail: "email",
  FaPhone: "phone",
  FaPhoneAlt: "phone",
  Phone: "phone",
  FaGlobe: "url",
  Globe: "url",
  FaMapMarkerAlt: "location",
  MapPin: "location",
};

export function contactFieldOf(icon: string): ContactField | undefined {
  return Object.hasOwn(contactIconAliases, icon) ? contactIconAliases[icon] : undefined;
}

/** Profile networks (lower case, without spaces) and their brand icons. */
const networkIcons: Readonly<Record<string, string>> = {
  github: "FaGithub",
  gitlab: "FaGitlab",
  bitbucket: "FaBitbucket",
  linkedin: "FaLinkedin",
  twitter: "FaTwitter",
  x: "FaTwitter",
  mastodon: "FaMastodon",
  facebook: "FaFacebook",
  instagram: "FaInstagram",
  youtube: "FaYoutube",
  medium: "FaMedium",
  dev: "FaDev",
  stackoverflow: "FaStackOverflow",
  dribbble: "FaDribbble",
  behance: "FaBehance",
  codepen: "FaCodepen",
  reddit: "FaReddit",
  kaggle: "FaKaggle",
  orcid: "FaOrcid",
  researchgate: "FaResearchgate",
  telegram: "FaTelegram",
  weibo: "FaWeibo",
  wechat: "FaWeixin",
  weixin: "FaWeixin",
  zhihu: "FaZhihu",
};

/** The icon of a network not in the table. */
export const otherProfileIcon = "FaLink";

function networkKey(network: string): string {
  return network.toLowerCase().replace(/[\s._-]+/g, "");
}

export function networkIcon(network: string): string {
  const key = networkKey(network);
  return Object.hasOwn(networkIcons, key) ? networkIcons[key] : otherProfileIcon;
}

// The networks' own spellings, for profiles exported from an icon alone.
const iconNetworks: Readonly<Record<string, string>> = {
  FaGithub: "GitHub",
  Github: "GitHub",
  FaGitlab: "GitLab",
  FaBitbucket: "Bitbucket",
  FaLinkedin: "LinkedIn",
  FaLinkedinIn: "LinkedIn",
  FaTwitter: "Twitter",
  FaXTwitter: "X",
  FaMastodon: "Mastodon",
  FaFacebook: "Facebook",
  FaInstagram: "Instagram",
  FaYoutube: "YouTube",
  FaMedium: "Medium",
  FaDev: "DEV",
  FaStackOverflow: "Stack Overflow",
  FaDribbble: "Dribbble",
  FaBehance: "Behance",
  FaCodepen: "CodePen",
  FaReddit: "Reddit",
  FaKaggle: "Kaggle",
  FaOrcid: "ORCID",
  FaResearchgate: "ResearchGate",
  FaTelegram: "Telegram",
  FaWeibo: "Weibo",
  FaWeixin: "WeChat",
  FaZhihu: "Zhihu",
  // A profile on a network without an icon of its own: its caption names the network.
  [otherProfileIcon]: "",
};

/** The network a profile icon stands for ("FaGithub" → "GitHub"); undefined for other icons. */
export function networkOfIcon(icon: string): string | undefined {
  return Object.hasOwn(iconNetworks, icon) ? iconNetworks[icon] : undefined;
}

export const sideIcons = {
  skills: "FaTools",
  languages: "FaLanguage",
  interests: "FaHeart",
} as const;

// ISO 8601 calendar dates as JSON Resume writes them: a year, a year and month, or a full
// date (a time after it is ignored).
const isoDate = /^(\d{4})(?:-(\d{2})(?:-(\d{2}))?)?(?:T[\d:.]+(?:Z|[+-]\d{2}:?\d{2})?)?$/;

/** An ISO date in the document's dotted form ("2014-06-29" → "2014.06.29"); other text as it is. */
export function displayDate(text: string): string {
  const match = isoDate.exec(text);
  if (!match) return text;
  return [match[1], match[2], match[3]].filter((part) => part !== undefined).join(".");
}

// A date as the document writes it: 2014, 2014.06, 2014-06, 2014/6, 2014年6月, 2014.06.29…
const documentDate =
  /^(\d{4})(?:\s*[./\-年]\s*(\d{1,2})(?:\s*[./\-月]\s*(\d{1,2})\s*日?|\s*月)?)?$/;

const twoDigits = (part: string) => part.padStart(2, "0");

/** A document date as an ISO date, or undefined when it is not a calendar date. */
export function isoFromDisplay(text: string): string | undefined {
  const match = documentDate.exec(trimWhiteSpace(text));
  if (!match) return undefined;
  const [, year, month, day] = match;
  if (month === undefined) return year;
  const monthNumber = Number(month);
  if (monthNumber < 1 || monthNumber > 12) return undefined;
  if (day === undefined) return `${year}-${twoDigits(month)}`;
  const dayNumber = Number(day);
  if (dayNumber < 1 || dayNumber > 31) return undefined;
  return `${year}-${twoDigits(month)}-${twoDigits(day)}`;
}

const presentPattern = /^(present|current|now|today|ongoing|至今|现在|目前|今)$/i;

export function isPresent(text: string): boolean {
  return presentPattern.test(trimWhiteSpace(text));
}

/** Splits a ready-made span ("2016 - 2020", "2019.03 – 至今") into its two ends. */
export function splitSpan(text: string): [string, string] | undefined {
  const parts = text.split(/\s*[–—~～]\s*|\s+-\s+|\s+to\s+|\s*至\s*(?!今)/);
  if (parts.length !== 2) {
    // "2016-2020": a hyphen between two years without spaces.
    const compact = /^(\d{4}(?:[./]\d{1,2})?)-(\d{4}(?:[./]\d{1,2})?)$/.exec(text.trim());
    return compact ? [compact[1], compact[2]] : undefined;
  }
  return [parts[0], parts[1]];
}
