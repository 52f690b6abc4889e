import {
  CircleCheck,
  FolderOpen,
  LayoutTemplate,
  LoaderCircle,
  Printer,
  RotateCcw,
  Save,
  SquarePen,
} from "lucide-react";
import type { ReactNode } from "react";
import { languages, type Lang, type WorkspaceTexts } from "../../document/texts";
import { templateCatalogue, templateEntry } from "../../render/template-catalogue";
import { themeKeys, themeTable } from "../../render/themes";
import { Button } from "../ui/button";
import { CompactSelect } from "./compact-select";

export type SaveStatus = "idle" | "saved" | "error";

export interface EditorControlsProps {
  ui: WorkspaceTexts;
  lang: Lang;
  template: string;
  theme: string;
  isSaving: boolean;
  saveStatus: SaveStatus;
  saveError: string | null;
  onSelectTemplate: (template: string) => void;
  onSelectTheme: (theme: string) => void;
  onSelectLang: (lang: Lang) => void;
  onShowTemplates: () => void;
  onLoadSample: () => void;
  onManualEdit: () => void;
  onExportPdf: () => void;
  onOpen: () => void;
  onSave: () => void;
  /** The AI section (heading, Copy Prompt, explanation). */
  aiSection: ReactNode;
  /** The JSON source editor, filling the rest of the height. */
  jsonEditor: ReactNode;
}

const rowButton =
  "h-7 min-w-0 gap-1.5 px-2 has-[>svg]:px-2 text-xs [&_svg]:size-3.5 [&>span]:truncate";
// Row 2 is four narrow cells: in a narrow panel its buttons drop their icons to keep the words.
const smallButton =
  "h-7 min-w-0 gap-1 px-1.5 has-[>svg]:px-1.5 text-[11px] [&_svg]:size-3.5 @max-[26rem]:px-0.5 @max-[26rem]:tracking-tight @max-[26rem]:has-[>svg]:px-0.5 @max-[26rem]:[&_svg]:hidden [&>span]:truncate";

function themeName(key: string): string {
  return Object.hasOwn(themeTable, key) ? themeTable[key as keyof typeof themeTable].name : key;
}

/** The left panel: selectors, actions, the AI section and the JSON text. */
export function EditorControls(props: EditorControlsProps) {
  const { ui, lang } = props;
  const entry = templateEntry(props.template);
  const saveIcon = props.isSaving ? (
    <LoaderCircle className="animate-spin" />
  ) : props.saveStatus === "saved" ? (
    <CircleCheck className="text-[oklch(72.3%_.219_149.579)]" />
  ) : (
    <Save />
  );
  const saveText = props.isSaving ? ui.saving : props.saveStatus === "saved" ? ui.saved : ui.save;

  return (
    <div className="resume-editor-controls flex h-full min-h-0 flex-col bg-background py-4 pl-4">
      <div className="@container flex shrink-0 flex-col gap-3 pr-4">
        <div className="grid grid-cols-[1fr_1fr_auto] items-center gap-2">
          <CompactSelect
            ariaLabel={ui.templatePlaceholder}
            testId="template-select"
            value={props.template}
            display={entry ? entry[lang] : ui.templatePlaceholder}
            caption={ui.templatePlaceholder}
            options={templateCatalogue.map((item) => ({ value: item.id, label: item[lang] }))}
            onChange={props.onSelectTemplate}
          />
          <CompactSelect
            ariaLabel={ui.themePlaceholder}
            testId="theme-select"
            value={props.theme}
            display={themeName(props.theme)}
            caption={ui.themePlaceholder}
            options={themeKeys.map((key) => ({ value: key, label: themeTable[key].name }))}
            onChange={props.onSelectTheme}
          />
          <Button variant="outline" className={rowButton} onClick={props.onShowTemplates}>
            <LayoutTemplate />
            <span>{ui.tabTemplates}</span>
          </Button>
        </div>
        <div className="grid grid-cols-[1fr_1.25fr_1fr_0.75fr] items-center gap-2 text-[11px]">
          <CompactSelect
            ariaLabel={lang === "zh" ? "语言" : "Language"}
            testId="language-select"
            className="text-[11px]"
            value={lang}
            display={languages.find((item) => item.code === lang)?.label ?? lang}
            options={languages.map((item) => ({ value: item.code, label: item.label }))}
            onChange={(value) => props.onSelectLang(value as Lang)}
          />
          <Button
            variant="outline"
            className={smallButton}
            title={ui.loadSample}
            onClick={props.onLoadSample}
          >
            <RotateCcw />
            <span>{ui.loadSample}</span>
          </Button>
          <Button
            variant="outline"
            className={smallButton}
            title={ui.manualEdit}
            onClick={props.onManualEdit}
          >
            <SquarePen />
            <span>{ui.manualEdit}</span>
          </Button>
          <Button
            variant="outline"
            className={smallButton}
            title={ui.exportPdf}
            onClick={props.onExportPdf}
          >
            <Printer />
            <span>{ui.exportPdf}</span>
          </Button>
        </div>
        <div className="grid grid-cols-2 gap-2">
          <Button
            variant="outline"
            className="h-8 text-xs [&_svg]:size-3.5"
            disabled={props.isSaving}
            onClick={props.onOpen}
          >
            <FolderOpen />
            {ui.openResume}
          </Button>
          <Button
            variant="outline"
            className="h-8 text-xs [&_svg]:size-3.5"
            disabled={props.isSaving}
            onClick={props.onSave}
          >
            {saveIcon}
            {saveText}
          </Button>
        </div>
        {props.saveStatus === "error" && props.saveError ? (
          <p className="text-xs text-[oklch(57.7%_.245_27.325)]">{props.saveError}</p>
        ) : null}
        <div className="h-px bg-border" />
        {props.aiSection}
      </div>
      <div className="my-3 mr-4 h-px shrink-0 bg-border" />
      <div className="flex min-h-0 flex-1 flex-col pr-4">{props.jsonEditor}</div>
    </div>
  );
}
