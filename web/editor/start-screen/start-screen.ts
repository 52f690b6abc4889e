// The start screen's own script, built as a classic script of its own and run right after the
// start screen's markup, before the page's modules: every start shows the same first window (the Chinese sample in
// its template), so its markup ships in the page and paints while the shell's script still
// loads and runs. This puts the stored colour scheme and left panel width on it, keeps keys
// and clicks from reaching anything until the shell takes its place, and notes when it first
// stood painted with its faces. Until it runs, the markup is not shown at all. The shell (main.tsx) takes over; if it never does, the start
// screen goes by itself.

import { showStoredColorScheme } from "../color-scheme/stored-scheme";
import {
  leftPanelMinSize,
  maxLeftPanelSize,
  previewMinWidth,
  readLeftPanelSize,
  splitterWidthPx,
} from "../workspace/panel-size";
import {
  dropStartScreen,
  facesLoaded,
  startFaceKeys,
  setStartScreenRecord,
  startScreenAttribute,
  startScreenId,
  startScreenShown,
  type StartScreenRecord,
} from "./start-screen-state";

/** The start screen never outstays this, whatever became of the shell. */
const longestShowingMs = 10_000;
/** Input the start screen holds back while it shows (it is inert; the shell is hidden). */
const heldEvents = ["keydown", "keypress", "keyup", "paste", "drop", "beforeinput", "input"];

function localStore(): Storage | undefined {
  try {
    return globalThis.localStorage;
  } catch {
    return undefined;
  }
}

/**
 * The left panel's width in percent as the shell's split shows a stored `size` in a window
 * `groupWidth` px wide: within the left panel's limits and leaving the preview its minimum.
 */
export function shownLeftPanelSize(size: number, groupWidth: number): number {
  const previewRoom = groupWidth - splitterWidthPx;
  const most =
    previewRoom > 0
      ? Math.min(maxLeftPanelSize, 100 - (previewMinWidth(groupWidth) / previewRoom) * 100)
      : maxLeftPanelSize;
  return Math.max(leftPanelMinSize(groupWidth), Math.min(most, size));
}

/** Sets both panels of the start screen's split to the left one's width in percent. */
export function applyLeftPanelSize(screen: ParentNode, size: number): void {
  const editor = screen.querySelector<HTMLElement>("[data-panel][data-testid=editor]");
  const preview = screen.querySelector<HTMLElement>("[data-panel][data-testid=preview]");
  if (!editor || !preview) return;
  editor.style.flexGrow = String(size / 100);
  preview.style.flexGrow = String((100 - size) / 100);
}

function holdInput(event: Event): void {
  if (!startScreenShown()) {
    for (const type of heldEvents) window.removeEventListener(type, holdInput, true);
    return;
  }
  event.preventDefault();
  event.stopImmediatePropagation();
}

/**
 * Notes the first frame painted with the faces the start screen's text uses in: a frame that
 * finds them in before its layout paints in them (the page's script asks for them early); a
 * frame that lays the text out first asks for them, and a later one shows them.
 */
function notePaintedFrame(screen: HTMLElement, record: StartScreenRecord): void {
  const keys = startFaceKeys(screen);
  const frame = (now: number) => {
    if (!startScreenShown()) return;
    if (facesLoaded(keys, document.fonts)) {
      record.painted = now;
      return;
    }
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}

function start(): void {
  const root = document.documentElement;
  const screen = document.getElementById(startScreenId);
  if (!screen) return;
  // `vitaloom export` prints the pages alone: no start screen.
  if (new URLSearchParams(location.search).get("mode") === "export") {
    screen.remove();
    return;
  }
  showStoredColorScheme();
  const leftPanelSize = shownLeftPanelSize(readLeftPanelSize(localStore()), window.innerWidth);
  applyLeftPanelSize(screen, leftPanelSize);
  const record: StartScreenRecord = {
    pages: screen.querySelectorAll(".resume-page").length,
    scheme: root.classList.contains("dark") ? "dark" : "light",
    leftPanelSize,
  };
  setStartScreenRecord(record);
  for (const type of heldEvents) window.addEventListener(type, holdInput, true);
  root.setAttribute(startScreenAttribute, "");
  notePaintedFrame(screen, record);
  setTimeout(() => dropStartScreen(root), longestShowingMs);
}

start();
