// The JSON text area's side of typing, free of React: the text area keeps its own text, the
// coloured layer follows in the next animation frame, and the shell (parsing, the document,
// the preview) gets the text once that frame has been painted. So a keystroke costs the
// text area and one block of the coloured layer, never the document's work.

import { joinTyping, type ChangeOrigin } from "../history/history";
import { caretAfterChange } from "./caret";
import { highlightLayer } from "./highlight-layer";
import { latestValueSchedule, pageClock, type FrameClock } from "./typing-schedule";

export interface JsonTypingParts {
  area: HTMLTextAreaElement;
  /** The block that holds the coloured copy. */
  code: HTMLElement;
  /** Called after the coloured copy changed (the scroll offsets may need syncing). */
  painted(): void;
  /** Hands a typed text to the shell, with where it came from (for the undo steps). */
  send(text: string, origin: ChangeOrigin | undefined): void;
  clock?: FrameClock;
}

export interface JsonTyping {
  /** The text area's input: the whole new text, and the keystroke that made it. */
  typed(text: string, origin?: ChangeOrigin): void;
  /**
   * The shell's text. Its echo of a text this editor sent leaves the text area alone; any
   * other text replaces it, with the caret at the end of what changed.
   */
  received(text: string): void;
  /** Delivers waiting keystrokes at once (leaving the text area, shortcuts). */
  flush(): void;
  /** Delivers waiting keystrokes and stops. */
  dispose(): void;
}

/** Set on the text area once the coloured layer shows its text (the area's own is hidden then). */
const colouredAttribute = "data-coloured";

export function jsonTyping(parts: JsonTypingParts): JsonTyping {
  const clock = parts.clock ?? pageClock();
  const layer = highlightLayer(parts.code, () => parts.painted());
  // The text last handed to the shell: when it comes back, the text area may hold newer
  // keystrokes, which must stay.
  let sent: string | null = null;
  // The shell's text as last received, echoes included.
  let shellText: string | null = null;
  let disposed = false;
  // Until the layer has been painted once, the text area shows its own text (uncoloured):
  // the first text, at start or when the editor appears, is coloured right after the frame
  // that shows it, so that frame does not wait for the colouring and its layout.
  let coloured = false;
  const paint = (text: string) => {
    firstColouring.cancel();
    layer.show(text);
    if (!coloured) {
      coloured = true;
      parts.area.setAttribute(colouredAttribute, "");
    }
    parts.painted();
  };
  const highlight = latestValueSchedule(paint, "frame", clock);
  const firstColouring = latestValueSchedule(paint, "afterPaint", clock);
  // A burst goes over as its last text, but a keystroke that would begin a new undo step
  // (a new word, after a pause) goes with the text it made, so the steps stay the same.
  interface Typed {
    text: string;
    origin: ChangeOrigin | undefined;
  }
  let waiting: Typed[] = [];
  const deliver = latestValueSchedule(
    (burst: Typed[]) => {
      waiting = [];
      for (const { text, origin } of burst) {
        sent = text;
        parts.send(text, origin);
      }
    },
    "afterPaint",
    clock,
  );
  const show = (text: string) => {
    const before = parts.area.value;
    if (before !== text) {
      parts.area.value = text;
      const caret = caretAfterChange(before, text);
      parts.area.setSelectionRange(caret, caret);
    }
    if (coloured) paint(text);
    else firstColouring.push(text);
  };
  // A keystroke handed over at once and a command that takes it back (Ctrl+Z right after the
  // key) can reach the shell in one update, which leaves its text as it was: no echo comes
  // back, so the text area would keep the letter the document no longer holds.
  const settle = () => {
    if (disposed || sent === null || deliver.pending() || shellText === null) return;
    if (shellText === sent || parts.area.value !== sent) return;
    sent = null;
    highlight.cancel();
    show(shellText);
  };
  const flush = () => {
    highlight.flush();
    const delivering = deliver.pending();
    deliver.flush();
    // The shell takes a handed-over text in its next update; look once it has had it.
    if (delivering) clock.setTimeout(settle, 0);
  };
  return {
    typed(text, origin) {
      highlight.push(text);
      const last = waiting.at(-1);
      if (last && !last.origin && !origin) {
        // Keystrokes that are no typing of words (or of unknown origin) go as one.
        waiting = [...waiting.slice(0, -1), { text, origin }];
      } else {
        const joined = last ? joinTyping(last.origin, origin) : null;
        waiting = joined
          ? [...waiting.slice(0, -1), { text, origin: joined }]
          : [...waiting, { text, origin }];
      }
      deliver.push(waiting);
    },
    received(text) {
      shellText = text;
      if (text === sent) return;
      // A load, another editor or a paste replaces the text; keystrokes not delivered yet
      // go with it.
      sent = null;
      waiting = [];
      highlight.cancel();
      deliver.cancel();
      show(text);
    },
    flush,
    dispose() {
      flush();
      firstColouring.cancel();
      disposed = true;
    },
  };
}
