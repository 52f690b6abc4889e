// The hand-off to an outside AI assistant: the prompt that asks it to turn a CV into this
// program's JSON, and reading its answer back from the clipboard. The clipboard itself is
// passed in, so this stays free of the host and easy to test.

import { loadResumeKeepingAvatar } from "./normalize";
import type { ResumeData } from "./resume-model";
import { serializeResumeForEditor } from "./serialize";
import { jsonErrorPosition, type TextPosition } from "./json-position";
import { limitExceeded, textOverLimit, type LimitKind } from "./limits";
import { errorLine, type Lang, type WorkspaceTexts } from "./texts";

/** The example's shape: a document without template, theme and portrait, fields optional. */
interface ExampleDocument {
  name: string;
  gender: string;
  title: string;
  leftSections: { title: string; items: { label?: string; value: string; icon: string }[] }[];
  mainSections: {
    title: string;
    entries: {
      title?: string;
      subtitle?: string;
      startDate?: string;
      endDate?: string;
      date?: string;
      description?: string[];
    }[];
  }[];
}

/** Example documents shown to the assistant; every kind of field appears at least once. */
export const aiPromptExamples: Readonly<Record<Lang, ExampleDocument>> = {
  zh: {
    name: "张伟",
    gender: "男",
    title: "高级前端工程师",
    leftSections: [
      {
        title: "联系方式",
        items: [
          { label: "邮箱", value: "zhangwei@example.com", icon: "FaEnvelope" },
          { value: "138-0000-0000", icon: "FaPhone" },
          { value: "上海", icon: "FaMapMarkerAlt" },
        ],
      },
      {
        title: "技能",
        items: [
          { value: "React / TypeScript", icon: "FaCode" },
          { value: "英语 CET-6", icon: "FaLanguage" },
        ],
      },
    ],
    mainSections: [
      {
        title: "简介",
        entries: [{ description: ["5 年前端开发经验，擅长构建高性能、易维护的 Web 应用。"] }],
      },
      {
        title: "工作经历",
        entries: [
          {
            title: "星辰科技有限公司",
            subtitle: "高级前端工程师",
            startDate: "2021.03",
            endDate: "至今",
            description: [
              "负责公司核心产品的前端架构设计与性能优化。",
              "带领 4 人小组完成组件库建设，提升团队开发效率。",
            ],
          },
        ],
      },
      {
        title: "教育经历",
        entries: [
          { title: "华东理工大学", subtitle: "计算机科学与技术 本科", date: "2016 - 2020" },
        ],
      },
    ],
  },
  en: {
    name: "Wei Zhang",
    gender: "Male",
    title: "Senior Frontend Engineer",
    leftSections: [
      {
        title: "Contact",
        items: [
          { label: "Email", value: "wei.zhang@example.com", icon: "FaEnvelope" },
          { value: "+1 555-0000", icon: "FaPhone" },
          { value: "San Francisco, CA", icon: "FaMapMarkerAlt" },
        ],
      },
      {
        title: "Skills",
        items: [
          { value: "React / TypeScript", icon: "FaCode" },
          { value: "Spoken English (fluent)", icon: "FaLanguage" },
        ],
      },
    ],
    mainSections: [
      {
        title: "Summary",
        entries: [
          {
            description: [
              "Frontend engineer with 5 years of experience building fast, maintainable web apps.",
            ],
          },
        ],
      },
      {
        title: "Work Experience",
        entries: [
          {
            title: "Starlight Technology Inc.",
            subtitle: "Senior Frontend Engineer",
            startDate: "2021.03",
            endDate: "Present",
            description: [
              "Led the frontend architecture and performance work of the core product.",
              "Built a shared component library with a team of four.",
            ],
          },
        ],
      },
      {
        title: "Education",
        entries: [
          {
            title: "East China University of Science and Technology",
            subtitle: "B.S. in Computer Science",
            date: "2016 - 2020",
          },
        ],
      },
    ],
  },
};

/** The published icon collection whose component names the icon lookup resolves. */
export const iconCollectionName = "react-icons";

/** The prompt for an AI assistant: Chinese instructions, content language and example by `lang`. */
export function buildAiPrompt(lang: Lang): string {
  return [
    "请把我上传的简历（Word/PDF 或粘贴正文）整理成【一个】JSON 对象，供 Quorvane 在线简历工具导入。",
    `所有简历内容请使用${lang === "zh" ? "中文" : "英文"}返回。`,
    "",
    "只输出 JSON，不要用 Markdown 代码块，也不要解释。请按下列结构输出：",
    "",
    "theme,template,avatarUrl的内容固定，不用修改，其他字段请根据简历内容填写。请确保输出的 JSON 可被解析。",
    "字段：",
    "- leftSections：[{ title, items: [{ value, icon, label? }] }]（侧栏分组）",
    "- mainSections：[{ title, entries: [{ title?, subtitle?, startDate?, endDate?, date?, description?: string[] }] }]（经历、教育等）",
    '- 简介放在 mainSections 中，且与其他 section 同结构，例如：{ "title": "简介", "entries": [{ "description": ["..."] }] }',
    "",
    `规则：icon 使用 ${iconCollectionName} 的完整组件名 PascalCase（如 FaEnvelope、FaPhone、FaMapMarkerAlt），名称必须包含图标库前缀（Fa、Fa6、Md、Io、Io5 或 Tb）。优先使用与字段名称贴合的图标，其次使用不同图标，再次选择合适图标，不要留空。不要输出 aiImport 等编辑器示例字段。template、theme、avatarUrl 由前端控制，不要输出或修改。`,
    "",
    "示例（仅供参考字段用法，请勿照抄内容，需替换为我的真实简历信息）：",
    JSON.stringify(aiPromptExamples[lang], null, 2),
  ].join("\n");
}

/** The message of a failure, if it has one; the host's plain-string failures are their own. */
function messageOf(failure: unknown): string | undefined {
  if (failure instanceof Error) return failure.message !== "" ? failure.message : undefined;
  return typeof failure === "string" && failure.trim() !== "" ? failure : undefined;
}

/**
 * Reading JSON text into a document: the normalised document, or the error's message and,
 * for a syntax error, where in the text it is.
 */
export type JsonReadOutcome =
  | { ok: true; resume: ResumeData }
  | { ok: false; message: string | undefined; position?: TextPosition; limit?: LimitKind };

/**
 * Strict JSON parse, then normalisation keeping the live portrait unless the text names one.
 * A document past the editor's limits is refused, and a text far past them is not parsed.
 */
export function readResumeJson(text: string, liveAvatarUrl: string): JsonReadOutcome {
  if (textOverLimit(text)) return { ok: false, message: undefined, limit: "document" };
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch (failure) {
    return { ok: false, message: messageOf(failure), position: jsonErrorPosition(text) };
  }
  let resume: ResumeData;
  try {
    resume = loadResumeKeepingAvatar(value, liveAvatarUrl);
  } catch (failure) {
    return { ok: false, message: messageOf(failure) };
  }
  const limit = limitExceeded(resume);
  return limit ? { ok: false, message: undefined, limit } : { ok: true, resume };
}

/**
 * What Paste JSON does with the editor: either show an error line and leave the text alone,
 * or hand `jsonText` to the editor's change handler as if it had been typed (which applies
 * it or shows its parse error).
 */
export type PasteJsonOutcome = { jsonError: string } | { jsonText: string };

/** Decides a paste from the clipboard's text; no text counts as empty. */
export function pasteJsonText(
  clipboardText: string | null | undefined,
  liveAvatarUrl: string,
  ui: Pick<WorkspaceTexts, "clipboardEmpty" | "limits">,
): PasteJsonOutcome {
  if (!clipboardText) return { jsonError: ui.clipboardEmpty };
  const read = readResumeJson(clipboardText, liveAvatarUrl);
  // A document past the limits never reaches the editor: its text alone could stall it.
  if (!read.ok && read.limit) return { jsonError: ui.limits[read.limit] };
  // A valid paste is laid out neatly and loses unknown keys; an invalid one is shown as is.
  return { jsonText: read.ok ? serializeResumeForEditor(read.resume) : clipboardText };
}

/** Paste JSON: reads the clipboard through `readText` and decides what the editor does. */
export async function pasteJsonFromClipboard(
  readText: () => Promise<string | null | undefined>,
  liveAvatarUrl: string,
  ui: Pick<WorkspaceTexts, "clipboardEmpty" | "pasteJsonFailed" | "limits">,
): Promise<PasteJsonOutcome> {
  let clipboardText: string | null | undefined;
  try {
    clipboardText = await readText();
  } catch (failure) {
    return { jsonError: errorLine(ui.pasteJsonFailed, messageOf(failure)) };
  }
  return pasteJsonText(clipboardText, liveAvatarUrl, ui);
}

/** Copy Prompt: true once the prompt is on the clipboard; a failed write is not reported. */
export async function copyAiPrompt(
  writeText: (text: string) => Promise<void>,
  lang: Lang,
): Promise<boolean> {
  try {
    await writeText(buildAiPrompt(lang));
    return true;
  } catch {
    return false;
  }
}

/** Copy JSON: the editor's text as it stands, valid or not; a failed write is not reported. */
export async function copyJsonText(
  writeText: (text: string) => Promise<void>,
  jsonSource: string,
): Promise<void> {
  try {
    await writeText(jsonSource);
  } catch {
    // Nothing is shown after Copy JSON, success or not.
  }
}
