// Interface languages and the editor's two text tables. One language value picks the
// interface texts and the content (sample, prompt, template captions). Both languages
// must carry the same keys: each table is typed by one interface for both.

import type { LimitTexts } from "./limits";

export type Lang = "zh" | "en";

export const defaultLang: Lang = "zh";

/** The language selector's entries, in order; labels read the same in both languages. */
export const languages: readonly { readonly code: Lang; readonly label: string }[] = [
  { code: "zh", label: "中文" },
  { code: "en", label: "English" },
];

export interface WorkspaceTexts {
  tabTemplates: string;
  templatePlaceholder: string;
  themePlaceholder: string;
  loadSample: string;
  manualEdit: string;
  exportPdf: string;
  exportingPdf: string;
  backToEditor: string;
  saving: string;
  saved: string;
  save: string;
  openResume: string;
  unsavedResumePath: string;
  aiSectionTitle: string;
  copyPrompt: string;
  promptCopied: string;
  aiSectionDesc: string;
  aiSectionHelp: string;
  copyJson: string;
  pasteJson: string;
  wordWrap: string;
  jsonAriaLabel: string;
  splitterAriaLabel: string;
  manualEditTitle: string;
  closeManualEdit: string;
  jsonParseError: string;
  /** Where a JSON error is; {line} and {column} are filled in. */
  jsonErrorPosition: string;
  clipboardEmpty: string;
  /** Why a document past the editor's limits was refused. */
  limits: LimitTexts;
  pasteJsonFailed: string;
  localSaveFailed: string;
  localOpenFailed: string;
  resumeSavedTitle: string;
  resumeOpenedTitle: string;
  pdfSavedTitle: string;
  openFile: string;
  openFolder: string;
}

export const workspaceTexts: Readonly<Record<Lang, Readonly<WorkspaceTexts>>> = {
  zh: {
    tabTemplates: "模板",
    templatePlaceholder: "模板",
    themePlaceholder: "配色",
    loadSample: "加载示例",
    manualEdit: "手动编辑",
    exportPdf: "导出 PDF",
    exportingPdf: "正在导出 PDF…",
    backToEditor: "返回编辑",
    saving: "保存中...",
    saved: "已保存",
    save: "保存",
    openResume: "打开",
    unsavedResumePath: "未保存到文件",
    aiSectionTitle: "使用任意 AI 整理简历",
    copyPrompt: "复制提示词",
    promptCopied: "已复制",
    aiSectionDesc:
      "将提示词和简历内容 (文字，word文档，pdf文档) 发送到任意 AI 软件，如Chatgpt, Gemini, 豆包，Kimi等，再把返回的 JSON 粘贴到下方编辑器即可。",
    aiSectionHelp: "使用说明",
    copyJson: "复制 JSON",
    pasteJson: "粘贴 JSON",
    wordWrap: "自动换行",
    jsonAriaLabel: "简历 JSON",
    splitterAriaLabel: "调整左侧栏宽度",
    manualEditTitle: "手动简历编辑",
    closeManualEdit: "关闭手动简历编辑",
    jsonParseError: "JSON 格式错误",
    jsonErrorPosition: "（第 {line} 行，第 {column} 列）",
    clipboardEmpty: "剪贴板为空",
    limits: {
      document: "简历过大（不含头像最多 1,000,000 个字符），未载入",
      portrait: "头像图片过大（最多约 6 MB），未载入",
      text: "有一段文字过长（每段最多 10,000 个字符），未载入",
      entries: "条目过多（最多 1,000 条），未载入",
      sideItems: "侧栏项目过多（最多 1,000 项），未载入",
    },
    pasteJsonFailed: "粘贴 JSON 失败",
    localSaveFailed: "本地保存失败",
    localOpenFailed: "打开简历失败",
    resumeSavedTitle: "简历保存成功",
    resumeOpenedTitle: "简历已打开",
    pdfSavedTitle: "PDF 保存成功",
    openFile: "打开文件",
    openFolder: "打开文件夹",
  },
  en: {
    tabTemplates: "Templates",
    templatePlaceholder: "Template",
    themePlaceholder: "Theme",
    loadSample: "Load Sample",
    manualEdit: "Manual Edit",
    exportPdf: "Export PDF",
    exportingPdf: "Exporting PDF…",
    backToEditor: "Back to editor",
    saving: "Saving...",
    saved: "Saved",
    save: "Save",
    openResume: "Open",
    unsavedResumePath: "Not saved to a file",
    aiSectionTitle: "Organize Resume with Any AI",
    copyPrompt: "Copy Prompt",
    promptCopied: "Copied",
    aiSectionDesc:
      "Send the prompt and your resume content (text, Word, or PDF) to any AI tool such as ChatGPT, Gemini, Doubao or Kimi, then paste the returned JSON into the editor below.",
    aiSectionHelp: "How it works",
    copyJson: "Copy JSON",
    pasteJson: "Paste JSON",
    wordWrap: "Word Wrap",
    jsonAriaLabel: "Resume JSON",
    splitterAriaLabel: "Resize left panel",
    manualEditTitle: "Manual Resume Edit",
    closeManualEdit: "Close manual resume edit",
    jsonParseError: "Invalid JSON format",
    jsonErrorPosition: " (line {line}, column {column})",
    clipboardEmpty: "Clipboard is empty",
    limits: {
      document:
        "The résumé is too large (at most 1,000,000 characters, portrait not counted) and was not loaded",
      portrait: "The portrait image is too large (at most about 6 MB) and was not loaded",
      text: "A text is too long (at most 10,000 characters each) and was not loaded",
      entries: "Too many entries (at most 1,000); the résumé was not loaded",
      sideItems: "Too many side items (at most 1,000); the résumé was not loaded",
    },
    pasteJsonFailed: "Failed to paste JSON",
    localSaveFailed: "Local save failed",
    localOpenFailed: "Failed to open resume",
    resumeSavedTitle: "Resume saved successfully",
    resumeOpenedTitle: "Resume opened",
    pdfSavedTitle: "PDF saved successfully",
    openFile: "Open File",
    openFolder: "Open Folder",
  },
};

export interface FormEditorTexts {
  leftSections: string;
  addLeftSection: string;
  groupTitle: string;
  label: string;
  value: string;
  icon: string;
  addItem: string;
  remove: string;
  mainSections: string;
  addMainSection: string;
  addEntry: string;
  title: string;
  subtitle: string;
  startDate: string;
  endDate: string;
  date: string;
  description: string;
  collapse: string;
  expand: string;
  personalDetails: string;
  name: string;
  headline: string;
  gender: string;
  photo: string;
  photoSet: string;
  noPhoto: string;
  removePhoto: string;
  moveUp: string;
  moveDown: string;
  dragToReorder: string;
  reorderHint: string;
  chooseIcon: string;
  searchIcons: string;
  loadingIcons: string;
  noIconsFound: string;
}

export const formEditorTexts: Readonly<Record<Lang, Readonly<FormEditorTexts>>> = {
  zh: {
    leftSections: "左侧信息",
    addLeftSection: "新增左侧分组",
    groupTitle: "分组标题",
    label: "标签（可选）",
    value: "内容",
    icon: "图标名称",
    addItem: "新增条目",
    remove: "删除",
    mainSections: "主体内容",
    addMainSection: "新增主体分组",
    addEntry: "新增条目",
    title: "标题",
    subtitle: "副标题",
    startDate: "开始时间",
    endDate: "结束时间",
    date: "时间（单点）",
    description: "描述（每行一条）",
    collapse: "折叠",
    expand: "展开",
    personalDetails: "基本信息",
    name: "姓名",
    headline: "职位头衔",
    gender: "性别",
    photo: "照片",
    photoSet: "已设置照片",
    noPhoto: "未设置照片",
    removePhoto: "移除照片",
    moveUp: "上移",
    moveDown: "下移",
    dragToReorder: "拖动排序",
    reorderHint: "拖动，或按 ↑ / ↓ 键移动",
    chooseIcon: "选择图标",
    searchIcons: "搜索图标名称",
    loadingIcons: "正在加载图标…",
    noIconsFound: "没有匹配的图标",
  },
  en: {
    leftSections: "Left Sections",
    addLeftSection: "Add Left Section",
    groupTitle: "Group Title",
    label: "Label (optional)",
    value: "Value",
    icon: "Icon Name",
    addItem: "Add Item",
    remove: "Remove",
    mainSections: "Main Sections",
    addMainSection: "Add Main Section",
    addEntry: "Add Entry",
    title: "Title",
    subtitle: "Subtitle",
    startDate: "Start Date",
    endDate: "End Date",
    date: "Date (single)",
    description: "Description (one line per item)",
    collapse: "Collapse",
    expand: "Expand",
    personalDetails: "Personal Details",
    name: "Name",
    headline: "Job Title",
    gender: "Gender",
    photo: "Photo",
    photoSet: "A photo is set",
    noPhoto: "No photo",
    removePhoto: "Remove Photo",
    moveUp: "Move Up",
    moveDown: "Move Down",
    dragToReorder: "Drag to reorder",
    reorderHint: "Drag, or press ↑ / ↓ to move",
    chooseIcon: "Choose Icon",
    searchIcons: "Search icon names",
    loadingIcons: "Loading icons…",
    noIconsFound: "No matching icons",
  },
};

/**
 * Texts of editing that forgives: the Edit menu and the new File item, the unsaved-changes
 * sign in the footer, the question before unsaved changes would be lost and the offer of
 * the draft kept from a run that did not end cleanly.
 */
export interface EditingTexts {
  editMenu: string;
  undo: string;
  redo: string;
  saveAs: string;
  unsavedChanges: string;
  saveChangesQuestion: string;
  saveChanges: string;
  dontSave: string;
  cancel: string;
  restoreDraftQuestion: string;
  restoreDraft: string;
  discardDraft: string;
}

export const editingTexts: Readonly<Record<Lang, Readonly<EditingTexts>>> = {
  zh: {
    editMenu: "编辑",
    undo: "撤销",
    redo: "重做",
    saveAs: "另存为…",
    unsavedChanges: "未保存的更改",
    saveChangesQuestion: "是否保存对简历的更改？",
    saveChanges: "保存",
    dontSave: "不保存",
    cancel: "取消",
    restoreDraftQuestion: "恢复上次未保存的简历？",
    restoreDraft: "恢复",
    discardDraft: "丢弃",
  },
  en: {
    editMenu: "Edit",
    undo: "Undo",
    redo: "Redo",
    saveAs: "Save As…",
    unsavedChanges: "Unsaved changes",
    saveChangesQuestion: "Save changes to your résumé?",
    saveChanges: "Save",
    dontSave: "Don't Save",
    cancel: "Cancel",
    restoreDraftQuestion: "Restore the unsaved résumé from last time?",
    restoreDraft: "Restore",
    discardDraft: "Discard",
  },
};

/** An error line: the table text, then ": " and the underlying message when there is one. */
export function errorLine(text: string, message?: string): string {
  return message ? `${text}: ${message}` : text;
}

/** The place of a JSON error in the interface language, to follow its message. */
export function jsonErrorPlace(
  ui: Pick<WorkspaceTexts, "jsonErrorPosition">,
  position: { line: number; column: number } | undefined,
): string {
  return position
    ? ui.jsonErrorPosition
        .replace("{line}", String(position.line))
        .replace("{column}", String(position.column))
    : "";
}

/** Texts of a page that had to be loaded again after its process died. */
export interface RecoveryTexts {
  pageRestored: string;
  pageReloaded: string;
}

export const recoveryTexts: Readonly<Record<Lang, Readonly<RecoveryTexts>>> = {
  zh: {
    pageRestored: "页面意外停止，已重新载入，你的简历已恢复",
    pageReloaded: "页面意外停止，已重新载入",
  },
  en: {
    pageRestored: "The page stopped unexpectedly and was reloaded. Your résumé was restored.",
    pageReloaded: "The page stopped unexpectedly and was reloaded.",
  },
};
