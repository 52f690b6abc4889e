// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { workspaceTexts } from "../../document/texts";
import type { ChangeOrigin } from "../history/history";
import { installTypingOrigin } from "../history/typing-origin";
import { flushPendingEdits } from "../pending-edits";
import { JsonEditor } from "./json-editor";

let stopTypingOrigin: () => void = () => undefined;
beforeEach(() => {
  stopTypingOrigin = installTypingOrigin();
});
afterEach(() => {
  cleanup();
  stopTypingOrigin();
});

const typed = '{\n  "name": "AdaQ",\n  "title": "Engineer"\n}';
const undone = '{\n  "name": "Ada",\n  "title": "Engineer"\n}';

function editor(
  text: string,
  onJsonChange: (text: string, origin?: ChangeOrigin) => void,
  revision = 0,
) {
  return (
    <JsonEditor
      jsonSource={text}
      jsonRevision={revision}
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

/** A keystroke as the engine delivers it: the new text, then its input event. */
function keystroke(text: string, data: string) {
  // Through the element's own setter: React watches the property and would skip the event.
  Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value")!.set!.call(area(), text);
  fireEvent.input(area(), { inputType: "insertText", data });
}

describe("JsonEditor", () => {
  it("keeps the caret at the change when the text is replaced from outside", () => {
    const view = render(editor(typed, () => undefined));
    area().focus();
    area().setSelectionRange(typed.length, typed.length);
    view.rerender(editor(undone, () => undefined)); // an undo
    expect(area().value).toBe(undone);
    expect(area().selectionStart).toBe(undone.indexOf('Ada"') + 3);
    view.rerender(editor(typed, () => undefined)); // and a redo
    expect(area().selectionStart).toBe(typed.indexOf('AdaQ"') + 4);
  });

  it("hands typed text over with its keystrokes when a shortcut asks for it", () => {
    const seen: { text: string; origin?: ChangeOrigin }[] = [];
    render(editor(undone, (text, origin) => seen.push({ text, origin })));
    const at = undone.indexOf("Engineer");
    const first = `${undone.slice(0, at)}X${undone.slice(at)}`;
    keystroke(first, "X");
    keystroke(`${first.slice(0, at + 1)} ${first.slice(at + 1)}`, " ");
    expect(seen).toEqual([]); // not on the keystroke itself
    flushPendingEdits();
    expect(seen).toHaveLength(1);
    expect(seen[0]!.text).toBe(`${undone.slice(0, at)}X ${undone.slice(at)}`);
    expect(seen[0]!.origin).toMatchObject({ inserted: "X " });
    expect(seen[0]!.origin!.group).toMatch(/:insert$/);
  });

  it("drops a sent keystroke that the shell settled away (an undo in the same update)", () => {
    const view = render(editor(undone, () => undefined, 1));
    const at = undone.indexOf('"', undone.indexOf("Ada"));
    keystroke(`${undone.slice(0, at)}Q${undone.slice(at)}`, "Q");
    flushPendingEdits(); // handed over, then taken back: the text comes back as it was
    view.rerender(editor(undone, () => undefined, 3));
    expect(area().value).toBe(undone);
  });
});
