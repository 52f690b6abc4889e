// The three clipboard operations of the AI section and the JSON editor's toolbar, bound to
// the shell's state. The clipboard is the host's (the bridge falls back to the browser's
// outside the host).

import { copyAiPrompt, copyJsonText, pasteJsonFromClipboard } from "../../document/ai-exchange";
import type { Lang, WorkspaceTexts } from "../../document/texts";
import { readClipboardText, writeClipboardText } from "../../host/bridge";

export const promptCopiedMilliseconds = 2000;

export interface ClipboardActionContext {
  lang: Lang;
  ui: Pick<WorkspaceTexts, "clipboardEmpty" | "pasteJsonFailed" | "limits">;
  /** The JSON editor's current text. */
  jsonSource: string;
  /** The live document's portrait, kept when pasted text has none. */
  liveAvatarUrl: string;
  /** The JSON editor's change handler: pasted text goes through it as if typed. */
  onJsonChange: (text: string) => void;
  setJsonError: (message: string | null) => void;
  setPromptCopied: (copied: boolean) => void;
  readText?: () => Promise<string>;
  writeText?: (text: string) => Promise<void>;
}

export interface ClipboardActions {
  copyPrompt: () => void;
  copyJson: () => void;
  pasteJson: () => void;
}

export function clipboardActions(context: ClipboardActionContext): ClipboardActions {
  const readText = context.readText ?? readClipboardText;
  const writeText = context.writeText ?? writeClipboardText;
  return {
    copyPrompt: () => {
      void copyAiPrompt(writeText, context.lang).then((copied) => {
        if (!copied) return;
        context.setPromptCopied(true);
        // Every copy has its own timer; the first to fire clears the flag.
        setTimeout(() => context.setPromptCopied(false), promptCopiedMilliseconds);
      });
    },
    copyJson: () => void copyJsonText(writeText, context.jsonSource),
    pasteJson: () => {
      void pasteJsonFromClipboard(readText, context.liveAvatarUrl, context.ui).then((outcome) => {
        if ("jsonText" in outcome) context.onJsonChange(outcome.jsonText);
        else context.setJsonError(outcome.jsonError);
      });
    },
  };
}
