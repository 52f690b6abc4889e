import { ArrowLeft, LoaderCircle } from "lucide-react";
import { lazy, useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import type { ResumeData } from "../document";
import type { Draft } from "../document/draft";
import { resumeLimits } from "../document/limits";
import { editingTexts, recoveryTexts, workspaceTexts, type Lang } from "../document/texts";
import { isHost, loadHostWindow } from "../host/bridge";
import {
  loadLanguageSample,
  prefetchSample,
  rememberSelectedTemplate,
  resetToSample,
  takeSettledSample,
} from "../document/samples";
import { normalizeTemplateId, type TemplateId } from "../document/template-catalogue";
import type { ThemeKey } from "../render/themes";
import { AiSection } from "./ai-section";
import { LoadedWhenOpened, OpenedOnce } from "./dialogs/opened-once";
import { QuestionDialog } from "./dialogs/question-dialog";
import { StatusFooter } from "./footer/status-footer";
import { UpdateControl } from "./footer/update-control";
import { useUpdateCheck } from "./footer/use-update-check";
import { clipboardActions, type ClipboardActions } from "./json-editor/clipboard-actions";
import { useJsonWordWrap } from "./json-editor/json-editor";
import { EditorControls, type SaveStatus } from "./left-panel/editor-controls";
import { MenuBar } from "./menu/menu-bar";
import { installTypingOrigin } from "./history/typing-origin";
import { LiveJsonEditor, LivePartsProvider, LivePreviewPane, type LiveParts } from "./live-parts";
import { useFileActions, type ShellContext } from "./shell-actions";
import { publishShellProbe } from "./shell-probe";
import { declareSplitFacesFor, documentText, splitFacesDeclared } from "./split-faces";
import { preloadForDocument } from "./startup-preload";
import { markStart } from "./start-marks";
import { flushPendingEdits } from "./pending-edits";
import { installShortcuts, type ShortcutCommand } from "./shortcuts";
import { useToast } from "./toast/toast-provider";
import type { UnsavedAnswer } from "./unsaved-guard";
import { Button } from "./ui/button";
import { useDocument, type ReplaceOptions } from "./use-document";
import { useDraft } from "./use-draft";
import {
  askRecoveryEarly,
  startedNormallyAlready,
  takeEarlyAnswer,
  usePageRecovery,
} from "./use-page-recovery";
import { readLeftPanelSize, storeLeftPanelSize } from "./workspace/panel-size";
import { TemplateGallery } from "./workspace/template-gallery";
import { WorkspaceSplit } from "./workspace/workspace-split";

type ActiveView = "editor" | "templates";

// Dialogs the window does not show at start, loaded when first opened (LoadedWhenOpened).
const ManualEditDialog = lazy(() =>
  import("./form-editor/manual-edit-dialog").then((module) => ({
    default: module.ManualEditDialog,
  })),
);
const AboutDialog = lazy(() =>
  import("./menu/about-dialog").then((module) => ({ default: module.AboutDialog })),
);
const JsonResumeDialog = lazy(() =>
  import("./json-resume/json-resume-dialog").then((module) => ({
    default: module.JsonResumeDialog,
  })),
);

const recoveryNoticeMs = 8000;
/** How long the document stays unchanged before it is looked at for the split faces. */
const splitFacesCheckDelayMs = 200;

/** The interface language, and the sample's, of a fresh start. */
const startLang: Lang = "zh";

/**
 * Starts what the first document waits for — the host's word on how the page started, the
 * sample, its faces and icons — before the shell's first render. Resolves when the word, the
 * sample and its faces are in (or failed): a first render after that starts with the sample
 * itself, in its own faces, instead of laying out and painting the empty document (and the
 * sample in fallback faces) on the way to it.
 */
export function startShellRequests(): Promise<void> {
  const answer = askRecoveryEarly();
  const sample = prefetchSample(startLang);
  const faces = sample.then((document) => {
    markStart("start-document");
    return preloadForDocument(document);
  });
  faces.then(
    () => markStart("start-faces"),
    () => undefined,
  );
  return Promise.allSettled([answer, sample, faces]).then(() => undefined);
}

// What the page's one shell took at its first render (kept: a strict-mode second call of the
// state initialiser must see the same).
let startDocumentTaken: { document: ResumeData | undefined } | null = null;

/** The start-up document when everything it depends on came back before the first render. */
function settledStartDocument(): ResumeData | undefined {
  if (startDocumentTaken) return startDocumentTaken.document;
  const sample = startedNormallyAlready() ? takeSettledSample(startLang) : undefined;
  if (sample) takeEarlyAnswer();
  startDocumentTaken = { document: sample };
  return sample;
}

function localStore(): Storage | undefined {
  try {
    return globalThis.localStorage;
  } catch {
    return undefined;
  }
}

/** The top of the page: owns the live document and every piece of interface state. */
// What Escape closes first, when it is open: dialogs and questions, menus, lists, popovers.
const openLayers = [
  "[role=dialog][data-state=open]",
  "[role=alertdialog][data-state=open]",
  "[role=menu][data-state=open]",
  "[role=listbox]",
  "[data-radix-popper-content-wrapper] [data-state=open]",
].join(", ");

export function AppShell() {
  const { toast } = useToast();
  // Taken once, at the first render: the sample when it is in already.
  const [startDocument] = useState(settledStartDocument);
  const [lang, setLang] = useState<Lang>(startLang);
  const ui = workspaceTexts[lang];
  const editing = editingTexts[lang];
  const {
    state,
    filePath: currentFilePath,
    unsaved,
    canUndo,
    canRedo,
    replaceDocument: installDocument,
    editDocument,
    onJsonChange,
    setJsonError,
    markSaved,
    undo,
    redo,
  } = useDocument(ui, () => startDocument);
  const { document } = state;
  const [activeView, setActiveView] = useState<ActiveView>("editor");
  const [leftPanelSize, setLeftPanelSize] = useState(() => readLeftPanelSize(localStore()));
  const [jsonWordWrap, onToggleWordWrap] = useJsonWordWrap();
  const [manualEditOpen, setManualEditOpen] = useState(false);
  const [aboutOpen, setAboutOpen] = useState(false);
  const [jsonResumeOpen, setJsonResumeOpen] = useState(false);
  const [isSaving, setIsSaving] = useState(false);
  const [saveStatus, setSaveStatus] = useState<SaveStatus>("idle");
  const [saveError, setSaveError] = useState<string | null>(null);
  const [isExporting, setIsExporting] = useState(false);
  const [documentLoaded, setDocumentLoaded] = useState(startDocument !== undefined);
  const [promptCopied, setPromptCopied] = useState(false);
  const updates = useUpdateCheck(toast);

  // A failed open or save speaks of the document it was about: when another document takes
  // its place (New, Open, Load Sample, a language change), the error line goes with it.
  const replaceDocument = useCallback(
    (next: ResumeData, options?: ReplaceOptions) => {
      installDocument(next, options);
      setSaveStatus((status) => (status === "error" ? "idle" : status));
      setSaveError(null);
    },
    [installDocument],
  );

  // A document holding a character the start-up faces lack (opened, pasted or typed)
  // declares the split faces; from then on the engine finds them for new characters itself.
  // Looked at once a burst of changes has settled, not on every keystroke.
  useEffect(() => {
    if (splitFacesDeclared()) return;
    const timer = setTimeout(
      () => void declareSplitFacesFor(documentText(document)),
      splitFacesCheckDelayMs,
    );
    return () => clearTimeout(timer);
  }, [document]);

  // The gallery is left by its Back button or by Escape, unless Escape closes a menu, a
  // list or a dialog on top of it. Seen before those layers take the key: a menu that is
  // still fading out also claims Escape, though nothing is open any more.
  useEffect(() => {
    if (activeView !== "templates") return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== "Escape" || event.defaultPrevented) return;
      if (window.document.querySelector(openLayers)) return;
      setActiveView("editor");
    };
    window.addEventListener("keydown", onKeyDown, true);
    return () => window.removeEventListener("keydown", onKeyDown, true);
  }, [activeView]);

  // Start-up and every language change: that language's sample replaces the document.
  // A load overtaken by a later language change is dropped, so the last choice wins. The
  // history starts with the first load; later ones can be undone like any replacement.
  // A page loaded again after its process died takes the person's document back instead.
  // The sample is loaded for a language only when that language has no document yet.
  const firstLoad = useRef(startDocument === undefined);
  const documentFor = useRef<Lang | null>(startDocument ? startLang : null);
  const startup = usePageRecovery(
    { document, filePath: currentFilePath, unsaved, lang },
    documentLoaded,
    ({ reason, kept }) => {
      const texts = recoveryTexts[kept?.lang ?? lang];
      toast({
        title: kept ? texts.pageRestored : texts.pageReloaded,
        description: reason,
        durationMs: recoveryNoticeMs,
      });
      if (!kept) return;
      firstLoad.current = false;
      documentFor.current = kept.lang;
      setLang(kept.lang);
      replaceDocument(kept.document, {
        path: kept.filePath,
        unsaved: kept.unsaved,
        resetHistory: true,
      });
      setDocumentLoaded(true);
    },
    startDocument !== undefined,
  );
  const starting = startup.state === "checking";
  useEffect(() => {
    if (starting || documentFor.current === lang) return;
    let current = true;
    void loadLanguageSample(lang).then((loaded) => {
      if (!current) return;
      documentFor.current = lang;
      replaceDocument(loaded, { path: null, resetHistory: firstLoad.current });
      firstLoad.current = false;
      setDocumentLoaded(true);
    });
    return () => {
      current = false;
    };
  }, [lang, replaceDocument, starting]);

  // The question before unsaved changes would be lost; one at a time.
  const [question, setQuestion] = useState<((answer: UnsavedAnswer) => void) | null>(null);
  const askUnsaved = useCallback(
    () => new Promise<UnsavedAnswer>((resolve) => setQuestion(() => resolve)),
    [],
  );
  const answerQuestion = (answer: UnsavedAnswer) => {
    setQuestion(null);
    question?.(answer);
  };

  const restoreDraft = useCallback(
    (draft: Draft) => replaceDocument(draft.document, { path: draft.filePath, unsaved: true }),
    [replaceDocument],
  );
  const draft = useDraft({
    document,
    filePath: currentFilePath,
    unsaved,
    ready: documentLoaded,
    restore: restoreDraft,
    // The recovered page has the document already; a draft of it is kept, not offered.
    adopt: startup.state === "recovered" && startup.kept !== null,
  });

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
    (dataUrl: string) => {
      // A picture past the limit would stall every page that shows it: the old one stays.
      if (dataUrl.length > resumeLimits.portraitChars) {
        toast({ title: ui.limits.portrait });
        return;
      }
      editDocument((current) => ({ ...current, avatarUrl: dataUrl }));
    },
    [editDocument, toast, ui],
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
  const showEditor = useCallback(() => setActiveView("editor"), []);
  const shellContext: ShellContext = {
    document,
    lang,
    ui,
    currentFilePath,
    replaceDocument,
    markSaved,
    unsaved,
    askUnsaved,
    discardDraft: draft.discardNow,
    setIsSaving,
    setSaveStatus,
    setSaveError,
    showEditor,
    setIsExporting,
    toast,
  };
  const files = useFileActions(shellContext);
  // The panels' handlers keep their identity from render to render (so the panels are not
  // rendered again on every keystroke) and read the language and template when they run.
  const latest = useRef({ lang, template: document.template });
  useLayoutEffect(() => {
    latest.current = { lang, template: document.template };
  });
  const loadSample = useCallback(
    () =>
      files.whenNothingIsLost(() => {
        void resetToSample(latest.current.lang, latest.current.template).then((sample) =>
          replaceDocument(sample, { path: null }),
        );
      }),
    [files, replaceDocument],
  );
  const selectLang = useCallback(
    (next: Lang) => {
      if (next !== latest.current.lang) files.whenNothingIsLost(() => setLang(next));
    },
    [files],
  );
  const onSelectTemplate = useCallback(
    (id: string) => selectTemplate(id as TemplateId),
    [selectTemplate],
  );
  const showTemplates = useCallback(() => setActiveView("templates"), []);
  const showAbout = useCallback(() => setAboutOpen(true), []);
  const openManualEdit = useCallback(() => setManualEditOpen(true), []);
  const openJsonResume = useCallback(() => setJsonResumeOpen(true), []);

  // Shortcuts work from anywhere in the window, except while a question waits for its answer.
  const commands = useRef<Record<ShortcutCommand, () => void> | null>(null);
  const answering = useRef(false);
  useLayoutEffect(() => {
    commands.current = {
      new: files.newResume,
      open: files.openResumeFile,
      save: files.saveResumeFile,
      saveAs: files.saveResumeFileAs,
      exportPdf: files.exportPdf,
      undo,
      redo,
      exit: files.exitApp,
    };
    answering.current = question !== null || draft.offered !== null;
  });
  useEffect(() => installTypingOrigin(), []);
  useEffect(
    () =>
      installShortcuts(
        (command) => {
          flushPendingEdits();
          commands.current?.[command]();
        },
        () => !answering.current,
      ),
    [],
  );

  // The system's close requests (the window manager, Alt+F4) take the road of Exit.
  useEffect(() => {
    if (!isHost()) return;
    let active = true;
    let stop: (() => void) | undefined;
    loadHostWindow()
      .then((window) => window.interceptClose(() => commands.current?.exit()))
      .then((release) => {
        if (active) stop = release;
        else release();
      })
      .catch((error: unknown) => console.error("Failed to take over close requests:", error));
    return () => {
      active = false;
      stop?.();
    };
  }, []);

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

  // Bound to the state of the latest render when used, so the buttons keep their handlers.
  const clipboardContext = {
    lang,
    ui,
    jsonSource: state.jsonSource,
    liveAvatarUrl: document.avatarUrl,
    onJsonChange,
    setJsonError,
    setPromptCopied,
  };
  const latestClipboard = useRef(clipboardContext);
  useLayoutEffect(() => {
    latestClipboard.current = clipboardContext;
  });
  const clipboard = useMemo<ClipboardActions>(
    () => ({
      copyPrompt: () => clipboardActions(latestClipboard.current).copyPrompt(),
      copyJson: () => clipboardActions(latestClipboard.current).copyJson(),
      pasteJson: () => clipboardActions(latestClipboard.current).pasteJson(),
    }),
    [],
  );

  const live = useMemo<LiveParts>(
    () => ({
      document,
      lang,
      jsonSource: state.jsonSource,
      jsonRevision: state.jsonRevision,
      jsonError: state.jsonError,
    }),
    [document, lang, state.jsonSource, state.jsonRevision, state.jsonError],
  );
  const jsonEditor = useMemo(
    () => (
      <LiveJsonEditor
        jsonWordWrap={jsonWordWrap}
        ui={ui}
        onJsonChange={onJsonChange}
        onCopyJson={clipboard.copyJson}
        onPasteJson={clipboard.pasteJson}
        onToggleWordWrap={onToggleWordWrap}
      />
    ),
    [jsonWordWrap, ui, onJsonChange, clipboard, onToggleWordWrap],
  );
  const aiSection = useMemo(
    () => <AiSection ui={ui} promptCopied={promptCopied} onCopyPrompt={clipboard.copyPrompt} />,
    [ui, promptCopied, clipboard],
  );
  const selectedTemplate = document.template ?? "twoColumn";
  const editorControls = useMemo(
    () => (
      <EditorControls
        ui={ui}
        lang={lang}
        template={selectedTemplate}
        theme={document.theme}
        isSaving={isSaving}
        isExporting={isExporting}
        saveStatus={saveStatus}
        saveError={saveError}
        onSelectTemplate={onSelectTemplate}
        onSelectTheme={selectTheme}
        onSelectLang={selectLang}
        onShowTemplates={showTemplates}
        onLoadSample={loadSample}
        onManualEdit={openManualEdit}
        onExportPdf={files.exportPdf}
        onOpen={files.openResumeFile}
        onSave={files.saveResumeFile}
        aiSection={aiSection}
        jsonEditor={jsonEditor}
      />
    ),
    [
      ui,
      lang,
      selectedTemplate,
      document.theme,
      isSaving,
      isExporting,
      saveStatus,
      saveError,
      onSelectTemplate,
      selectTheme,
      selectLang,
      showTemplates,
      loadSample,
      openManualEdit,
      files,
      aiSection,
      jsonEditor,
    ],
  );
  const preview = useMemo(
    () => <LivePreviewPane onAvatarChange={onAvatarChange} />,
    [onAvatarChange],
  );
  const menuTexts = useMemo(() => ({ ...editing, exportPdf: ui.exportPdf }), [editing, ui]);
  const updateControl = useMemo(
    () => (
      <UpdateControl
        status={updates.status}
        lang={lang}
        onCheck={updates.check}
        onDownload={updates.openDownload}
      />
    ),
    [updates.status, lang, updates.check, updates.openDownload],
  );

  return (
    <LivePartsProvider value={live}>
      <main className="resume-app-shell flex h-svh w-full flex-col overflow-hidden bg-background text-foreground">
        <MenuBar
          onNewResume={files.newResume}
          onOpenResume={files.openResumeFile}
          onSaveResume={files.saveResumeFile}
          onSaveResumeAs={files.saveResumeFileAs}
          onExportPdf={files.exportPdf}
          onSaveJsonResume={openJsonResume}
          onExitApp={files.exitApp}
          onUndo={undo}
          onRedo={redo}
          canUndo={canUndo}
          canRedo={canRedo}
          texts={menuTexts}
          onShowEditor={showEditor}
          onShowTemplates={showTemplates}
          onShowAbout={showAbout}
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
              left={editorControls}
              right={preview}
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
          unsavedText={unsaved ? editing.unsavedChanges : null}
          updateControl={updateControl}
        />
        <LoadedWhenOpened open={manualEditOpen}>
          <ManualEditDialog
            open={manualEditOpen}
            onOpenChange={setManualEditOpen}
            data={document}
            setData={editDocument}
            lang={lang}
          />
        </LoadedWhenOpened>
        <LoadedWhenOpened open={aboutOpen}>
          <AboutDialog open={aboutOpen} onOpenChange={setAboutOpen} />
        </LoadedWhenOpened>
        <LoadedWhenOpened open={jsonResumeOpen}>
          <JsonResumeDialog
            open={jsonResumeOpen}
            onOpenChange={setJsonResumeOpen}
            document={document}
            lang={lang}
            onConfirm={files.saveJsonResume}
          />
        </LoadedWhenOpened>
        <OpenedOnce open={question !== null}>
          <QuestionDialog
            kind="unsaved-changes"
            open={question !== null}
            title={editing.saveChangesQuestion}
            choices={[
              { value: "save", label: editing.saveChanges, primary: true },
              { value: "discard", label: editing.dontSave },
              { value: "cancel", label: editing.cancel },
            ]}
            dismissValue="cancel"
            onAnswer={answerQuestion}
          />
        </OpenedOnce>
        <OpenedOnce open={draft.offered !== null}>
          <QuestionDialog
            kind="restore-draft"
            open={draft.offered !== null}
            title={editing.restoreDraftQuestion}
            choices={[
              { value: "restore", label: editing.restoreDraft, primary: true },
              { value: "discard", label: editing.discardDraft },
            ]}
            onAnswer={(answer) => draft.answerOffer(answer === "restore")}
          />
        </OpenedOnce>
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
      </main>
    </LivePartsProvider>
  );
}
