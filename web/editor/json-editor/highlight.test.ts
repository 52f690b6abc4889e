import { describe, expect, it } from "vitest";
import { escapeHtml, highlightJson, highlightJsonLines, maxColouredChars } from "./highlight";

const key = (html: string) => `<span class="json-key">${html}</span>`;
const str = (html: string) => `<span class="json-string">${html}</span>`;
const lit = (html: string) => `<span class="json-literal">${html}</span>`;
const num = (html: string) => `<span class="json-number">${html}</span>`;

describe("highlightJson", () => {
  it("tells keys from string values and leaves the colon and punctuation unwrapped", () => {
    expect(highlightJson('{\n  "name" : "Ada",\n  "tags": ["a:b"]\n}')).toBe(
      `{\n  ${key('"name"')} : ${str('"Ada"')},\n  ${key('"tags"')}: [${str('"a:b"')}]\n}`,
    );
  });

  it("treats a string followed by white space and a colon across a line break as a key", () => {
    expect(highlightJson('"a"\n:1')).toBe(`${key('"a"')}\n:${num("1")}`);
  });

  it("keeps escaped quotes and line breaks inside one string", () => {
    expect(highlightJson('"say \\"hi\\"\nthere" x')).toBe(`${str('"say \\"hi\\"\nthere"')} x`);
  });

  it.each([
    ["true, false, null", `${lit("true")}, ${lit("false")}, ${lit("null")}`],
    ["nullable truex _false", "nullable truex _false"],
    ["(true)", `(${lit("true")})`],
    // The ASCII boundary: a letter outside ASCII is not a word character.
    ["étrue", `é${lit("true")}`],
  ])("colours the three words only as whole words: %s", (text, html) => {
    expect(highlightJson(text)).toBe(html);
  });

  it.each([
    ["-12.5e+3", num("-12.5e+3")],
    ["1E9 0.5", `${num("1E9")} ${num("0.5")}`],
    ["v2beta10", `v${num("2")}beta${num("10")}`],
    ["1.", `${num("1")}.`],
    ["true1", `true${num("1")}`],
    ["-", "-"],
  ])("colours numbers, also inside other text: %s", (text, html) => {
    expect(highlightJson(text)).toBe(html);
  });

  it("does not colour digits inside strings separately", () => {
    expect(highlightJson('"2021.03"')).toBe(str('"2021.03"'));
  });

  it("pairs an unpaired quote with the next one, shifting the strings after it", () => {
    expect(highlightJson('"a": "b, "c": "d"')).toBe(
      `${key('"a"')}: ${str('"b, "')}c${str('": "')}d"`,
    );
  });

  it("leaves a quote without a later partner uncoloured; only numbers and words follow", () => {
    expect(highlightJson('{"x": "abc 12 true')).toBe(
      `{${key('"x"')}: "abc ${num("12")} ${lit("true")}`,
    );
  });

  it("escapes the text for HTML before scanning it", () => {
    expect(highlightJson('"<b>&amp;</b>"')).toBe(str('"&lt;b&gt;&amp;amp;&lt;/b&gt;"'));
    expect(highlightJson("<script>1</script>")).toBe(`&lt;script&gt;${num("1")}&lt;/script&gt;`);
  });
});

describe("escapeHtml", () => {
  it("escapes the ampersand first so the other entities are not escaped twice", () => {
    expect(escapeHtml("a<&>b&lt;")).toBe("a&lt;&amp;&gt;b&amp;lt;");
  });
});

describe("highlightJsonLines", () => {
  it("cuts the HTML into self-contained lines that join back to the whole", () => {
    const text = '{\n  "a": "one\ntwo\nthree", "b"\n: 1\n}\n';
    const lines = highlightJsonLines(text);
    expect(lines).toHaveLength(text.split("\n").length);
    expect(lines[1]).toBe(`  ${key('"a"')}: ${str('"one')}`);
    expect(lines[2]).toBe(str("two"));
    expect(lines[3]).toBe(`${str('three"')}, ${key('"b"')}`);
    expect(lines.at(-1)).toBe("");
    const unwrap = (html: string) => html.replace(/<[^>]+>/g, "");
    expect(unwrap(lines.join("\n"))).toBe(unwrap(highlightJson(text)));
  });
});

describe("an over-long text", () => {
  it("is only escaped, line by line, not coloured", () => {
    const text = `{"a": "<b>"}\n${"x".repeat(maxColouredChars)}`;
    const lines = highlightJsonLines(text);
    expect(lines[0]).toBe('{"a": "&lt;b&gt;"}');
    expect(lines).toHaveLength(2);
  });
});
