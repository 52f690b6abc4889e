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
