// The JSON text area's side of typing, free of React: the text area keeps its own text, the
// coloured layer follows in the next animation frame, and the shell (parsing, the document,
// the preview) gets the text once that frame has been painted. So a keystroke costs the
// text area and one block of the coloured layer, never the document's work.

import { highlightLayer } from "./highlight-layer";
import { latestValueSchedule, pageClock, type FrameClock } from "./typing-schedule";

export interface JsonTypingParts {
  area: HTMLTextAreaElement;
  /** The block that holds the coloured copy. */
  code: HTMLElement;
  /** Called after the coloured copy changed (the scroll offsets may need syncing). */
  painted(): void;
  /** Hands a typed text to the shell. */
  send(text: string): void;
  clock?: FrameClock;
}

export interface JsonTyping {
  /** The text area's input: the whole new text. */
  typed(text: string): void;
  /** The shell's text. Its echo of a text this editor sent leaves the text area alone. */
  received(text: string): void;
  /** Delivers waiting keystrokes at once (leaving the text area, shortcuts). */
  flush(): void;
  /** Delivers waiting keystrokes and stops. */
  dispose(): void;
}

export function jsonTyping(parts: JsonTypingParts): JsonTyping {
  const clock = parts.clock ?? pageClock();
  const layer = highlightLayer(parts.code);
  // The text last handed to the shell: when it comes back, the text area may hold newer
  // keystrokes, which must stay.
  let sent: string | null = null;
  const paint = (text: string) => {
    layer.show(text);
    parts.painted();
  };
  const highlight = latestValueSchedule(paint, "frame", clock);
  const deliver = latestValueSchedule(
    (text: string) => {
      sent = text;
      parts.send(text);
    },
    "afterPaint",
    clock,
  );
  const flush = () => {
    highlight.flush();
    deliver.flush();
  };
  return {
    typed(text) {
      highlight.push(text);
      deliver.push(text);
    },
    received(text) {
      if (text === sent) return;
      // A load, another editor or a paste replaces the text; keystrokes not delivered yet
      // go with it.
      sent = null;
      highlight.cancel();
      deliver.cancel();
      if (parts.area.value !== text) parts.area.value = text;
      paint(text);
    },
    flush,
    dispose: flush,
  };
}
