import { ClipboardPaste, Copy, WrapText } from "lucide-react";
import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type KeyboardEvent,
  type UIEvent,
} from "react";
import type { WorkspaceTexts } from "../../document/texts";
import { Button } from "../ui/button";
import { cn } from "../ui/cn";
import type { ChangeOrigin } from "../history/history";
import { typingOrigin } from "../history/typing-origin";
import { holdPendingEdit } from "../pending-edits";
import { jsonTyping, type JsonTyping } from "./json-typing";
import { readStoredWordWrap, storeWordWrap } from "./json-source";

export interface JsonEditorProps {
  /** The text shown; may be invalid JSON. */
  jsonSource: string;
  /** Moves each time the shell settles the text, even when it comes out as it was. */
  jsonRevision?: number;
  /** The error line above the text, or null/undefined for none. */
  jsonError?: string | null;
  jsonWordWrap: boolean;
  ui: Pick<WorkspaceTexts, "copyJson" | "pasteJson" | "wordWrap" | "jsonAriaLabel">;
  /** Every edit of the text (typing, cut, paste) with the whole new text and its keystroke. */
  onJsonChange: (text: string, origin?: ChangeOrigin) => void;
  onCopyJson: () => void;
  onPasteJson: () => void;
  onToggleWordWrap: () => void;
}

// Both layers share every metric so the transparent text lies exactly over its colouring.
const layer =
  "absolute inset-0 m-0 box-border min-h-0 overflow-auto border-0 bg-transparent p-4 font-mono text-[13px] leading-6 tracking-normal [tab-size:2] outline-none resize-none shadow-none ring-0 focus:outline-none focus-visible:ring-0";
const wrapOn = "whitespace-pre-wrap wrap-break-word";
const wrapOff = "whitespace-pre wrap-normal break-normal";

// Token colours per scheme, applied to the spans the highlighter writes.
const tokenColours = cn(
  "[&_.json-key]:text-blue-700 dark:[&_.json-key]:text-sky-300",
  "[&_.json-string]:text-emerald-700 dark:[&_.json-string]:text-emerald-300",
  "[&_.json-literal]:text-fuchsia-700 dark:[&_.json-literal]:text-fuchsia-300",
  "[&_.json-number]:text-amber-800 dark:[&_.json-number]:text-amber-300",
);

// In a narrow panel the three buttons keep their icons; the words stay as tooltip and
// accessible name.
const toolbarButton =
  "h-7 min-w-0 gap-1.5 text-xs [&_svg:not([class*='size-'])]:size-3.5 @max-[21rem]/json:px-0";
const toolbarWords = "@max-[21rem]/json:sr-only";

/** The JSON source editor: toolbar, error line and the highlighted text. State lives in the shell. */
export function JsonEditor({
  jsonSource,
  jsonRevision,
  jsonError,
  jsonWordWrap,
  ui,
  onJsonChange,
  onCopyJson,
  onPasteJson,
  onToggleWordWrap,
}: JsonEditorProps) {
  const textRef = useRef<HTMLTextAreaElement>(null);
  const highlightRef = useRef<HTMLPreElement>(null);
  const codeRef = useRef<HTMLElement>(null);
  const onJsonChangeRef = useRef(onJsonChange);
  useLayoutEffect(() => {
    onJsonChangeRef.current = onJsonChange;
  });

  const followScroll = useCallback((text: HTMLTextAreaElement | null) => {
    const highlight = highlightRef.current;
    if (!text || !highlight) return;
    highlight.scrollTop = text.scrollTop;
    highlight.scrollLeft = text.scrollLeft;
  }, []);

  // Typing never re-renders the editor (json-typing.ts); declared before the effect below,
  // which needs it.
  const typingRef = useRef<JsonTyping | null>(null);
  useLayoutEffect(() => {
    const area = textRef.current;
    const code = codeRef.current;
    if (!area || !code) return;
    const typing = jsonTyping({
      area,
      code,
      painted: () => followScroll(area),
      send: (text, origin) => onJsonChangeRef.current(text, origin),
    });
    typingRef.current = typing;
    return () => {
      typingRef.current = null;
      typing.dispose();
    };
  }, [followScroll]);
  useLayoutEffect(() => typingRef.current?.received(jsonSource), [jsonSource, jsonRevision]);
  const flushTyping = useCallback(() => typingRef.current?.flush(), []);
  // Shortcuts (undo, save) are taken before the text area sees the key: they hand over
  // what was typed first, so they act on the current document.
  useEffect(() => holdPendingEdit(flushTyping), [flushTyping]);

  // A wrap change can move the offsets without a scroll event. Synced in the next frame,
  // where reading the offsets joins the frame's own layout.
  useEffect(() => {
    const frame = requestAnimationFrame(() => followScroll(textRef.current));
    return () => cancelAnimationFrame(frame);
  }, [jsonWordWrap, followScroll]);

  const wrap = jsonWordWrap ? wrapOn : wrapOff;
  return (
    <div className="flex min-h-0 flex-1 flex-col">
      <div className="@container/json mb-2 grid grid-cols-3 gap-2">
        <Button
          variant="outline"
          size="sm"
          className={toolbarButton}
          title={ui.copyJson}
          onClick={onCopyJson}
        >
          <Copy />
          <span className={toolbarWords}>{ui.copyJson}</span>
        </Button>
        <Button
          variant="outline"
          size="sm"
          className={toolbarButton}
          title={ui.pasteJson}
          onClick={onPasteJson}
        >
          <ClipboardPaste />
          <span className={toolbarWords}>{ui.pasteJson}</span>
        </Button>
        <Button
          variant={jsonWordWrap ? "default" : "outline"}
          size="sm"
          className={toolbarButton}
          aria-pressed={jsonWordWrap}
          title={ui.wordWrap}
          onClick={onToggleWordWrap}
        >
          <WrapText />
          <span className={toolbarWords}>{ui.wordWrap}</span>
        </Button>
      </div>
      {jsonError ? (
        <p role="alert" className="mb-2 text-xs text-destructive">
          {jsonError}
        </p>
      ) : null}
      <div
        className="relative min-h-0 flex-1 overflow-hidden rounded-[calc(var(--radius)*0.8)] border border-border bg-background"
        data-slot="json-editor"
      >
        <pre
          ref={highlightRef}
          aria-hidden="true"
          className={cn(layer, wrap, "pointer-events-none text-foreground", tokenColours)}
        >
          {/* Filled by the highlight layer, never by React. */}
          <code ref={codeRef} className="block [font:inherit] [letter-spacing:inherit]" />
        </pre>
        <textarea
          ref={textRef}
          onChange={(event) => typingRef.current?.typed(event.currentTarget.value, typingOrigin())}
          // Leaving the text hands over what was typed, as does any shortcut (save, undo)
          // that should see the current document.
          onBlur={flushTyping}
          onKeyDown={(event: KeyboardEvent<HTMLTextAreaElement>) => {
            if (event.ctrlKey || event.metaKey || event.altKey) flushTyping();
          }}
          onScroll={(event: UIEvent<HTMLTextAreaElement>) => followScroll(event.currentTarget)}
          spellCheck={false}
          autoCapitalize="off"
          autoComplete="off"
          autoCorrect="off"
          wrap={jsonWordWrap ? "soft" : "off"}
          aria-label={ui.jsonAriaLabel}
          className={cn(
            layer,
            wrap,
            // Its own text shows until the coloured layer has it (json-typing.ts).
            "text-foreground caret-foreground data-coloured:text-transparent selection:bg-sky-500/40 data-coloured:selection:text-transparent",
          )}
        />
      </div>
    </div>
  );
}

/**
 * The word-wrap preference as the shell holds it: starts from local storage and writes
 * "true"/"false" back on every toggle.
 */
export function useJsonWordWrap(): [boolean, () => void] {
  const [jsonWordWrap, setJsonWordWrap] = useState(readStoredWordWrap);
  const onToggleWordWrap = useCallback(() => {
    setJsonWordWrap((wrap) => {
      storeWordWrap(!wrap);
      return !wrap;
    });
  }, []);
  return [jsonWordWrap, onToggleWordWrap];
}
