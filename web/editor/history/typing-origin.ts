// Tells a change made by typing from any other change. While a text field's input event is
// being handled, `typingOrigin()` names the field and what was typed, so the history can
// join keystrokes into one step; at any other time it gives nothing.

import type { ChangeOrigin } from "./history";

interface CurrentInput {
  event: Event;
  field: number;
  inputType: string;
  data: string | null;
}

let current: CurrentInput | null = null;

function end(event: Event): void {
  if (current?.event === event) current = null;
}
let installed = false;
const fieldKeys = new WeakMap<EventTarget, number>();
let nextFieldKey = 1;

function fieldKey(target: EventTarget): number {
  let key = fieldKeys.get(target);
  if (key === undefined) {
    key = nextFieldKey++;
    fieldKeys.set(target, key);
  }
  return key;
}

/** Inserting and deleting are steps of their own, even in one field. */
function inputKind(inputType: string): "insert" | "delete" | null {
  if (inputType === "insertText" || inputType === "insertCompositionText") return "insert";
  if (inputType.startsWith("delete")) return "delete";
  return null; // pastes, drops, line breaks and the like stand alone
}

/**
 * Follows input events on the whole page. The capture listener on the window runs before
 * any field's own handler and the bubbling one after all of them, so the event is known
 * exactly while the handlers run.
 */
export function installTypingOrigin(target: Window = window): () => void {
  if (installed) return () => undefined;
  installed = true;
  const begin = (event: Event) => {
    const input = event as InputEvent;
    if (!event.target) return;
    current = {
      event,
      field: fieldKey(event.target),
      inputType: input.inputType ?? "",
      data: input.data ?? null,
    };
    // Should a handler stop the event before it bubbles back up, forget it all the same.
    setTimeout(() => end(event), 0);
  };
  target.addEventListener("input", begin, true);
  target.addEventListener("input", end);
  return () => {
    target.removeEventListener("input", begin, true);
    target.removeEventListener("input", end);
    current = null;
    installed = false;
  };
}

/** The origin of a change made now: a keystroke's field and text, or nothing. */
export function typingOrigin(now: number = Date.now()): ChangeOrigin | undefined {
  if (!current) return undefined;
  const kind = inputKind(current.inputType);
  if (kind === null) return undefined;
  return {
    group: `${current.field}:${kind}`,
    at: now,
    ...(kind === "insert" && current.data ? { inserted: current.data } : {}),
  };
}
