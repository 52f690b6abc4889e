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
import { useCallback, useMemo, type ReactNode } from "react";
import { languages, type Lang, type WorkspaceTexts } from "../../document/texts";
import { templateCatalogue, templateEntry } from "../../document/template-catalogue";
import { themeKeys, themeTable } from "../../render/themes";
import { Button } from "../ui/button";
import { cn } from "../ui/cn";
import { CompactSelect } from "./compact-select";

export type SaveStatus = "idle" | "saved" | "error";

export interface EditorControlsProps {
  ui: WorkspaceTexts;
  lang: Lang;
  template: string;
  theme: string;
  isSaving: boolean;
  /** A PDF export is running: its button is disabled and shows a spinner. */
  isExporting: boolean;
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

// Below 26rem of panel width (a restored or small window) the words of the row buttons no
// longer fit: the buttons keep their icons, the words stay as tooltip and accessible name,
// and the Templates button moves from the first row to the second so that the template
// select keeps room for its longest label.
const rowButton = "h-7 min-w-0 gap-1.5 px-2 has-[>svg]:px-2 text-xs [&_svg]:size-3.5";
const smallButton =
  "h-7 min-w-0 gap-1 px-1.5 has-[>svg]:px-1.5 text-[11px] [&_svg]:size-3.5 @max-[26rem]/top:w-7 @max-[26rem]/top:px-0 @max-[26rem]/top:has-[>svg]:px-0";
const narrowWords = "@max-[26rem]/top:sr-only";

// The lists of the selects, the same arrays from render to render (the selects are memoised).
const themeOptions = themeKeys.map((key) => ({ value: key, label: themeTable[key].name }));
const languageOptions = languages.map((item) => ({ value: item.code, label: item.label }));

function themeName(key: string): string {
  return Object.hasOwn(themeTable, key) ? themeTable[key as keyof typeof themeTable].name : key;
}

/** The left panel: selectors, actions, the AI section and the JSON text. */
export function EditorControls(props: EditorControlsProps) {
  const { ui, lang, onSelectLang } = props;
  const templateOptions = useMemo(
    () => templateCatalogue.map((item) => ({ value: item.id, label: item[lang] })),
    [lang],
  );
  const selectLang = useCallback((value: string) => onSelectLang(value as Lang), [onSelectLang]);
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
      <div className="@container/top flex shrink-0 flex-col gap-3 pr-4 [@media(max-height:45rem)]:gap-2">
        <div className="grid grid-cols-[1fr_1fr_auto] items-center gap-2 @max-[26rem]/top:grid-cols-[minmax(0,1fr)_minmax(5.5rem,auto)]">
          <CompactSelect
            ariaLabel={ui.templatePlaceholder}
            testId="template-select"
            value={props.template}
            display={entry ? entry[lang] : ui.templatePlaceholder}
            caption={ui.templatePlaceholder}
            options={templateOptions}
            onChange={props.onSelectTemplate}
          />
          <CompactSelect
            ariaLabel={ui.themePlaceholder}
            testId="theme-select"
            value={props.theme}
            display={themeName(props.theme)}
            caption={ui.themePlaceholder}
            options={themeOptions}
            onChange={props.onSelectTheme}
          />
          <Button
            variant="outline"
            className={cn(rowButton, "@max-[26rem]/top:hidden")}
            onClick={props.onShowTemplates}
          >
            <LayoutTemplate />
            <span>{ui.tabTemplates}</span>
          </Button>
        </div>
        <div className="grid grid-cols-[1fr_1.25fr_1fr_0.75fr] items-center gap-2 text-[11px] @max-[26rem]/top:grid-cols-[minmax(4.75rem,1fr)_repeat(4,auto)]">
          <CompactSelect
            ariaLabel={lang === "zh" ? "语言" : "Language"}
            testId="language-select"
            className="text-[11px]"
            value={lang}
            display={languages.find((item) => item.code === lang)?.label ?? lang}
            options={languageOptions}
            onChange={selectLang}
          />
          <Button
            variant="outline"
            className={cn(smallButton, "hidden @max-[26rem]/top:inline-flex")}
            title={ui.tabTemplates}
            onClick={props.onShowTemplates}
          >
            <LayoutTemplate />
            <span className={narrowWords}>{ui.tabTemplates}</span>
          </Button>
          <Button
            variant="outline"
            className={smallButton}
            title={ui.loadSample}
            onClick={props.onLoadSample}
          >
            <RotateCcw />
            <span className={narrowWords}>{ui.loadSample}</span>
          </Button>
          <Button
            variant="outline"
            className={smallButton}
            title={ui.manualEdit}
            onClick={props.onManualEdit}
          >
            <SquarePen />
            <span className={narrowWords}>{ui.manualEdit}</span>
          </Button>
          <Button
            variant="outline"
            className={smallButton}
            title={props.isExporting ? ui.exportingPdf : ui.exportPdf}
            disabled={props.isExporting}
            aria-busy={props.isExporting}
            data-testid="export-pdf"
            onClick={props.onExportPdf}
          >
            {props.isExporting ? <LoaderCircle className="animate-spin" /> : <Printer />}
            <span className={narrowWords}>{ui.exportPdf}</span>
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
          <p
            className="text-xs text-[oklch(57.7%_.245_27.325)] dark:text-red-400"
            data-testid="file-error"
          >
            {props.saveError}
          </p>
        ) : null}
        <div className="h-px bg-border" />
        {props.aiSection}
      </div>
      <div className="my-3 mr-4 h-px shrink-0 bg-border [@media(max-height:45rem)]:my-2" />
      <div className="flex min-h-0 flex-1 flex-col pr-4">{props.jsonEditor}</div>
    </div>
  );
}
