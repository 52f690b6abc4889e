// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { workspaceTexts } from "../../document/texts";
import { JsonEditor } from "./json-editor";

afterEach(cleanup);

const typed = '{\n  "name": "AdaQ",\n  "title": "Engineer"\n}';
const undone = '{\n  "name": "Ada",\n  "title": "Engineer"\n}';

function editor(text: string, onJsonChange: (text: string) => void = () => undefined) {
  return (
    <JsonEditor
      jsonSource={text}
      jsonWordWrap
      ui={workspaceTexts.en}
      onJsonChange={onJsonChange}
      onCopyJson={() => undefined}
      onPasteJson={() => undefined}
      onToggleWordWrap={() => undefined}
    />
  );
}

const area = () => screen.getByRole("textbox") as HTMLTextAreaElement;

describe("JsonEditor caret", () => {
  it("keeps the caret at the change when the text is replaced from outside", () => {
    const view = render(editor(typed));
    area().focus();
    area().setSelectionRange(typed.length, typed.length);
    view.rerender(editor(undone));
    expect(area().value).toBe(undone);
    expect(area().selectionStart).toBe(undone.indexOf('Ada"') + 3);
    view.rerender(editor(typed)); // and back again, as a redo does
    expect(area().selectionStart).toBe(typed.indexOf('AdaQ"') + 4);
  });

  it("leaves the caret where typing put it", () => {
    let shown = "";
    function Shell() {
      const [text, setText] = useState(undone);
      return editor(text, (typed) => {
        shown = typed;
        setText(typed);
      });
    }
    render(<Shell />);
    // An "e" typed before "eer": the change could as well be the last "e" of the run, but the
    // caret stays where the person typed it.
    const at = undone.indexOf("Engin") + 5;
    const next = `${undone.slice(0, at)}e${undone.slice(at)}`;
    // A keystroke: the field holds the new text with the caret after the typed letter.
    // (through the element's own setter: React watches the property and would skip the event)
    Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value")!.set!.call(
      area(),
      next,
    );
    area().setSelectionRange(at + 1, at + 1);
    fireEvent.input(area());
    expect(shown).toBe(next);
    expect(area().selectionStart).toBe(at + 1);
  });
});
