import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createDefaultResume, serializeResume, type ResumeData } from "../document";
import { workspaceTexts, type Lang } from "../document/texts";
import type { HostWindow } from "../host/bridge";
import {
  createFileWorkflow,
  jsonResumeFilters,
  parseResumeFile,
  resumeJsonFilters,
  type FileHost,
  type FileShell,
} from "./file-workflow";
import type { SaveStatus } from "./left-panel/editor-controls";

interface Deferred<T> {
  promise: Promise<T>;
  resolve(value: T): void;
  reject(reason: unknown): void;
}

function deferred<T>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

/** A host whose every dialog and command waits until the test answers it. */
function fakeHost() {
  const calls: { kind: string; args: unknown; answer: Deferred<unknown> }[] = [];
  const pending = (kind: string, args: unknown) => {
    const answer = deferred<unknown>();
    calls.push({ kind, args, answer });
    return answer.promise;
  };
  const close = vi.fn(async () => undefined);
  const host: FileHost = {
    isHost: () => true,
    openFileDialog: (options) => pending("dialog.open", options) as Promise<string | null>,
    saveFileDialog: (options) => pending("dialog.save", options) as Promise<string | null>,
    invokeCommand: (name, args) => pending(name, args),
    loadHostWindow: async () => ({ close }) as unknown as HostWindow,
  };
  /** Answers the oldest unanswered call, which must be of this kind. */
  const answer = async (kind: string, value: unknown, fails = false) => {
    const call = calls.shift();
    expect(call?.kind).toBe(kind);
    if (fails) call!.answer.reject(value);
    else call!.answer.resolve(value);
    await vi.advanceTimersByTimeAsync(0);
    return call!.args as Record<string, unknown>;
  };
  return { host, calls, answer, close };
}

function fakeShell(lang: Lang = "zh", document: ResumeData = sampleDocument()) {
  const state = {
    document,
    lang,
    ui: workspaceTexts[lang],
    currentFilePath: null as string | null,
    isSaving: false,
    saveStatus: "idle" as SaveStatus,
    saveError: null as string | null,
    statuses: [] as SaveStatus[],
    toasts: [] as { title: string; description?: string; durationMs?: number }[],
    replaced: [] as ResumeData[],
    saved: [] as ResumeData[],
  };
  const shell: FileShell = {
    get document() {
      return state.document;
    },
    get lang() {
      return state.lang;
    },
    get ui() {
      return state.ui;
    },
    get currentFilePath() {
      return state.currentFilePath;
    },
    replaceDocument: (next, options) => {
      state.document = next;
      state.currentFilePath = options?.path ?? null;
      state.replaced.push(next);
    },
    markSaved: (path, saved) => {
      state.currentFilePath = path;
      state.saved.push(saved);
    },
    setIsSaving: (saving) => (state.isSaving = saving),
    setSaveStatus: (status) => {
      state.saveStatus = status;
      state.statuses.push(status);
    },
    setSaveError: (message) => (state.saveError = message),
    toast: (notice) => state.toasts.push(notice),
  };
  return { state, shell };
}

function sampleDocument(): ResumeData {
  return {
    ...createDefaultResume(),
    template: "timelineDeck",
    theme: "emerald",
    name: "Ada",
    leftSections: [{ title: "Contact", items: [{ label: "", value: "ada@x", icon: "FaAt" }] }],
  };
}

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

function setup(lang: Lang = "zh") {
  const host = fakeHost();
  const shell = fakeShell(lang);
  const workflow = createFileWorkflow(() => shell.shell, host.host);
  return { ...host, ...shell, workflow };
}

describe("saveResumeFile", () => {
  it("asks for a file on a fresh start, writes the file form, and shows 'saved' for 3 s", async () => {
    const { workflow, state, answer } = setup("en");
    const done = workflow.saveResumeFile();
    expect(state.isSaving).toBe(true);
    // The document changes while the dialog is open: the live one is written.
    state.document = { ...state.document, name: "Ada Byron" };
    const dialog = await answer("dialog.save", "/tmp/a.json");
    expect(dialog).toEqual({ defaultPath: "resume.en.json", filters: resumeJsonFilters });
    const write = await answer("write_resume_file", null);
    expect(await done).toBe(true);
    expect(write).toEqual({ path: "/tmp/a.json", contents: serializeResume(state.document) });
    expect(state.saved).toEqual([state.document]);
    expect(state).toMatchObject({
      currentFilePath: "/tmp/a.json",
      saveStatus: "saved",
      isSaving: false,
    });
    expect(state.toasts).toEqual([
      { title: "Resume saved successfully", description: "/tmp/a.json", durationMs: 3500 },
    ]);
    await vi.advanceTimersByTimeAsync(2999);
    expect(state.saveStatus).toBe("saved");
    await vi.advanceTimersByTimeAsync(1);
    expect(state.saveStatus).toBe("idle");
  });

  it("writes to the known path without a dialog", async () => {
    const { workflow, state, answer, calls } = setup();
    state.currentFilePath = "/docs/cv.json";
    const done = workflow.saveResumeFile();
    expect(calls.map((call) => call.kind)).toEqual(["write_resume_file"]);
    await answer("write_resume_file", null);
    await done;
    expect(state.saveStatus).toBe("saved");
    expect(state.toasts[0]?.title).toBe("简历保存成功");
  });

  it("a cancelled dialog leaves everything idle and clears an earlier error", async () => {
    const { workflow, state, answer } = setup();
    state.saveStatus = "error";
    state.saveError = "本地保存失败";
    const done = workflow.saveResumeFile();
    expect(state.saveError).toBeNull();
    await answer("dialog.save", null);
    expect(await done).toBe(false);
    expect(state).toMatchObject({
      saveStatus: "idle",
      saveError: null,
      isSaving: false,
      currentFilePath: null,
    });
    expect(state.toasts).toEqual([]);
  });

  it.each([
    [
      "a host failure in the write",
      "write_resume_file",
      "No such file or directory",
      "本地保存失败: No such file or directory",
    ],
    [
      "a host failure in the dialog",
      "dialog.save",
      "GTK dialog failed",
      "本地保存失败: GTK dialog failed",
    ],
    ["a host failure without words", "write_resume_file", " ", "本地保存失败"],
    [
      "an error raised in the page",
      "dialog.save",
      new Error("Not running inside the host"),
      "Not running inside the host",
    ],
  ])(
    "%s shows its message and keeps the path unset",
    async (_case, failingCall, failure, shown) => {
      const { workflow, state, answer } = setup();
      const done = workflow.saveResumeFile();
      if (failingCall === "write_resume_file") await answer("dialog.save", "/missing/a.json");
      await answer(failingCall, failure, true);
      expect(await done).toBe(false);
      expect(state).toMatchObject({
        saveStatus: "error",
        saveError: shown,
        isSaving: false,
        currentFilePath: null,
      });
      expect(state.toasts).toEqual([]);
    },
  );

  it("Save As always asks, proposing the name of the document's file", async () => {
    const { workflow, state, answer } = setup();
    state.currentFilePath = "/docs/cv.json";
    const done = workflow.saveResumeFileAs();
    const dialog = await answer("dialog.save", "/docs/copy.json");
    expect(dialog).toEqual({ defaultPath: "cv.json", filters: resumeJsonFilters });
    const write = await answer("write_resume_file", null);
    expect(await done).toBe(true);
    expect(write.path).toBe("/docs/copy.json");
    expect(state.currentFilePath).toBe("/docs/copy.json");

    const fresh = setup("en");
    const cancelled = fresh.workflow.saveResumeFileAs();
    expect(await fresh.answer("dialog.save", null)).toMatchObject({
      defaultPath: "resume.en.json",
    });
    expect(await cancelled).toBe(false);
  });

  it("writes the document as it was when the write began, and records that one as saved", async () => {
    const { workflow, state, answer } = setup();
    state.currentFilePath = "/docs/cv.json";
    const done = workflow.saveResumeFile();
    const written = state.document;
    state.document = { ...state.document, name: "typed during the write" };
    await answer("write_resume_file", null);
    await done;
    expect(state.saved).toEqual([written]);
  });

  it("an earlier save's return to idle does not wipe out a later failure", async () => {
    const { workflow, state, answer } = setup();
    state.currentFilePath = "/docs/cv.json";
    const first = workflow.saveResumeFile();
    await answer("write_resume_file", null);
    await first;
    await vi.advanceTimersByTimeAsync(1000);
    const opened = workflow.openResumeFile();
    await answer("dialog.open", "/docs/broken.json");
    await answer("read_resume_file", "{");
    await opened;
    expect(state.saveStatus).toBe("error");
    await vi.advanceTimersByTimeAsync(5000);
    expect(state.saveStatus).toBe("error");
    expect(state.saveError).toMatch(/JSON/);
  });

  it("stays 'saving' until the last of two overlapping saves ends", async () => {
    const { workflow, state, answer } = setup();
    state.currentFilePath = "/docs/cv.json";
    const first = workflow.saveResumeFile();
    const second = workflow.saveResumeFile();
    await answer("write_resume_file", null);
    await first;
    expect(state.isSaving).toBe(true);
    await answer("write_resume_file", null);
    await second;
    expect(state.isSaving).toBe(false);
    expect(state.toasts).toHaveLength(2);
  });
});

describe("openResumeFile", () => {
  it("opens, normalises and replaces the document, keeping the file's template", async () => {
    const { workflow, state, answer } = setup("en");
    const done = workflow.openResumeFile();
    const dialog = await answer("dialog.open", "/docs/cv.json");
    expect(dialog).toEqual({ multiple: false, filters: resumeJsonFilters });
    const read = await answer(
      "read_resume_file",
      JSON.stringify({ template: "swissRail", theme: "Blue", name: "Grace", extra: 1 }),
    );
    await done;
    expect(read).toEqual({ path: "/docs/cv.json" });
    expect(state.document).toMatchObject({ template: "swissRail", theme: "blue", name: "Grace" });
    expect(state.document).not.toHaveProperty("extra");
    expect(state.currentFilePath).toBe("/docs/cv.json");
    expect(state.toasts).toEqual([
      { title: "Resume opened", description: "/docs/cv.json", durationMs: 3500 },
    ]);
  });

  it.each([
    ["an empty array", "[]", { template: "twoColumn", theme: "blue", avatarUrl: "", name: "" }],
    ["text after a byte-order mark", '\uFEFF{"name":"Bom"}', { name: "Bom", avatarUrl: "" }],
  ])("opens %s", async (_case, text, expected) => {
    const { workflow, state, answer } = setup();
    const done = workflow.openResumeFile();
    await answer("dialog.open", "/docs/x.json");
    await answer("read_resume_file", text);
    await done;
    expect(state.saveStatus).toBe("idle");
    expect(state.document).toMatchObject(expected);
  });

  it.each([
    ["null", "null", "Invalid resume JSON"],
    ["a bare number", "42", "Invalid resume JSON"],
    ["broken JSON", '{"name": }', /JSON|token/i],
    ["two byte-order marks", "\uFEFF\uFEFF{}", /JSON|token|character/i],
    [
      "a host failure",
      new String("Permission denied (os error 13)"),
      "打开简历失败: Permission denied (os error 13)",
    ],
  ])("fails on %s and leaves the live document and path", async (_case, text, shown) => {
    const { workflow, state, answer } = setup();
    const before = state.document;
    state.currentFilePath = "/docs/old.json";
    const done = workflow.openResumeFile();
    await answer("dialog.open", "/docs/x.json");
    if (text instanceof String) await answer("read_resume_file", text.valueOf(), true);
    else await answer("read_resume_file", text);
    await done;
    expect(state.saveStatus).toBe("error");
    if (typeof shown === "string") expect(state.saveError).toBe(shown);
    else expect(state.saveError).toMatch(shown);
    expect(state.document).toBe(before);
    expect(state.currentFilePath).toBe("/docs/old.json");
    expect(state.toasts).toEqual([]);
  });

  it("a cancelled dialog clears the error of a failed save and reads nothing", async () => {
    const { workflow, state, answer, calls } = setup();
    state.saveStatus = "error";
    state.saveError = "本地保存失败";
    const done = workflow.openResumeFile();
    expect(state).toMatchObject({ saveStatus: "idle", saveError: null });
    await answer("dialog.open", null);
    await done;
    expect(calls).toEqual([]);
    expect(state.replaced).toEqual([]);
  });
});

describe("JSON Resume files", () => {
  it("converts a JSON Resume file on Open and keeps Save from overwriting it", async () => {
    const { workflow, state, answer } = setup("en");
    state.currentFilePath = "/docs/old.json";
    const done = workflow.openResumeFile();
    await answer("dialog.open", "/docs/resume.json");
    await answer(
      "read_resume_file",
      JSON.stringify({ basics: { name: "Ada", label: "Analyst" }, work: [{ position: "Lead" }] }),
    );
    await done;
    expect(state.document).toMatchObject({
      // The live template stays: the file has none of ours.
      template: "timelineDeck",
      name: "Ada",
      title: "Analyst",
      mainSections: [{ title: "Work Experience", entries: [{ title: "Lead" }] }],
    });
    expect(state.currentFilePath).toBeNull();
    expect(state.toasts).toEqual([
      {
        title: "Converted from JSON Resume",
        description: expect.stringContaining("/docs/resume.json") as string,
        durationMs: 8000,
      },
    ]);
    expect(state.toasts[0].description).toMatch(/Vitaloom's format/);
  });

  it("opens a file with `basics` and one of our keys as ours", async () => {
    const { workflow, state, answer } = setup("en");
    const done = workflow.openResumeFile();
    await answer("dialog.open", "/docs/cv.json");
    await answer("read_resume_file", JSON.stringify({ basics: {}, name: "Grace" }));
    await done;
    expect(state.document.name).toBe("Grace");
    expect(state.currentFilePath).toBe("/docs/cv.json");
  });

  it("writes the JSON Resume form to a new file and keeps the current path", async () => {
    const { workflow, state, answer } = setup("zh");
    state.currentFilePath = "/docs/cv.json";
    const done = workflow.saveJsonResume();
    const dialog = await answer("dialog.save", "/docs/resume.json");
    expect(dialog).toEqual({ defaultPath: "resume.json", filters: jsonResumeFilters });
    const write = await answer("write_resume_file", null);
    await done;
    expect(write.path).toBe("/docs/resume.json");
    expect(JSON.parse(String(write.contents))).toMatchObject({ basics: { name: "Ada" } });
    expect(String(write.contents).endsWith("}\n")).toBe(true);
    expect(state.currentFilePath).toBe("/docs/cv.json");
    expect(state.toasts).toEqual([
      { title: "JSON Resume 保存成功", description: "/docs/resume.json", durationMs: 3500 },
    ]);
  });

  it("a failed JSON Resume write shows the save failure", async () => {
    const { workflow, state, answer } = setup("en");
    const done = workflow.saveJsonResume();
    await answer("dialog.save", "/ro/resume.json");
    await answer("write_resume_file", "Permission denied", true);
    await done;
    expect(state.saveStatus).toBe("error");
    expect(state.saveError).toBe("Local save failed: Permission denied");
    expect(state.toasts).toEqual([]);
  });
});

describe("newResume and exitApp", () => {
  it("New keeps the template, resets the rest and the path, and leaves the status", () => {
    const { workflow, state } = setup();
    state.currentFilePath = "/docs/cv.json";
    state.saveStatus = "error";
    workflow.newResume();
    expect(state.document).toEqual({ ...createDefaultResume(), template: "timelineDeck" });
    expect(state.currentFilePath).toBeNull();
    expect(state.statuses).toEqual([]);
  });

  it("Exit closes the window inside the host and does nothing outside it", async () => {
    const inside = setup();
    await inside.workflow.exitApp();
    expect(inside.close).toHaveBeenCalledTimes(1);

    const outside = fakeHost();
    outside.host.isHost = () => false;
    outside.host.loadHostWindow = vi.fn();
    await createFileWorkflow(() => fakeShell().shell, outside.host).exitApp();
    expect(outside.host.loadHostWindow).not.toHaveBeenCalled();
  });
});

describe("parseResumeFile", () => {
  it("ignores one leading byte-order mark only", () => {
    expect(parseResumeFile('\uFEFF{"name":"A"}').name).toBe("A");
    expect(parseResumeFile('{"name":"\uFEFFA"}').name).toBe("\uFEFFA");
    expect(() => parseResumeFile("\uFEFF\uFEFF[]")).toThrow(SyntaxError);
  });
});
