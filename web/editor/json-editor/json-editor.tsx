import { ClipboardPaste, Copy, WrapText } from "lucide-react";
import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type UIEvent,
} from "react";
import type { WorkspaceTexts } from "../../document/texts";
import { Button } from "../ui/button";
import { cn } from "../ui/cn";
import { caretAfterChange } from "./caret";
import { highlightJsonLines } from "./highlight";
import { readStoredWordWrap, storeWordWrap } from "./json-source";

export interface JsonEditorProps {
  /** The text shown; may be invalid JSON. */
  jsonSource: string;
  /** The error line above the text, or null/undefined for none. */
  jsonError?: string | null;
  jsonWordWrap: boolean;
  ui: Pick<WorkspaceTexts, "copyJson" | "pasteJson" | "wordWrap" | "jsonAriaLabel">;
  /** Every edit of the text (typing, cut, paste, undo) with the whole new text. */
  onJsonChange: (text: string) => void;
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

// The coloured copy is laid out in blocks of lines: a keystroke then replaces and lays out
// again only the block it falls in, not the whole text.
const linesPerChunk = 32;

function highlightedChunks(text: string): string[] {
  const lines = highlightJsonLines(text);
  const chunks: string[] = [];
  for (let start = 0; start < lines.length; start += linesPerChunk) {
    // A closing line break renders no line of its own, so each block's last line ends with
    // one; an empty last line (text ending in a line break) then still takes its height.
    chunks.push(`${lines.slice(start, start + linesPerChunk).join("\n")}\n`);
  }
  return chunks;
}

// In a narrow panel the three buttons keep their icons; the words stay as tooltip and
// accessible name.
const toolbarButton =
  "h-7 min-w-0 gap-1.5 text-xs [&_svg:not([class*='size-'])]:size-3.5 @max-[21rem]/json:px-0";
const toolbarWords = "@max-[21rem]/json:sr-only";

/** The JSON source editor: toolbar, error line and the highlighted text. State lives in the shell. */
export function JsonEditor({
  jsonSource,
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
  const chunks = useMemo(() => highlightedChunks(jsonSource), [jsonSource]);

  // A text that did not come from typing here (an undo, a redo, a form edit) would leave the
  // caret at the end: put it back after the change, where the person was working.
  const shownText = useRef(jsonSource);
  const typedText = useRef<string | null>(null);
  useLayoutEffect(() => {
    const before = shownText.current;
    const typed = typedText.current === jsonSource;
    shownText.current = jsonSource;
    typedText.current = null;
    const area = textRef.current;
    if (typed || !area || before === jsonSource || area.value !== jsonSource) return;
    const caret = caretAfterChange(before, jsonSource);
    area.setSelectionRange(caret, caret);
  }, [jsonSource]);

  const followScroll = useCallback((text: HTMLTextAreaElement | null) => {
    const highlight = highlightRef.current;
    if (!text || !highlight) return;
    highlight.scrollTop = text.scrollTop;
    highlight.scrollLeft = text.scrollLeft;
  }, []);

  // New text or a wrap change can move the offsets without a scroll event. Synced in the
  // next animation frame, where reading the offsets joins the frame's own layout instead
  // of forcing an extra one in the middle of the keystroke.
  useEffect(() => {
    const frame = requestAnimationFrame(() => followScroll(textRef.current));
    return () => cancelAnimationFrame(frame);
  }, [chunks, jsonWordWrap, followScroll]);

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
          <code className="block [font:inherit] [letter-spacing:inherit]">
            {chunks.map((chunk, index) => (
              <div key={index} dangerouslySetInnerHTML={{ __html: chunk }} />
            ))}
          </code>
        </pre>
        <textarea
          ref={textRef}
          value={jsonSource}
          onChange={(event) => {
            typedText.current = event.target.value;
            onJsonChange(event.target.value);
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
            "text-transparent caret-foreground selection:bg-sky-500/40 selection:text-transparent",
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
