// The window's keyboard shortcuts. They are taken before any field sees the key, so they
// work the same with the focus in a text field, and a field's own undo never runs.

export type ShortcutCommand =
  "new" | "open" | "save" | "saveAs" | "exportPdf" | "undo" | "redo" | "exit";

/** The captions the menus show beside their items. */
export const shortcutLabels: Readonly<Record<ShortcutCommand, string>> = {
  new: "Ctrl+N",
  open: "Ctrl+O",
  save: "Ctrl+S",
  saveAs: "Ctrl+Shift+S",
  exportPdf: "Ctrl+E",
  undo: "Ctrl+Z",
  redo: "Ctrl+Shift+Z",
  exit: "Ctrl+Q",
};

type KeyPress = Pick<KeyboardEvent, "key" | "code" | "ctrlKey" | "shiftKey" | "altKey" | "metaKey">;

/** The letter of a key press: the key itself, or its place on the keyboard for other scripts. */
function letterOf(press: KeyPress): string {
  if (/^[a-z]$/i.test(press.key)) return press.key.toLowerCase();
  const match = /^Key([A-Z])$/.exec(press.code);
  return match ? match[1]!.toLowerCase() : "";
}

export function shortcutFor(press: KeyPress): ShortcutCommand | null {
  if (!press.ctrlKey || press.altKey || press.metaKey) return null;
  const letter = letterOf(press);
  if (press.shiftKey) {
    if (letter === "s") return "saveAs";
    if (letter === "z") return "redo";
    return null;
  }
  switch (letter) {
    case "n":
      return "new";
    case "o":
      return "open";
    case "s":
      return "save";
    case "e":
      return "exportPdf";
    case "z":
      return "undo";
    case "y":
      return "redo";
    case "q":
      return "exit";
    default:
      return null;
  }
}

/**
 * Runs `run` for every shortcut pressed anywhere in the window, unless `enabled` says no
 * (while a question waits for its answer). Returns the function that stops listening.
 */
export function installShortcuts(
  run: (command: ShortcutCommand) => void,
  enabled: () => boolean,
  target: Window = window,
): () => void {
  const onKeyDown = (event: KeyboardEvent) => {
    const command = shortcutFor(event);
    if (command === null) return;
    event.preventDefault();
    event.stopPropagation();
    if (event.repeat && command !== "undo" && command !== "redo") return;
    if (enabled()) run(command);
  };
  // A text field's own undo and redo (its context menu) go to the document's history too.
  const onBeforeInput = (event: Event) => {
    const { inputType } = event as InputEvent;
    if (inputType !== "historyUndo" && inputType !== "historyRedo") return;
    event.preventDefault();
    if (enabled()) run(inputType === "historyUndo" ? "undo" : "redo");
  };
  target.addEventListener("keydown", onKeyDown, true);
  target.addEventListener("beforeinput", onBeforeInput, true);
  return () => {
    target.removeEventListener("keydown", onKeyDown, true);
    target.removeEventListener("beforeinput", onBeforeInput, true);
  };
}
