import { ArrowLeft, LoaderCircle } from "lucide-react";
import { useCallback, useEffect, useMemo, useState } from "react";
import type { ResumeData } from "../document";
import { workspaceTexts, type Lang } from "../document/texts";
import { loadLanguageSample, rememberSelectedTemplate, resetToSample } from "../document/samples";
import { normalizeTemplateId, type TemplateId } from "../render/template-catalogue";
import type { ThemeKey } from "../render/themes";
import { AiSection } from "./ai-section";
import { StatusFooter } from "./footer/status-footer";
import { UpdateControl } from "./footer/update-control";
import { useUpdateCheck } from "./footer/use-update-check";
import { ManualEditDialog } from "./form-editor/manual-edit-dialog";
import { clipboardActions } from "./json-editor/clipboard-actions";
import { JsonEditor, useJsonWordWrap } from "./json-editor/json-editor";
import { JsonResumeDialog } from "./json-resume/json-resume-dialog";
import { EditorControls, type SaveStatus } from "./left-panel/editor-controls";
import { AboutDialog } from "./menu/about-dialog";
import { MenuBar } from "./menu/menu-bar";
import { useFileActions, type ShellContext } from "./shell-actions";
import { publishShellProbe } from "./shell-probe";
import { useToast } from "./toast/toast-provider";
import { Button } from "./ui/button";
import { useDocument } from "./use-document";
import { readLeftPanelSize, storeLeftPanelSize } from "./workspace/panel-size";
import { PreviewPane } from "./workspace/preview-pane";
import { TemplateGallery } from "./workspace/template-gallery";
import { WorkspaceSplit } from "./workspace/workspace-split";

type ActiveView = "editor" | "templates";

function localStore(): Storage | undefined {
  try {
    return globalThis.localStorage;
  } catch {
    return undefined;
  }
}

/** The top of the page: owns the live document and every piece of interface state. */
export function AppShell() {
  const { toast } = useToast();
  const [lang, setLang] = useState<Lang>("zh");
  const ui = workspaceTexts[lang];
  const {
    state,
    replaceDocument: installDocument,
    editDocument,
    onJsonChange,
    setJsonError,
  } = useDocument(ui);
  const { document } = state;
  const [activeView, setActiveView] = useState<ActiveView>("editor");
  const [leftPanelSize, setLeftPanelSize] = useState(() => readLeftPanelSize(localStore()));
  const [jsonWordWrap, onToggleWordWrap] = useJsonWordWrap();
  const [manualEditOpen, setManualEditOpen] = useState(false);
  const [aboutOpen, setAboutOpen] = useState(false);
  const [jsonResumeOpen, setJsonResumeOpen] = useState(false);
  const [currentFilePath, setCurrentFilePath] = useState<string | null>(null);
  const [isSaving, setIsSaving] = useState(false);
  const [saveStatus, setSaveStatus] = useState<SaveStatus>("idle");
  const [saveError, setSaveError] = useState<string | null>(null);
  const [isExporting, setIsExporting] = useState(false);
  const [documentLoaded, setDocumentLoaded] = useState(false);
  const [promptCopied, setPromptCopied] = useState(false);
  const updates = useUpdateCheck(toast);

  // A failed open or save speaks of the document it was about: when another document takes
  // its place (New, Open, Load Sample, a language change), the error line goes with it.
  const replaceDocument = useCallback(
    (next: ResumeData) => {
      installDocument(next);
      setSaveStatus((status) => (status === "error" ? "idle" : status));
      setSaveError(null);
    },
    [installDocument],
  );

  // The gallery is left by its Back button or by Escape (unless Escape closes a menu,
  // a list or a dialog on top of it).
  useEffect(() => {
    if (activeView !== "templates") return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== "Escape" || event.defaultPrevented) return;
      const layers = "[role=dialog][data-state=open], [role=menu][data-state=open], [role=listbox]";
      if (window.document.querySelector(layers)) return;
      setActiveView("editor");
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [activeView]);

  // Start-up and every language change: that language's sample replaces the document.
  // A load overtaken by a later language change is dropped, so the last choice wins.
  useEffect(() => {
    let current = true;
    void loadLanguageSample(lang).then((loaded) => {
      if (!current) return;
      setCurrentFilePath(null);
      replaceDocument(loaded);
      setDocumentLoaded(true);
    });
    return () => {
      current = false;
    };
  }, [lang, replaceDocument]);

  const template = normalizeTemplateId(document.template);
  const selectTemplate = useCallback(
    (id: TemplateId) => {
      rememberSelectedTemplate(id);
      editDocument((current) => ({ ...current, template: id }));
    },
    [editDocument],
  );
  const selectTheme = useCallback(
    (theme: string) => editDocument((current) => ({ ...current, theme: theme as ThemeKey })),
    [editDocument],
  );
  const onAvatarChange = useCallback(
    (dataUrl: string) => editDocument((current) => ({ ...current, avatarUrl: dataUrl })),
    [editDocument],
  );
  const onGallerySelect = useCallback(
    (id: TemplateId) => {
      selectTemplate(id);
      setActiveView("editor");
    },
    [selectTemplate],
  );
  const onUserResize = useCallback(
    (left: number | undefined) =>
      setLeftPanelSize((size) => storeLeftPanelSize(localStore(), left ?? size)),
    [],
  );
  const loadSample = () => {
    void resetToSample(lang, document.template).then((sample) => {
      setCurrentFilePath(null);
      replaceDocument(sample);
    });
  };

  const shellContext: ShellContext = {
    document,
    lang,
    ui,
    currentFilePath,
    replaceDocument,
    setCurrentFilePath,
    setIsSaving,
    setSaveStatus,
    setSaveError,
    showEditor: () => setActiveView("editor"),
    setIsExporting,
    toast,
  };
  const files = useFileActions(shellContext);

  useEffect(() => {
    publishShellProbe({
      document,
      lang,
      activeView,
      leftPanelSize,
      documentLoaded,
      selectTemplate,
      selectTheme,
      toast,
    });
  }, [
    document,
    lang,
    activeView,
    leftPanelSize,
    documentLoaded,
    selectTemplate,
    selectTheme,
    toast,
  ]);

  const clipboard = useMemo(
    () =>
      clipboardActions({
        lang,
        ui,
        jsonSource: state.jsonSource,
        liveAvatarUrl: document.avatarUrl,
        onJsonChange,
        setJsonError,
        setPromptCopied,
      }),
    [lang, ui, state.jsonSource, document.avatarUrl, onJsonChange, setJsonError],
  );

  const jsonEditor = useMemo(
    () => (
      <JsonEditor
        jsonSource={state.jsonSource}
        jsonError={state.jsonError}
        jsonWordWrap={jsonWordWrap}
        ui={ui}
        onJsonChange={onJsonChange}
        onCopyJson={clipboard.copyJson}
        onPasteJson={clipboard.pasteJson}
        onToggleWordWrap={onToggleWordWrap}
      />
    ),
    [
      state.jsonSource,
      state.jsonError,
      jsonWordWrap,
      ui,
      onJsonChange,
      clipboard,
      onToggleWordWrap,
    ],
  );

  return (
    <main className="resume-app-shell flex h-svh w-full flex-col overflow-hidden bg-background text-foreground">
      <MenuBar
        onNewResume={files.newResume}
        onOpenResume={files.openResumeFile}
        onSaveResume={files.saveResumeFile}
        onSaveJsonResume={() => setJsonResumeOpen(true)}
        onExitApp={files.exitApp}
        onShowEditor={() => setActiveView("editor")}
        onShowTemplates={() => setActiveView("templates")}
        onShowAbout={() => setAboutOpen(true)}
        onCheckUpdates={updates.check}
      />
      {activeView === "editor" ? (
        <div
          className="resume-editor-root min-h-0 flex-1 overflow-hidden bg-muted/40"
          data-left-panel-size={leftPanelSize}
        >
          <WorkspaceSplit
            leftPanelSize={leftPanelSize}
            onUserResize={onUserResize}
            splitterLabel={ui.splitterAriaLabel}
            left={
              <EditorControls
                ui={ui}
                lang={lang}
                template={document.template ?? "twoColumn"}
                theme={document.theme}
                isSaving={isSaving}
                isExporting={isExporting}
                saveStatus={saveStatus}
                saveError={saveError}
                onSelectTemplate={(id) => selectTemplate(id as TemplateId)}
                onSelectTheme={selectTheme}
                onSelectLang={setLang}
                onShowTemplates={() => setActiveView("templates")}
                onLoadSample={loadSample}
                onManualEdit={() => setManualEditOpen(true)}
                onExportPdf={files.exportPdf}
                onOpen={files.openResumeFile}
                onSave={files.saveResumeFile}
                aiSection={
                  <AiSection
                    ui={ui}
                    promptCopied={promptCopied}
                    onCopyPrompt={clipboard.copyPrompt}
                  />
                }
                jsonEditor={jsonEditor}
              />
            }
            right={<PreviewPane data={document} lang={lang} onAvatarChange={onAvatarChange} />}
          />
        </div>
      ) : (
        <div className="min-h-0 flex-1 overflow-y-auto p-4">
          <div className="mb-4 flex items-center">
            <Button
              variant="outline"
              size="sm"
              className="h-7 gap-1.5 text-xs [&_svg:not([class*='size-'])]:size-3.5"
              onClick={() => setActiveView("editor")}
            >
              <ArrowLeft />
              {ui.backToEditor}
            </Button>
          </div>
          <TemplateGallery
            data={document}
            lang={lang}
            selectedTemplate={template}
            onSelect={onGallerySelect}
          />
        </div>
      )}
      <StatusFooter
        pathText={currentFilePath ?? ui.unsavedResumePath}
        updateControl={
          <UpdateControl
            status={updates.status}
            lang={lang}
            onCheck={updates.check}
            onDownload={updates.openDownload}
          />
        }
      />
      <ManualEditDialog
        open={manualEditOpen}
        onOpenChange={setManualEditOpen}
        data={document}
        setData={editDocument}
        lang={lang}
      />
      <AboutDialog open={aboutOpen} onOpenChange={setAboutOpen} />
      {isExporting ? (
        // Stays on screen while the export layout hides the rest; the print rules hide it.
        <div
          role="status"
          className="resume-export-progress fixed top-3 right-3 z-[100] flex items-center gap-2 rounded-md border bg-background px-3 py-2 text-xs text-foreground shadow-md"
        >
          <LoaderCircle className="size-3.5 animate-spin" aria-hidden="true" />
          {ui.exportingPdf}
        </div>
      ) : null}
      <JsonResumeDialog
        open={jsonResumeOpen}
        onOpenChange={setJsonResumeOpen}
        document={document}
        lang={lang}
        onConfirm={files.saveJsonResume}
      />
    </main>
  );
}
