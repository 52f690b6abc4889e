import { describe, expect, it, vi } from "vitest";
import {
  exportModeClass,
  runPdfExport,
  type PdfExportEnvironment,
  type PdfExportShell,
  type PdfNoticeAction,
} from "./pdf-export";

interface Notice {
  title: string;
  description?: string;
  durationMs?: number;
  actions?: PdfNoticeAction[];
}

/** Records every step in order; `command` decides each host command's outcome. */
function setup(
  dialogAnswer: () => Promise<string | null>,
  command: (name: string) => Promise<unknown> = async () => null,
) {
  const log: string[] = [];
  const classes = new Set<string>();
  const notices: Notice[] = [];
  const errors: unknown[][] = [];
  const dialogs: unknown[] = [];
  const env: PdfExportEnvironment = {
    linkAreas: (targets) => {
      log.push(`measure ${targets.map((target) => target.uri).join(" ")}`);
      return targets.map((target, index) => ({
        page: index,
        x: 10,
        y: 20,
        width: 30,
        height: 12,
        uri: target.uri,
      }));
    },
    saveFileDialog: (options) => {
      dialogs.push(options);
      return dialogAnswer();
    },
    invokeCommand: (name, args) => {
      log.push(`${name} ${JSON.stringify(args)} export-mode=${classes.has(exportModeClass)}`);
      return command(name);
    },
    root: {
      classList: {
        add: (name) => (log.push(`add ${name}`), classes.add(name)),
        remove: (name) => (log.push(`remove ${name}`), classes.delete(name)),
      },
    },
    fontsReady: async () => log.push("fonts"),
    portraitsReady: async () => log.push("portraits"),
    requestAnimationFrame: (callback) => setTimeout(() => (log.push("frame"), callback()), 0),
    console: { error: (...args: unknown[]) => errors.push(args) },
  };
  const shell: PdfExportShell = {
    name: " Ada / Lovelace ",
    lang: "en",
    values: ["ada@example.com", "London", "ada@example.com", "+44 20 7946 0000"],
    texts: {
      pdfSavedTitle: "PDF saved successfully",
      openFile: "Open File",
      openFolder: "Open Folder",
    },
    showEditor: () => log.push("editor"),
    toast: (notice) => notices.push(notice),
  };
  return { env, shell, log, classes, notices, errors, dialogs };
}

describe("runPdfExport", () => {
  it("switches view and layout, waits for fonts and two frames, prints, then notifies", async () => {
    const t = setup(async () => "/out/Ada Lovelace.pdf");
    await runPdfExport(t.shell, t.env);
    expect(t.dialogs).toEqual([
      { defaultPath: "Ada Lovelace.pdf", filters: [{ name: "PDF", extensions: ["pdf"] }] },
    ]);
    expect(t.log).toEqual([
      "editor",
      `add ${exportModeClass}`,
      "fonts",
      "portraits",
      "frame",
      "frame",
      // Each address once, measured in the export layout.
      "measure mailto:ada@example.com tel:+442079460000",
      `export_resume_pdf ${JSON.stringify({
        path: "/out/Ada Lovelace.pdf",
        title: "Ada / Lovelace — Résumé",
        author: "Ada / Lovelace",
        language: "en",
        links: [
          { page: 0, x: 10, y: 20, width: 30, height: 12, uri: "mailto:ada@example.com" },
          { page: 1, x: 10, y: 20, width: 30, height: 12, uri: "tel:+442079460000" },
        ],
      })} export-mode=true`,
      `remove ${exportModeClass}`,
    ]);
    const [notice] = t.notices;
    expect(notice).toMatchObject({
      title: "PDF saved successfully",
      description: "/out/Ada Lovelace.pdf",
      durationMs: 5000,
    });
    expect(notice?.actions?.map(({ label, variant }) => [label, variant])).toEqual([
      ["Open File", "default"],
      ["Open Folder", "outline"],
    ]);
    expect(t.errors).toEqual([]);
  });

  it("a cancelled dialog changes nothing", async () => {
    const t = setup(async () => null);
    await runPdfExport(t.shell, t.env);
    expect(t.log).toEqual([]);
    expect(t.notices).toEqual([]);
  });

  it("a failing dialog escapes before the layout changes", async () => {
    const t = setup(async () => Promise.reject("dialog failed"));
    await expect(runPdfExport(t.shell, t.env)).rejects.toBe("dialog failed");
    expect(t.log).toEqual([]);
  });

  it("a failed print is only logged, and the layout is left", async () => {
    const t = setup(
      async () => "/missing/a.pdf",
      async () => Promise.reject("WebView2 PDF 导出失败"),
    );
    await runPdfExport(t.shell, t.env);
    expect(t.classes.size).toBe(0);
    expect(t.log.at(-1)).toBe(`remove ${exportModeClass}`);
    expect(t.notices).toEqual([]);
    expect(t.errors).toEqual([["Failed to export resume PDF:", "WebView2 PDF 导出失败"]]);
  });

  it("a failure while waiting for fonts is logged and leaves the layout too", async () => {
    const t = setup(async () => "/out/a.pdf");
    t.env.fontsReady = async () => Promise.reject(new Error("fonts broke"));
    await runPdfExport(t.shell, t.env);
    expect(t.classes.size).toBe(0);
    expect(t.log.some((line) => line.startsWith("export_resume_pdf"))).toBe(false);
    expect(t.errors[0]?.[0]).toBe("Failed to export resume PDF:");
  });

  it("the notification's actions open the file or its folder and only log failures", async () => {
    const failing = vi.fn(async (name: string) =>
      name === "export_resume_pdf" ? null : Promise.reject(`${name}: No such file`),
    );
    const t = setup(async () => "/out/a.pdf", failing);
    await runPdfExport(t.shell, t.env);
    for (const action of t.notices[0]!.actions!) action.onClick();
    await vi.waitFor(() => expect(t.errors).toHaveLength(2));
    expect(t.log.slice(-2)).toEqual([
      'open_exported_path {"path":"/out/a.pdf"} export-mode=false',
      'reveal_exported_path {"path":"/out/a.pdf"} export-mode=false',
    ]);
    expect(t.errors).toEqual([
      ["Failed to open exported PDF:", "open_exported_path: No such file"],
      ["Failed to open exported PDF folder:", "reveal_exported_path: No such file"],
    ]);
  });

  it("names the file after the language when the name is empty", async () => {
    const t = setup(async () => null);
    await runPdfExport({ ...t.shell, name: "  ", lang: "zh" }, t.env);
    expect(t.dialogs).toMatchObject([{ defaultPath: "简历.pdf" }]);
  });
});

describe("overlapping exports", () => {
  it("print one after the other, each in a layout of its own, even when the first fails", async () => {
    let releaseFirst: (outcome: unknown) => void = () => undefined;
    let prints = 0;
    const paths = ["/out/first.pdf", "/out/second.pdf"];
    const t = setup(
      async () => paths.shift() ?? null,
      (name) => {
        if (name !== "export_resume_pdf") return Promise.resolve(null);
        prints += 1;
        if (prints > 1) return Promise.resolve(null);
        return new Promise((_, reject) => (releaseFirst = reject));
      },
    );
    const first = runPdfExport(t.shell, t.env);
    const second = runPdfExport(t.shell, t.env);
    await vi.waitFor(() => expect(prints).toBe(1));
    // The second waits while the first is printing: the layout is not touched again.
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(t.log.filter((step) => step.startsWith("add")).length).toBe(1);
    releaseFirst(new Error("engine failed"));
    await Promise.all([first, second]);
    const layout = t.log.filter((step) => /^(add|remove|export_resume_pdf)/.test(step));
    expect(layout.map((step) => step.split(" ")[0])).toEqual([
      "add",
      "export_resume_pdf",
      "remove",
      "add",
      "export_resume_pdf",
      "remove",
    ]);
    expect(layout[1]).toContain("first.pdf");
    expect(layout[4]).toContain("second.pdf");
    expect(t.notices).toHaveLength(1);
    expect(t.errors).toHaveLength(1);
  });
});

describe("the export layout", () => {
  it("is printed once a round of fonts, portraits and two frames changed nothing", async () => {
    const t = setup(async () => "/out/a.pdf");
    // The far sheets fill in, then their offsets move, then nothing changes.
    const states = ["empty", "filled", "offset", "offset"];
    t.env.layoutSignature = () => {
      const state = states.length > 1 ? states.shift()! : states[0]!;
      t.log.push(`layout ${state}`);
      return state;
    };
    await runPdfExport(t.shell, t.env);
    const steps = t.log.filter((step) => /^(layout|frame|export_resume_pdf)/.test(step));
    expect(
      steps.map(
        (step) => step.split(" ")[0] + (step.startsWith("layout") ? ` ${step.split(" ")[1]}` : ""),
      ),
    ).toEqual([
      "layout empty",
      "frame",
      "frame",
      "layout filled",
      "frame",
      "frame",
      "layout offset",
      "frame",
      "frame",
      "layout offset",
      "export_resume_pdf",
    ]);
  });

  it("is printed after a bounded wait even if it never settles", async () => {
    const t = setup(async () => "/out/a.pdf");
    let round = 0;
    t.env.layoutSignature = () => String((round += 1));
    await runPdfExport(t.shell, t.env);
    expect(t.log.filter((step) => step === "frame")).toHaveLength(40);
    expect(t.log.some((step) => step.startsWith("export_resume_pdf"))).toBe(true);
  });
});
