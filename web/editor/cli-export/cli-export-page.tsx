// The page of `vitaloom export`: the live preview's sheets, exactly as the editor shows
// them, printed through the same export steps as the Export PDF button. The host shows no
// window; the page reports the outcome, and the host turns it into the exit status.

import { createRoot } from "react-dom/client";
import { flushSync } from "react-dom";
import type { ResumeData } from "../../document";
import type { Lang } from "../../document/texts";
import { invokeCommand } from "../../host/bridge";
import { printExportLayout } from "../../host/pdf-export";
import { iconSetsSettled, iconSetsVersion } from "../../render/icons";
import "../export-mode.css";
import { declareSplitFacesFor, documentText } from "../split-faces";
import { PreviewPane } from "../workspace/preview-pane";
import { exportDocument, readExportJob } from "./export-job";

/** Nothing is picked in a printout. */
const keepPortrait = () => undefined;

/** The shell's frame around the preview, so the export layout finds what it does in the editor. */
function ExportView({ data, lang }: { data: ResumeData; lang: Lang }) {
  return (
    <main className="resume-app-shell flex h-svh w-full flex-col overflow-hidden bg-background text-foreground">
      <div className="resume-editor-root min-h-0 flex-1 overflow-hidden bg-muted/40">
        <PreviewPane data={data} lang={lang} onAvatarChange={keepPortrait} />
      </div>
    </main>
  );
}

const nextFrame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));

/**
 * In the editor the pages have long settled when the user exports; here they have just been
 * drawn. Waits until fonts, icon tables and images have arrived and a round changes nothing
 * (the page count included).
 */
async function settle(container: HTMLElement): Promise<void> {
  const snapshot = () =>
    [
      iconSetsVersion(),
      container.querySelector<HTMLElement>(".resume-editor-preview")?.dataset.pageCount,
      container.innerHTML.length,
    ].join("|");
  for (let round = 0; round < 20; round += 1) {
    const before = snapshot();
    await document.fonts.ready;
    await iconSetsSettled();
    await Promise.all(
      [...container.querySelectorAll("img")].map((image) => image.decode().catch(() => undefined)),
    );
    await nextFrame();
    await nextFrame();
    if (snapshot() === before) return;
  }
}

function message(failure: unknown): string {
  if (failure instanceof Error) return failure.message;
  return String(failure);
}

export async function runCliExport(container: HTMLElement): Promise<void> {
  let error: string | null = null;
  try {
    const job = readExportJob(await invokeCommand("cli.export_job"));
    const { document: data, lang } = exportDocument(job);
    // Characters beyond the start-up faces need the split faces declared before the layout.
    await declareSplitFacesFor(documentText(data));
    const root = createRoot(container);
    flushSync(() => root.render(<ExportView data={data} lang={lang} />));
    await settle(container);
    await printExportLayout(job.path, undefined, {
      name: data.name,
      lang,
      values: data.leftSections.flatMap((section) => section.items.map((item) => item.value)),
    });
  } catch (failure) {
    error = message(failure);
  }
  await invokeCommand("cli.export_finished", { error });
}
