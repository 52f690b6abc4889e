// Texts of the JSON Resume import notice and the "Save as JSON Resume…" dialog.

import type { Lang } from "./texts";

export interface JsonResumeTexts {
  convertedTitle: string;
  /** The notice's description: what saving does, then the opened file. */
  convertedNote: (path: string) => string;
  dialogTitle: string;
  dialogIntro: string;
  nothingElse: string;
  templateAndTheme: string;
  gender: string;
  portrait: string;
  sideGroups: string;
  sideItems: string;
  mainSections: string;
  dates: string;
  /** Said of a list cut short: how many more there are. */
  more: (count: number) => string;
  confirm: string;
  cancel: string;
  savedTitle: string;
}

export const jsonResumeTexts: Readonly<Record<Lang, Readonly<JsonResumeTexts>>> = {
  zh: {
    convertedTitle: "已从 JSON Resume 转换",
    convertedNote: (path) =>
      `保存时会写成 Vitaloom 格式的新文件，原 JSON Resume 文件不会被覆盖。${path}`,
    dialogTitle: "另存为 JSON Resume",
    dialogIntro: "JSON Resume 中没有位置的内容不会写入文件：",
    nothingElse: "其余内容都会写入。",
    templateAndTheme: "模板和配色",
    gender: "性别",
    portrait: "头像（只保留你自己添加的图片）",
    sideGroups: "侧栏分组",
    sideItems: "侧栏条目",
    mainSections: "主栏分组",
    dates: "不是日历日期的日期",
    more: (count) => `等另外 ${count} 项`,
    confirm: "保存…",
    cancel: "取消",
    savedTitle: "JSON Resume 保存成功",
  },
  en: {
    convertedTitle: "Converted from JSON Resume",
    convertedNote: (path) =>
      `Saving writes Vitaloom's format to a new file; the JSON Resume file is not overwritten. ${path}`,
    dialogTitle: "Save as JSON Resume",
    dialogIntro: "What has no place in JSON Resume is left out of the file:",
    nothingElse: "Everything else is written.",
    templateAndTheme: "the template and the colour theme",
    gender: "gender",
    portrait: "the portrait (only a picture you added is kept)",
    sideGroups: "side groups",
    sideItems: "side items",
    mainSections: "main sections",
    dates: "dates that are not calendar dates",
    more: (count) => `and ${count} more`,
    confirm: "Save…",
    cancel: "Cancel",
    savedTitle: "JSON Resume saved successfully",
  },
};
