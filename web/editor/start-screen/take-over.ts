// The shell taking the start screen's place: it renders into `#root` laid out but unseen
// under the start screen, and shows in one frame once it stands as the start screen does
// (the same document, its page count, the start screen's faces in), or at once when it shows something
// else (the empty document, a question, an error).

import { shellProbe } from "../shell-probe";
import {
  dropStartScreen,
  facesLoaded,
  startFaceKeys,
  startScreenId,
  startScreenRecord,
  startScreenShown,
} from "./start-screen-state";

/** The shell shows after this long whatever it stands at (a slow or stalled start). */
const longestWaitMs = 3000;

const jsonText = (scope: ParentNode) =>
  scope.querySelector<HTMLTextAreaElement>("textarea[spellcheck=false]")?.value;
const sheets = (scope: ParentNode) => scope.querySelectorAll(".resume-editor-preview .resume-page");
const headerElements = (scope: ParentNode) => scope.querySelectorAll("header *").length;
const previewText = (scope: ParentNode) =>
  scope.querySelector(".resume-editor-preview")?.textContent ?? "";

/** Whether the shell in `container` should be shown now in place of `screen`. */
export function shellReady(container: HTMLElement, screen: HTMLElement, pages: number): boolean {
  const probe = shellProbe();
  if (!probe) return false;
  // A question or notice the start screen does not have: show it now.
  if (document.querySelector("[role=dialog], [role=alertdialog]")) return true;
  if (!probe.documentLoaded || probe.activeView !== "editor") return true;
  const screenText = screen.querySelector("textarea")?.textContent ?? "";
  if (jsonText(container) !== screenText) return true;
  return (
    sheets(container).length === pages &&
    // The window's own buttons (the host's window module loads after the first render).
    headerElements(container) === headerElements(screen) &&
    facesLoaded(startFaceKeys(screen), document.fonts) &&
    previewText(container) === previewText(screen)
  );
}

/** Watches the shell frame by frame and shows it in place of the start screen when ready. */
export function takeOverStartScreen(container: HTMLElement): void {
  const record = startScreenRecord();
  const screen = document.getElementById(startScreenId);
  if (!record || !screen || !startScreenShown()) {
    dropStartScreen();
    return;
  }
  const deadline = performance.now() + longestWaitMs;
  const frame = (now: number) => {
    if (!startScreenShown()) return;
    // Both in this frame: the start screen goes and the shell, laid out already, paints.
    if (now >= deadline || shellReady(container, screen, record.pages)) {
      record.takenOver = now;
      dropStartScreen();
      return;
    }
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}
