// Syntax colouring for the JSON source editor. It runs on the whole text at every
// keystroke and must cope with text that is not valid JSON, so it is a single left-to-right
// scan with no parsing: whatever does not match stays as it is.

/** Class names of the token spans; the editor's stylesheet colours them per scheme. */
export const tokenClass = {
  key: "json-key",
  string: "json-string",
  literal: "json-literal",
  number: "json-number",
} as const;

/** HTML-escapes text for the highlighted layer ("&" first, so the others are not doubled). */
export function escapeHtml(text: string): string {
  return text.replaceAll("&", "&amp;").replaceAll("<", "&lt;").replaceAll(">", "&gt;");
}

// Tried in this order at each position: a quoted string (with an optional trailing colon,
// which makes it a key), one of the three words as a whole word, a number. Numbers need no
// word boundary, so digits inside other text are coloured too.
const token =
  /("(?:\\[\s\S]|[^"\\])*")(\s*:)?|\b(?:true|false|null)\b|-?\d+(?:\.\d+)?(?:[eE][+-]?\d+)?/g;

function span(className: string, html: string): string {
  return `<span class="${className}">${html}</span>`;
}

/** The JSON text as HTML with each token wrapped in a span of its class. */
export function highlightJson(text: string): string {
  return escapeHtml(text).replace(token, (match: string, quoted?: string, colon?: string) => {
    if (quoted !== undefined) {
      return colon !== undefined
        ? span(tokenClass.key, quoted) + colon
        : span(tokenClass.string, quoted);
    }
    const first = match[0];
    return first === "-" || (first >= "0" && first <= "9")
      ? span(tokenClass.number, match)
      : span(tokenClass.literal, match);
  });
}

const spanOpen = '<span class="';

/** The longest text that is coloured: the document limit's worth. */
export const maxColouredChars = 1_000_000;

/**
 * The highlighted HTML cut at line breaks: one self-contained HTML string per line of the
 * text, a string token that spans lines being closed at each line end and reopened on the
 * next. Lets the editor update only the lines that changed.
 */
export function highlightJsonLines(text: string): string[] {
  // Past the largest document the editor takes, the text stays uncoloured: colouring it
  // would only slow down a text that is refused anyway.
  if (text.length > maxColouredChars) return escapeHtml(text).split("\n");
  let carried = ""; // the opening tag of a token still open at the previous line's end
  return highlightJson(text)
    .split("\n")
    .map((piece) => {
      const line = carried + piece;
      // Escaped text holds no "<", so these finds see only the highlighter's own tags.
      const opened = line.lastIndexOf(spanOpen);
      if (opened > line.lastIndexOf("</span>")) {
        carried = line.slice(opened, line.indexOf(">", opened) + 1);
        return `${line}</span>`;
      }
      carried = "";
      return line;
    });
}
