import { describe, expect, it, vi } from "vitest";
import {
  buildAiPrompt,
  copyAiPrompt,
  copyJsonText,
  pasteJsonFromClipboard,
  pasteJsonText,
} from "./ai-exchange";
import { normalizeResume } from "./normalize";
import { workspaceTexts } from "./texts";

const instructions = (language: string) =>
  [
    "请把我上传的简历（Word/PDF 或粘贴正文）整理成【一个】JSON 对象，供 Quorvane 在线简历工具导入。",
    `所有简历内容请使用${language}返回。`,
    "",
    "只输出 JSON，不要用 Markdown 代码块，也不要解释。请按下列结构输出：",
    "",
    "theme,template,avatarUrl的内容固定，不用修改，其他字段请根据简历内容填写。请确保输出的 JSON 可被解析。",
    "字段：",
    "- leftSections：[{ title, items: [{ value, icon, label? }] }]（侧栏分组）",
    "- mainSections：[{ title, entries: [{ title?, subtitle?, startDate?, endDate?, date?, description?: string[] }] }]（经历、教育等）",
    '- 简介放在 mainSections 中，且与其他 section 同结构，例如：{ "title": "简介", "entries": [{ "description": ["..."] }] }',
    "",
    "规则：icon 使用 react-icons 的完整组件名 PascalCase（如 FaEnvelope、FaPhone、FaMapMarkerAlt），名称必须包含图标库前缀（Fa、Fa6、Md、Io、Io5 或 Tb）。优先使用与字段名称贴合的图标，其次使用不同图标，再次选择合适图标，不要留空。不要输出 aiImport 等编辑器示例字段。template、theme、avatarUrl 由前端控制，不要输出或修改。",
    "",
    "示例（仅供参考字段用法，请勿照抄内容，需替换为我的真实简历信息）：",
  ].join("\n");

const zhExample = `{
  "name": "张伟",
  "gender": "男",
  "title": "高级前端工程师",
  "leftSections": [
    {
      "title": "联系方式",
      "items": [
        {
          "label": "邮箱",
          "value": "zhangwei@example.com",
          "icon": "FaEnvelope"
        },
        {
          "value": "138-0000-0000",
          "icon": "FaPhone"
        },
        {
          "value": "上海",
          "icon": "FaMapMarkerAlt"
        }
      ]
    },
    {
      "title": "技能",
      "items": [
        {
          "value": "React / TypeScript",
          "icon": "FaCode"
        },
        {
          "value": "英语 CET-6",
          "icon": "FaLanguage"
        }
      ]
    }
  ],
  "mainSections": [
    {
      "title": "简介",
      "entries": [
        {
          "description": [
            "5 年前端开发经验，擅长构建高性能、易维护的 Web 应用。"
          ]
        }
      ]
    },
    {
      "title": "工作经历",
      "entries": [
        {
          "title": "星辰科技有限公司",
          "subtitle": "高级前端工程师",
          "startDate": "2021.03",
          "endDate": "至今",
          "description": [
            "负责公司核心产品的前端架构设计与性能优化。",
            "带领 4 人小组完成组件库建设，提升团队开发效率。"
          ]
        }
      ]
    },
    {
      "title": "教育经历",
      "entries": [
        {
          "title": "华东理工大学",
          "subtitle": "计算机科学与技术 本科",
          "date": "2016 - 2020"
        }
      ]
    }
  ]
}`;

const enExample = `{
  "name": "Wei Zhang",
  "gender": "Male",
  "title": "Senior Frontend Engineer",
  "leftSections": [
    {
      "title": "Contact",
      "items": [
        {
          "label": "Email",
          "value": "wei.zhang@example.com",
          "icon": "FaEnvelope"
        },
        {
          "value": "+1 555-0000",
          "icon": "FaPhone"
        },
        {
          "value": "San Francisco, CA",
          "icon": "FaMapMarkerAlt"
        }
      ]
    },
    {
      "title": "Skills",
      "items": [
        {
          "value": "React / TypeScript",
          "icon": "FaCode"
        },
        {
          "value": "Spoken English (fluent)",
          "icon": "FaLanguage"
        }
      ]
    }
  ],
  "mainSections": [
    {
      "title": "Summary",
      "entries": [
        {
          "description": [
            "Frontend engineer with 5 years of experience building fast, maintainable web apps."
          ]
        }
      ]
    },
    {
      "title": "Work Experience",
      "entries": [
        {
          "title": "Starlight Technology Inc.",
          "subtitle": "Senior Frontend Engineer",
          "startDate": "2021.03",
          "endDate": "Present",
          "description": [
            "Led the frontend architecture and performance work of the core product.",
            "Built a shared component library with a team of four."
          ]
        }
      ]
    },
    {
      "title": "Education",
      "entries": [
        {
          "title": "East China University of Science and Technology",
          "subtitle": "B.S. in Computer Science",
          "date": "2016 - 2020"
        }
      ]
    }
  ]
}`;

describe("buildAiPrompt", () => {
  it.each([
    ["zh", "中文", zhExample],
    ["en", "英文", enExample],
  ] as const)("gives the fifteen lines for %s byte for byte", (lang, language, example) => {
    const prompt = buildAiPrompt(lang);
    expect(prompt).toBe(`${instructions(language)}\n${example}`);
    expect(prompt.endsWith("}")).toBe(true);
    expect(instructions(language).split("\n")).toHaveLength(14);
  });

  it("gives an example that survives normalisation unchanged apart from the defaults", () => {
    for (const lang of ["zh", "en"] as const) {
      const example = JSON.parse(buildAiPrompt(lang).split("\n").slice(14).join("\n"));
      const resume = normalizeResume(example);
      expect(resume.leftSections.map((group) => group.items.length)).toEqual([3, 2]);
      expect(resume.mainSections.map((group) => group.entries.length)).toEqual([1, 1, 1]);
      expect(Object.keys(example)).toEqual([
        "name",
        "gender",
        "title",
        "leftSections",
        "mainSections",
      ]);
    }
  });
});

const ui = workspaceTexts.zh;
const live = "data:image/png;base64,AAAA";

describe("pasteJsonText", () => {
  it.each([
    ["", { jsonError: "剪贴板为空" }],
    [null, { jsonError: "剪贴板为空" }],
    [undefined, { jsonError: "剪贴板为空" }],
    ["not json", { jsonText: "not json" }],
    ["42", { jsonText: "42" }],
  ])("handles %j without touching the document", (clipboard, outcome) => {
    expect(pasteJsonText(clipboard, live, ui)).toEqual(outcome);
  });

  it("lays a valid paste out in the editor form, dropping unknown keys and the portrait", () => {
    const pasted = JSON.stringify({
      name: "Ada",
      avatarUrl: "/elsewhere.png",
      aiImport: true,
      leftSection: [{ title: "typo" }],
      mainSections: [{ title: "Work", entries: [{ title: "X", extra: 1 }] }],
    });
    const outcome = pasteJsonText(pasted, live, ui);
    expect(outcome).toEqual({
      jsonText: JSON.stringify(
        {
          template: "twoColumn",
          theme: "blue",
          name: "Ada",
          gender: "",
          title: "",
          leftSections: [],
          mainSections: [
            {
              title: "Work",
              entries: [
                { title: "X", subtitle: "", startDate: "", endDate: "", date: "", description: [] },
              ],
            },
          ],
        },
        null,
        2,
      ),
    });
  });
});

describe("pasteJsonFromClipboard", () => {
  it.each([
    [new Error("denied"), "粘贴 JSON 失败: denied"],
    // The host's own words are the reason.
    ["host said no", "粘贴 JSON 失败: host said no"],
    ["", "粘贴 JSON 失败"],
  ])("reports a clipboard that cannot be read (%j)", async (failure, line) => {
    const outcome = await pasteJsonFromClipboard(() => Promise.reject(failure), live, ui);
    expect(outcome).toEqual({ jsonError: line });
  });

  it("passes what the clipboard holds on", async () => {
    expect(await pasteJsonFromClipboard(async () => "", live, workspaceTexts.en)).toEqual({
      jsonError: "Clipboard is empty",
    });
  });
});

describe("copying", () => {
  it("copies the prompt of the language and tells whether the write worked", async () => {
    const writeText = vi.fn(async () => undefined);
    expect(await copyAiPrompt(writeText, "en")).toBe(true);
    expect(writeText).toHaveBeenCalledWith(buildAiPrompt("en"));
    expect(await copyAiPrompt(() => Promise.reject(new Error("busy")), "zh")).toBe(false);
  });

  it("copies the JSON text as it stands and swallows a failed write", async () => {
    const writeText = vi.fn(async () => undefined);
    await copyJsonText(writeText, '{"broken":');
    expect(writeText).toHaveBeenCalledWith('{"broken":');
    await expect(copyJsonText(() => Promise.reject(new Error("x")), "{}")).resolves.toBeUndefined();
  });
});
